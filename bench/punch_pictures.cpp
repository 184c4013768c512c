// SPDX-License-Identifier: GPL-3.0-or-later
// How long a punch holds the window's thread, how long until its picture shows or is refused,
// and how long the window takes to go when EXIT is chosen while the picture is read, for
// pictures a player might drop into imm/: the game's own, large photos and JPEGs made to be
// slow. Run from build/ (it copies the game's own pictures from there), with a display or
// QT_QPA_PLATFORM=offscreen. Prints one line a picture: median and max over PUNCHES punches
// (first argument, default 5). Picture files named after it are timed too.
#include "game_files.h"
#include "grainy_photo.h"
#include "main_window.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// Encodes in memory: the writer fills the buffer, which appends to bytes. The progressive setting
// has to be made before write(), which does the encoding in one go.
QByteArray jpeg(const QImage &picture, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(progressive);
    writer.write(picture);
    return bytes;
}

QByteArray photo(int width, int height, bool progressive = false)
{
    return jpeg(grainy(width, height), progressive);
}

// A PNG is decoded whole, however little of it the frame shows.
QByteArray pngPhoto(int width, int height)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    grainy(width, height).save(&buffer, "PNG");
    return bytes;
}

// Builds the JPEG by hand, from its ffd8 start marker to its ffd9 end marker. Each scan adds the
// same 11 bytes, so 5000 scans make a file of only about 55 kB, while the decoder still has every
// scan to go through.
QByteArray emptyScans(int scans)
{
    QByteArray bytes = QByteArray::fromHex("ffd8ffdb004300") + QByteArray(64, 1) +
                       QByteArray::fromHex("ffc2000b0815e015e001011100"
                                           "ffc40014000100000000000000000000000000000000");
    for (int scan = 0; scan < scans; ++scan)
        bytes += QByteArray::fromHex("ffda000801010000000000");
    return bytes + QByteArray::fromHex("ffd9");
}

