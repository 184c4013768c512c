// SPDX-License-Identifier: GPL-3.0-or-later
// What one read at start-up costs the first time, in CPU milliseconds of the calling thread, in a
// fresh process that has already decoded a built-in picture as the window always does. One
// figure a run, for one of:
//   configure  the application's settings, the window icon among them
//   target     the target picture read from imm/Zalto.jpg, as the window reads it
//   portrait   the built-in portrait it stands in for
// Run from the build folder; a shell loop gives the spread, for example
//   for i in $(seq 15); do QT_QPA_PLATFORM=offscreen bench/bench_start_reads target; done
#include "game_files.h"
#include "picture_file.h"
#include "application.h"

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QByteArray what = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const QImage healing(QString::fromLatin1(files::kBuiltInHealing));
    QString reason;
    const double start = threadCpuMs();
    if (what == "configure") {
        startup::configureApplication();
    } else if (what == "target") {
        const QSize frame(files::kBuiltInPortraitFiles.width, files::kBuiltInPortraitFiles.height);
        if (readPicture(QString::fromLatin1(files::kIntactPicture), frame, &reason).isNull())
            return EXIT_FAILURE;
    } else if (what == "portrait") {
        if (QImage(QString::fromLatin1(files::kBuiltInPortrait)).isNull())
            return EXIT_FAILURE;
    } else {
        std::fprintf(stderr, "usage: bench_start_reads configure|target|portrait\n");
        return EXIT_FAILURE;
    }
    std::printf("%.2f\n", threadCpuMs() - start);
    return healing.isNull() ? EXIT_FAILURE : EXIT_SUCCESS;
}
