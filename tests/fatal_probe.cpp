// SPDX-License-Identifier: GPL-3.0-or-later
// Plays one bout that ends on a chosen picture, with the game's own failure report, for a test
// that watches it from outside. Prints its peak memory as "peak <kB>" before it ends, whether the
// bout went through (status 0) or the report ended it, and the longest a click on the power
// button or the healing picture held the window's thread, as "held <ms>".
#include "main_window.h"
#include "process_memory.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

qint64 heldMs = 0;
QElapsedTimer clickClock; // running while a click is being handled

void printPeakMemory()
{
    // A report box shown inside the click: the click held the thread until then.
    if (clickClock.isValid())
        heldMs = std::max(heldMs, clickClock.elapsed());
    std::printf("peak %lld\nheld %lld\n", static_cast<long long>(peakMemoryKb()),
                static_cast<long long>(heldMs));
    std::fflush(stdout);
}

// Clicks, times how long the click holds the thread, then lets the event loop run until the
// bout has gone on: a slow picture arrives from it.
template <typename Click> void clickAndWait(Click click, const QWidget *shownOnceDone)
{
    clickClock.start();
    click();
    heldMs = std::max(heldMs, clickClock.elapsed());
    clickClock.invalidate();
    while (!shownOnceDone->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// What it takes to reach each band: a war cry (list entry, or none), sweep ticks, power ticks.
struct Play
{
    int cryEntry;
    int sweepTicks;
    int powerTicks;
};
constexpr Play kPlays[] = {
    {-1, 0, 1},  // 0: any bout, then the healing click reloads the intact picture
    {-1, 0, 1},  // 1: 0 + 0 + 1
    {0, 0, 3},   // 2: 4 + 0 + 3
    {3, 0, 3},   // 3: 10 + 0 + 3
    {3, 4, 10},  // 4: 10 + 4 + 10
    {3, 10, 10}, // 5: 10 + 10 + 10
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int picture = argc > 1 ? QByteArray(argv[1]).toInt() : 1;
    if (picture < 0 || picture > 5)
        return 2;

    // Time moves only as the bout below needs it to.
    SteppedClock clock;
    GameWindow form(targets::Target::inFolder(QDir::currentPath()), silentSound, clock);
    form.show();

    // Closes the report box as soon as it shows, so the probe never waits on a person.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            printPeakMemory();
            box->close();
        }
    });
    closer.start(10);

    QTimer::singleShot(0, &form, [&form, &clock, picture] {
        // Played as a player would, once the window is up and the work it queues behind its
        // first frame is done, so that every run, healthy or not, holds the same before the bout.
        while (!form.windowHandle() || !form.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents();

        const Play &play = kPlays[picture];
        if (play.cryEntry >= 0) {
            auto *selector = form.findChild<QComboBox *>(QStringLiteral("Combo1"));
            selector->setCurrentIndex(play.cryEntry);
            Q_EMIT selector->activated(play.cryEntry);
        }
        clock.advance(std::chrono::milliseconds(bout::kSweepIntervalMs) * play.sweepTicks);
        form.findChild<QPushButton *>(QStringLiteral("Command2"))->click();
        clock.advance(std::chrono::milliseconds(bout::kPowerIntervalMs) * play.powerTicks);
        clickAndWait(
            [&form] { form.findChild<QPushButton *>(QStringLiteral("Command1"))->click(); },
            form.findChild<QWidget *>(QStringLiteral("Picture2")));
        if (picture == 0)
            clickAndWait([&form] { form.onHealingClicked(); },
                         form.findChild<QWidget *>(QStringLiteral("Command2")));
        printPeakMemory();
        QCoreApplication::exit(0);
    });
    // Not exit(): the bout may be waiting on a picture in an event loop of its own.
    QTimer::singleShot(10000, [] { std::_Exit(3); });
    return QApplication::exec();
}
