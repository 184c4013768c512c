// SPDX-License-Identifier: GPL-3.0-or-later
// Drives one sound player as the window does, for bench/record_sounds.sh.
//
//   drive_sound_player make <u8|s16|s24|s32|f32> <channels> <rate> <seconds> <file>
//       writes a sine, 440 Hz on the left (and in mono), 660 Hz on the right;
//   drive_sound_player play <file> <pairs> <interval ms> <settle ms> <tail ms>
//       opens the file, waits settle, gives rewind() then play() that many times, then waits
//       tail; prints "pair <microseconds>" for the window thread's cost of each pair, then
//       "pairs p50 <us> max <us>".
//   drive_sound_player bouts <punch file> <healing file> <healing ms>
//       opens a player of each file, as the window does, then for each line "bout" on its input
//       punches, and heals that many ms later, each a rewind() then play(); prints "punch <us>"
//       and "healing <us>" for the window thread's cost of each pair, "silenced <file>: <reason>"
//       each time a player says so, and any other line of its input as it is. Ends with its
//       input.
#include "sound_player.h"
#include "wav_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

int make(const QStringList &args)
{
    const QStringList formats{"u8", "s16", "s24", "s32", "f32"};
    const qsizetype format = formats.indexOf(args[0]);
    if (format < 0)
        return 2;
    wav::Sound sound;
    sound.format = wav::SampleFormat(format);
    sound.channels = args[1].toInt();
    sound.rate = args[2].toInt();
    const auto frames = qsizetype(args[3].toDouble() * sound.rate);
    const int bytes = wav::bytesPerSample(sound.format);
    sound.samples.resize(frames * sound.frameBytes());
    char *out = sound.samples.data();
    for (qsizetype i = 0; i < frames; ++i) {
        for (int channel = 0; channel < sound.channels; ++channel) {
            const double hz = channel == 0 ? 440.0 : 660.0;
            const double value = 0.5 * std::sin(2 * M_PI * hz * double(i) / sound.rate);
            switch (sound.format) {
            case wav::SampleFormat::Unsigned8:
                *out = char(quint8(std::lround(128 + 127 * value)));
                break;
            case wav::SampleFormat::Signed16:
                qToLittleEndian(qint16(std::lround(32767 * value)), out);
                break;
            case wav::SampleFormat::Signed24: {
                const auto v = qint32(std::lround(8388607 * value));
                out[0] = char(v & 0xFF);
                out[1] = char((v >> 8) & 0xFF);
                out[2] = char((v >> 16) & 0xFF);
                break;
            }
            case wav::SampleFormat::Signed32:
                qToLittleEndian(qint32(std::lround(2147483647.0 * value)), out);
                break;
            case wav::SampleFormat::Float32:
                qToLittleEndian(float(value), out);
                break;
            }
            out += bytes;
        }
    }
    QFile file(args[4]);
    if (!file.open(QIODevice::WriteOnly) || file.write(wav::encode(sound)) < 0)
        return 1;
    return 0;
}

int play(QCoreApplication &app, const QStringList &args)
{
    SoundThread thread;
    SoundPlayer player(thread, args[0]);
    QObject::connect(&player, &SoundPlayer::silenced, [](const QString &reason) {
        std::printf("silenced %s\n", qUtf8Printable(reason));
    });
    const int pairs = args[1].toInt();
    const int interval = args[2].toInt();
    const int tail = args[4].toInt();
    std::vector<double> costs;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(interval);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QElapsedTimer took;
        took.start();
        player.rewind();
        player.play();
        costs.push_back(double(took.nsecsElapsed()) / 1000);
        std::printf("pair %.1f\n", costs.back());
        if (int(costs.size()) == pairs) {
            timer.stop();
            QTimer::singleShot(tail, &app, &QCoreApplication::quit);
        }
    });
    player.open();
    QTimer::singleShot(args[3].toInt(), &timer, qOverload<>(&QTimer::start));
    const int status = QCoreApplication::exec();
    std::vector<double> sorted = costs;
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty())
        std::printf("pairs p50 %.1f max %.1f\n", sorted[sorted.size() / 2], sorted.back());
    std::fflush(stdout);
    return status;
}

// Prints the window thread's cost of one rewind() then play().
void sound(const char *name, SoundPlayer &player)
{
    QElapsedTimer took;
    took.start();
    player.rewind();
    player.play();
    std::printf("%s %.1f\n", name, double(took.nsecsElapsed()) / 1000);
    std::fflush(stdout);
}

int bouts(const QStringList &args)
{
    SoundThread thread;
    SoundPlayer punch(thread, args[0]);
    SoundPlayer healing(thread, args[1]);
    const int healingAfter = args[2].toInt();
    for (SoundPlayer *player : {&punch, &healing}) {
        QObject::connect(player, &SoundPlayer::silenced, [player](const QString &reason) {
            std::printf("silenced %s: %s\n", qUtf8Printable(player->file()),
                        qUtf8Printable(reason));
            std::fflush(stdout);
        });
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray unread;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        unread.append(buffer, got);
        for (qsizetype end; (end = unread.indexOf('\n')) >= 0;) {
            const QByteArray line = unread.left(end);
            unread.remove(0, end + 1);
            if (line == "bout") {
                sound("punch", punch);
                QTimer::singleShot(healingAfter, &healing,
                                   [&healing] { sound("healing", healing); });
            } else {
                std::printf("%s\n", line.constData());
                std::fflush(stdout);
            }
        }
    });
    punch.open();
    healing.open();
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString mode = args.isEmpty() ? QString() : args.takeFirst();
    if (mode == QLatin1String("make") && args.size() == 5)
        return make(args);
    if (mode == QLatin1String("play") && args.size() == 5)
        return play(app, args);
    if (mode == QLatin1String("bouts") && args.size() == 3)
        return bouts(args);
    std::fprintf(stderr, "usage: see the top of bench/drive_sound_player.cpp\n");
    return 2;
}
