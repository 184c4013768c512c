// SPDX-License-Identifier: GPL-3.0-or-later
// The punch's five weights, for bench/punch_weights.sh.
//
//   punch_weights render <file> <folder>
//       makes the versions of the file's sound for each pain band as the sound thread makes
//       them, writes them into the folder as band-1.wav to band-5.wav (and the file's own as
//       band-0.wav), and prints a line of figures for each: how long making it took, its length
//       (whole, and heard: within 40 dB of its peak), the RMS of its loudest 100 ms, its peak, its
//       spectral centroid (weighted by power), the frequency under which half its power lies, and
//       its size; then the goals.
//   punch_weights play <file> <interval ms> <band>...
//       opens a player of the file as the window does, waits a second, then punches every
//       interval with each band in turn (0: the file as it is), a rewind() then play(band); before
//       each it prints "click <band> <CLOCK_MONOTONIC nanoseconds>", and after it "pair <us>", the
//       window thread's cost. Ends an interval after the last.
#include "punch_weights.h"
#include "sound_figures.h"
#include "sound_player.h"
#include "wav_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <optional>

#include <time.h>

namespace {

std::optional<wav::Sound> readSound(const QString &path)
{
    QFile file(path);
    QString reason;
    std::optional<wav::Sound> sound;
    if (file.open(QIODevice::ReadOnly))
        sound = wav::decode(file.readAll(), &reason);
    if (!sound)
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(path),
                     qUtf8Printable(reason.isEmpty() ? file.errorString() : reason));
    return sound;
}

void printFigures(const char *name, const soundFigures::Figures &f, double makeMs, qsizetype bytes)
{
    std::printf("  %-8s %7.2f %7.1f %7.1f %6.0f %7.3f %6.0f %8.1f %8.1f %6.1f\n", name, makeMs,
                f.seconds * 1000, f.heardSeconds * 1000, f.loudestRms * 32767, f.peak,
                f.peak * 32767, f.centroidHz, f.halfPowerHz, double(bytes) / 1000);
}

int render(const QStringList &args)
{
    const std::optional<wav::Sound> sound = readSound(args[0]);
    if (!sound)
        return 1;
    const QDir folder(args[1]);
    std::printf("%s: %d Hz, %d channel(s), %lld frames; %s\n", qUtf8Printable(args[0]), sound->rate,
                sound->channels, (long long)sound->frames(),
                punchWeights::weighs(*sound) ? "weighted by band" : "too long to weigh");
    std::printf("  %-8s %7s %7s %7s %6s %7s %6s %8s %8s %6s\n", "band", "make ms", "ms", "heard",
                "RMS100", "peak", "/32767", "centr Hz", "half Hz", "kB");
    const soundFigures::Figures own = soundFigures::of(*sound);
    printFigures("file", own, 0, sound->samples.size());
    QFile::remove(folder.filePath(QStringLiteral("band-0.wav")));
    QFile out0(folder.filePath(QStringLiteral("band-0.wav")));
    if (!out0.open(QIODevice::WriteOnly) || out0.write(wav::encode(*sound)) < 0)
        return 1;
    soundFigures::Figures figures[punchWeights::kBands + 1];
    qsizetype totalBytes = 0;
    for (int band = 1; band <= punchWeights::kBands; ++band) {
        // The best of a few makings, as the sound thread would take it warm.
        double best = 1e9;
        wav::Sound version;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer took;
            took.start();
            version = punchWeights::weighted(*sound, band);
            best = std::min(best, double(took.nsecsElapsed()) / 1e6);
        }
        figures[band] = soundFigures::of(version);
        totalBytes += version.samples.size();
        const QByteArray name = "band " + QByteArray::number(band);
        printFigures(name.constData(), figures[band], best, version.samples.size());
        QFile out(folder.filePath(QStringLiteral("band-%1.wav").arg(band)));
        if (!out.open(QIODevice::WriteOnly) || out.write(wav::encode(version)) < 0)
            return 1;
    }
    const soundFigures::Figures &light = figures[1];
    const soundFigures::Figures &heavy = figures[punchWeights::kBands];
    const double loudness = heavy.loudestRms / light.loudestRms;
    const double depth = heavy.centroidHz / light.centroidHz;
    std::printf("  the five versions: %.0f kB\n", double(totalBytes) / 1000);
    std::printf("  band %d RMS / band 1 RMS: %.2f (goal at least 1.5: %s)\n", punchWeights::kBands,
                loudness, loudness >= 1.5 ? "met" : "NOT MET");
    std::printf("  band %d centroid / band 1 centroid: %.2f (goal at most 0.8: %s)\n",
                punchWeights::kBands, depth, depth <= 0.8 ? "met" : "NOT MET");
    double highest = 0;
    for (int band = 1; band <= punchWeights::kBands; ++band)
        highest = std::max(highest, figures[band].peak);
    std::printf("  highest peak: %.0f of 32767 (goal under full scale: %s)\n", highest * 32767,
                highest * 32767 < 32767 ? "met" : "NOT MET");
    return 0;
}

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int play(const QStringList &args)
{
    SoundThread thread;
    SoundPlayer player(thread, args[0]);
    QObject::connect(&player, &SoundPlayer::silenced, [](const QString &reason) {
        std::printf("silenced %s\n", qUtf8Printable(reason));
        std::fflush(stdout);
    });
    const int interval = args[1].toInt();
    QList<int> bands;
    for (const QString &band : args.mid(2))
        bands << band.toInt();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(interval);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const int band = bands.takeFirst();
        std::printf("click %d %lld\n", band, (long long)monotonicNs());
        QElapsedTimer took;
        took.start();
        player.rewind();
        player.play(band);
        std::printf("pair %.1f\n", double(took.nsecsElapsed()) / 1000);
        std::fflush(stdout);
        if (bands.isEmpty()) {
            timer.stop();
            QTimer::singleShot(interval, qApp, &QCoreApplication::quit);
        }
    });
    player.open();
    QTimer::singleShot(1000, &timer, qOverload<>(&QTimer::start));
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString mode = args.isEmpty() ? QString() : args.takeFirst();
    if (mode == QLatin1String("render") && args.size() == 2)
        return render(args);
    if (mode == QLatin1String("play") && args.size() >= 3)
        return play(args);
    std::fprintf(stderr, "usage: see the top of bench/punch_weights.cpp\n");
    return 2;
}
