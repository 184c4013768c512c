// SPDX-License-Identifier: GPL-3.0-or-later
// Replays inputs of a fuzzer through its harness, built as the game is, without sanitizers, one
// input at a time on an idle thread, and prints how long each reader took: the strict time limit
// that the fuzzing itself, slowed several times over by its sanitizers, leaves to this program.
//
//   replay_picture_inputs FILE_OR_FOLDER...   (likewise replay_wav_inputs)
//
// prints "inputs <n> median <ms> slowest <ms> over-limit <n>", then the slowest five with their
// files; the limit is a second, as long as a player may wait for one picture.
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
// Not every harness has one.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

constexpr double kLimitMs = 1000;

QStringList inputsUnder(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return {path};
    QStringList files;
    QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::pair<double, QString>> times;
    for (int i = 1; i < argc; ++i) {
        for (const QString &file : inputsUnder(QString::fromLocal8Bit(argv[i]))) {
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = in.readAll();
            QElapsedTimer clock;
            clock.start();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                   size_t(bytes.size()));
            times.emplace_back(clock.nsecsElapsed() / 1e6, file);
        }
    }
    if (times.empty()) {
        std::fprintf(stderr, "no inputs found\n");
        return 1;
    }
    std::sort(times.begin(), times.end(),
              [](const auto &a, const auto &b) { return a.first > b.first; });
    const auto over = std::count_if(times.begin(), times.end(),
                                    [](const auto &time) { return time.first > kLimitMs; });
    std::printf("inputs %zu median %.2f ms slowest %.2f ms over-limit %td\n", times.size(),
                times[times.size() / 2].first, times.front().first, over);
    for (std::size_t i = 0; i < std::min<std::size_t>(5, times.size()); ++i)
        std::printf("  %8.2f ms  %s\n", times[i].first, qPrintable(times[i].second));
    return 0;
}
