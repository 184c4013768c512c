// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the game as the program does and chooses EXIT, for a test that times how long the game
// then takes to end. With "silent FILE" it first waits until the sound FILE says it stays
// silent, and with "asked FILE" until FILE is there; with "punch" it punches before EXIT, waiting for the picture as long as it takes; with
// "about" it opens the About window and waits until that shows before EXIT; with "paste MAKER"
// it first pastes a picture, for MAKER in the target maker's place. With "hold" it never chooses
// EXIT, for a test that ends the game otherwise. It prints "playing"
// as it starts to click, and closes a message box as soon as one shows, so that
// it never waits on a person.
#include "about_window.h"
#include "game.h"
#include "main_window.h"
#include "maker_run.h"
#include "photo_drop.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <utility>

namespace {

QString awaitedSound; // empty: none
bool soundSilenced = false;
QtMessageHandler passOn = nullptr;

// Every message still goes to stderr, where the test reads it.
void watchMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!awaitedSound.isEmpty() &&
        message.startsWith(QStringLiteral("Sound \"%1\" stays silent").arg(awaitedSound)))
        soundSilenced = true;
    passOn(type, context, message);
}

bool exposed(const QWidget *window)
{
    return window->windowHandle() && window->windowHandle()->isExposed();
}

GameWindow *shownWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *game = qobject_cast<GameWindow *>(window);
        if (game && exposed(game))
            return game;
    }
    return nullptr;
}

// The game's other window, once it shows.
bool aboutShown()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(aboutNames::kWindow) && exposed(window))
            return true;
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool punch = arguments.contains(QLatin1String("punch"));
    const bool about = arguments.contains(QLatin1String("about"));
    const qsizetype silent = arguments.indexOf(QLatin1String("silent"));
    if (silent >= 0 && silent + 1 < arguments.size())
        awaitedSound = QDir::current().absoluteFilePath(arguments.at(silent + 1)); // as the game names it
    const qsizetype asked = arguments.indexOf(QLatin1String("asked"));
    const QString askedFile = asked >= 0 && asked + 1 < arguments.size() ? arguments.at(asked + 1)
                                                                         : QString();
    const qsizetype paste = arguments.indexOf(QLatin1String("paste"));
    const QString maker =
        paste >= 0 && paste + 1 < arguments.size() ? arguments.at(paste + 1) : QString();
    const bool hold = arguments.contains(QLatin1String("hold"));
    passOn = qInstallMessageHandler(watchMessages);

    // A timer of its own: a timer is never fired again while its last firing is still running,
    // as the clicks below may be, in a report box's own event loop.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    closer.start(10);

    QTimer watch;
    QTimer aboutWatch;
    bool pasted = false;
    QObject::connect(&watch, &QTimer::timeout, [&, punch, about] {
        GameWindow *window = shownWindow();
        if (window && !maker.isEmpty() && !std::exchange(pasted, true)) {
            window->findChild<targets::MakerRun *>()->setProgram(maker);
            QImage photo(64, 48, QImage::Format_RGB32);
            photo.fill(Qt::darkCyan);
            QGuiApplication::clipboard()->setImage(photo);
            window->findChild<PhotoDrop *>()->pasteAction()->trigger();
        }
        if (!window || (!awaitedSound.isEmpty() && !soundSilenced) ||
            (!askedFile.isEmpty() && QFileInfo(askedFile).size() == 0))
            return;
        watch.stop();
        std::printf("playing\n");
        std::fflush(stdout);
        if (hold)
            return;
        if (punch) {
            // The punch shows its picture, or reports why it cannot, before the click returns.
            window->setPictureWait(std::chrono::minutes(1));
            window->findChild<QPushButton *>(QLatin1String(gameNames::kDistanceButton))->click();
            // The counter's first tick gives the power button a number to punch with.
            auto *power = window->findChild<QPushButton *>(QLatin1String(gameNames::kPowerButton));
            while (power->text().isEmpty())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            power->click();
        }
        if (about) {
            window->findChild<QAction *>(QLatin1String(gameNames::kAboutItem))->trigger();
            aboutWatch.start(10);
            return;
        }
        window->findChild<QAction *>(QLatin1String(gameNames::kExitItem))->trigger();
    });
    QObject::connect(&aboutWatch, &QTimer::timeout, [&aboutWatch] {
        GameWindow *window = shownWindow();
        if (!window || !aboutShown())
            return;
        aboutWatch.stop();
        window->findChild<QAction *>(QLatin1String(gameNames::kExitItem))->trigger();
    });
    watch.start(10);
    return startup::playGame();
}