// Reads from the current folder. An empty result means that the file could not be opened, or held
// nothing, and main() stops on it.
QByteArray ownPicture()
{
    QFile file(QString::fromLatin1(files::kBandPictures[0]));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Turns this thread's event loop until done() holds, so that the window can take in its picture
// and repaint meanwhile. The condition is tested first, so one already true costs no turn. There
// is no time limit.
template <typename Done> void waitUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

// The times are in microseconds, one entry a run: punch() fills the first two lists and main() the
// third. The outcome is that of the last punch alone.
struct Figures
{
    QList<qint64> heldUs;
    QList<qint64> answeredUs;
    QList<qint64> exitUs;
    QString outcome;
};

// Takes a copy, so sorting leaves the caller's list in the order of its runs. An even count gives
// the upper of the middle two: 10, 20, 30, 40 gives 30.
qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// Writes the same bytes under every band's name, so that the punch reads this picture whichever
// band it lands in. The picture folder must exist already, as opening a file does not create it.
Figures punch(const QDir &folder, const QByteArray &bytes, int punches)
{
    for (const char *band : files::kBandPictures) {
        QFile file(folder.filePath(QString::fromLatin1(band)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) < 0)
            return {{}, {}, {}, QStringLiteral("cannot write the picture")};
    }
    // Stands before the window because the failure handler keeps a reference to it.
    Figures figures;
    SteppedClock ticks;
    GameWindow form(targets::Target::inFolder(folder.path()), silentSound, ticks);
    form.setFailureHandler([&figures](const QString &message) { figures.outcome = message; });
    form.show();
    auto *distance = form.findChild<QPushButton *>(QString::fromLatin1(gameNames::kDistanceButton));
    auto *power = form.findChild<QPushButton *>(QString::fromLatin1(gameNames::kPowerButton));
    auto *healing = form.findChild<QWidget *>(QString::fromLatin1(gameNames::kHealingPicture));
    for (int run = 0; run < punches; ++run) {
        // A message left from the run before would end the wait below at once.
        figures.outcome.clear();
        if (distance->isVisible())
            distance->click();
        // The clock moves only here, and this one step gives the power button its number, without
        // which it ignores presses.
        ticks.advance(std::chrono::milliseconds(bout::kPowerIntervalMs));
        QElapsedTimer clock;
        clock.start();
        // click() returns once the slots connected directly to it have run, so the time up to here
        // is what the punch held the thread.
        power->click();
        figures.heldUs << clock.nsecsElapsed() / 1000;
        waitUntil([&] { return healing->isVisible() || !figures.outcome.isEmpty(); });
        // The clock has run on since before the click, so this figure includes the time held.
        figures.answeredUs << clock.nsecsElapsed() / 1000;
        if (healing->isVisible()) {
            figures.outcome = QStringLiteral("shown");
            // Heals and waits for the distance button, so that the next run starts a fresh bout.
            form.onHealingClicked();
            waitUntil([&] { return distance->isVisible(); });
        }
    }
    return figures;
}

// How long the window takes to go, as it goes when EXIT is chosen, 100 ms into the read of the
// punch's picture.
qint64 exitWhileReadUs(const QDir &folder)
{
    SteppedClock ticks;
    // Held by pointer so that its destruction can be timed by itself; the clock it refers to is
    // declared first and outlives it.
    auto form = std::make_unique<GameWindow>(targets::Target::inFolder(folder.path()), silentSound,
                                             ticks);
    form->setFailureHandler([](const QString &) {});
    form->setPictureWait(std::chrono::milliseconds(0)); // the punch never waits for its picture
    form->show();
    form->findChild<QPushButton *>(QString::fromLatin1(gameNames::kDistanceButton))->click();
    ticks.advance(std::chrono::milliseconds(bout::kPowerIntervalMs));
    form->findChild<QPushButton *>(QString::fromLatin1(gameNames::kPowerButton))->click();
    // Sleeps without turning the event loop, so nothing queued for the window is delivered before
    // it goes.
    QThread::msleep(100);
    QElapsedTimer clock;
    clock.start();
    form.reset();
    return clock.nsecsElapsed() / 1000;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // An argument that is no number reads as 0 and is raised to one punch.
    const int punches = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    const QByteArray own = ownPicture();
    if (own.isEmpty()) {
        std::fprintf(stderr, "run from the build folder: %s is missing\n", files::kBandPictures[0]);
        return 1;
    }
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // Comes before the copy and before punch(), neither of which makes folders.
    folder.mkpath(QString::fromLatin1(files::kPictureFolder));
    QFile::copy(QString::fromLatin1(files::kIntactPicture),
                folder.filePath(QString::fromLatin1(files::kIntactPicture)));

    struct Picture
    {
        QString name;
        QByteArray bytes;
    };
    QList<Picture> pictures = {
        {"the game's own picture", own},
        {"35 MP photo (7000 x 5000)", photo(7000, 5000)},
        {"48 MP photo (8000 x 6000)", photo(8000, 6000)},
        {"35 MP progressive photo", photo(7000, 5000, true)},
        {"50 MP PNG photo (8160 x 6120)", pngPhoto(8160, 6120)},
        {"5600 x 5600 baseline JPEG", jpeg(QImage(5600, 5600, QImage::Format_Grayscale8))},
        {"5600 x 5600, 500 empty scans", emptyScans(500)},
        {"5600 x 5600, 5000 empty scans", emptyScans(5000)},
    };
    // A file that cannot be opened is passed over and gets no line in the table.
    for (int i = 2; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (file.open(QIODevice::ReadOnly))
            pictures.append({QFileInfo(file).fileName(), file.readAll()});
    }
    std::printf("%-32s %9s %22s %22s %22s  %s\n", "picture", "file kB", "held ms, median (max)",
                "answered ms, med (max)", "EXIT ms, med (max)", "outcome");
    for (const auto &picture : pictures) {
        Figures figures = punch(folder, picture.bytes, punches);
        // Must follow punch(), which left this picture in the band files. Each run builds and
        // destroys a window of its own.
        for (int run = 0; run < punches; ++run)
            figures.exitUs << exitWhileReadUs(folder);
        std::printf(
            "%-32s %9lld %13.1f (%5.1f) %13.1f (%5.1f) %13.1f (%5.1f)  %s\n",
            qPrintable(picture.name),
            static_cast<long long>(picture.bytes.size() / 1024), median(figures.heldUs) / 1000.0,
            *std::max_element(figures.heldUs.begin(), figures.heldUs.end()) / 1000.0,
            median(figures.answeredUs) / 1000.0,
            *std::max_element(figures.answeredUs.begin(), figures.answeredUs.end()) / 1000.0,
            median(figures.exitUs) / 1000.0,
            *std::max_element(figures.exitUs.begin(), figures.exitUs.end()) / 1000.0,
            qPrintable(figures.outcome));
        // Shows each line as soon as its picture is done, even when the output goes to a pipe.
        std::fflush(stdout);
    }
    return 0;
}
