// SPDX-License-Identifier: GPL-3.0-or-later
// Time and peak memory of pugnaro-target over photos of every size a player has, 0.3, 12, 24,
// 32 and 48 megapixels, as JPEGs and as HEICs (made by heif-enc, from libheif-examples), and
// at the edges of what it takes: a tiny face box on a small photo, one-pixel strips, and a
// 32-megapixel photo with a small face box. Each run is a child of its own, in a fresh data
// folder, under an address-space limit (so that a run that runs away fails instead of taking
// the machine) and a time limit. Prints one line a photo: wall seconds, peak resident memory, how it ended and the
// tool's last line.
//
//   target_limits [TOOL] [LIMIT_MB] [TIMEOUT_S]
//
// TOOL is the pugnaro-target to run (the one built beside this program by default), LIMIT_MB
// its address-space limit (3000) and TIMEOUT_S its time limit (60). Run from build/, where
// test-photos/astronaut.png, when ctest has fetched it, makes the 12-megapixel photo real.
#include "grainy_photo.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kAstronaut = QStringLiteral("test-photos/astronaut.png");

// A real portrait scaled to the size when there is one, otherwise a grainy stand-in.
QImage portrait(int width, int height)
{
    const QImage astronaut(kAstronaut);
    return !astronaut.isNull()
               ? astronaut.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
               : grainy(width, height);
}

struct Photo
{
    const char *label;
    const char *file;
    QImage (*make)();        // null for a photo made for a line before
    QStringList more;        // arguments after the photo and its name
    const char *heicOf;      // the photo, made for a line before, that heif-enc makes this from
};

const Photo kPhotos[] = {
    {"0.3 MP photo, 640x480 JPEG", "photo03.jpg", [] { return portrait(640, 480); }, {}, nullptr},
    {"12 MP photo, 4000x3000 JPEG", "photo12.jpg", [] { return portrait(4000, 3000); }, {},
     nullptr},
    {"24 MP photo, 6000x4000 JPEG", "photo24.jpg", [] { return portrait(6000, 4000); }, {},
     nullptr},
    {"32 MP photo, 6400x5000 JPEG", "photo32.jpg", [] { return grainy(6400, 5000); }, {}, nullptr},
    {"48 MP photo, 8000x6000 JPEG", "photo48.jpg", [] { return portrait(8000, 6000); }, {},
     nullptr},
    {"12 MP photo, 4000x3000 HEIC", "photo12.heic", nullptr, {}, "photo12.jpg"},
    {"48 MP photo, 8000x6000 HEIC", "photo48.heic", nullptr, {}, "photo48.jpg"},
    {"1x1 face box on 512x512",
     "small.png",
     [] { return portrait(512, 512); },
     {QStringLiteral("--face"), QStringLiteral("0,0,1,1")},
     nullptr},
    {"10000x1 PNG", "wide.png", [] { return grainy(10000, 1); }, {}, nullptr},
    {"1x10000 PNG", "tall.png", [] { return grainy(1, 10000); }, {}, nullptr},
    {"32 MP photo, 16x16 face box",
     "photo32.jpg",
     nullptr,
     {QStringLiteral("--face"), QStringLiteral("3200,2500,16,16")},
     nullptr},
};

// Made in a child of its own: a child's peak memory starts at its parent's when it forks, so
// this process stays as small as it starts.
bool makePhotos(const QDir &folder)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        for (const Photo &photo : kPhotos) {
            if (photo.heicOf) {
                // As a phone saves it; x265 takes a while over 48 megapixels.
                const auto path = [&](const char *name) {
                    return QFile::encodeName(folder.filePath(QString::fromLatin1(name)));
                };
                const QByteArray command = "heif-enc -q 85 '" + path(photo.heicOf) + "' -o '" +
                                           path(photo.file) + "' >/dev/null";
                if (std::system(command.constData()) != 0) {
                    std::fprintf(stderr, "heif-enc failed on %s\n", photo.heicOf);
                    _exit(1);
                }
                continue;
            }
            if (!photo.make)
                continue;
            QImageWriter writer(folder.filePath(QString::fromLatin1(photo.file)));
            writer.setQuality(90);
            if (!writer.write(photo.make())) {
                std::fprintf(stderr, "cannot write %s: %s\n", photo.file,
                             qPrintable(writer.errorString()));
                _exit(1);
            }
        }
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

struct Outcome
{
    double seconds = 0;
    long peakKb = 0;
    QString ended;
    QString lastLine;
};

// Runs the tool in a child with its output in a file, as a player's shell would.
Outcome run(const QByteArray &tool, const QStringList &arguments, const QString &dataHome,
            rlim_t limitBytes, int timeoutSeconds)
{
    const QByteArray outputPath =
        QDir(dataHome).filePath(QStringLiteral("output.txt")).toLocal8Bit();
    std::vector<std::string> argv{tool.toStdString()};
    for (const QString &argument : arguments)
        argv.push_back(argument.toStdString());
    std::vector<char *> pointers;
    for (std::string &argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const QByteArray dataVariable = "XDG_DATA_HOME=" + QFile::encodeName(dataHome);

    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{limitBytes, limitBytes};
        setrlimit(RLIMIT_AS, &limit);
        putenv(const_cast<char *>(dataVariable.constData()));
        if (!std::freopen(outputPath.constData(), "w", stdout) ||
            !std::freopen(outputPath.constData(), "a", stderr))
            _exit(126);
        alarm(unsigned(timeoutSeconds)); // SIGALRM survives exec and ends a run that hangs
        execv(pointers.front(), pointers.data());
        _exit(127);
    }
    Outcome outcome;
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        outcome.ended = QStringLiteral("not started");
        return outcome;
    }
    outcome.seconds = clock.nsecsElapsed() / 1e9;
    outcome.peakKb = usage.ru_maxrss;
    if (WIFEXITED(status))
        outcome.ended = QStringLiteral("exit %1").arg(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        outcome.ended = WTERMSIG(status) == SIGALRM
                            ? QStringLiteral("timed out")
                            : QStringLiteral("signal %1 (%2)")
                                  .arg(WTERMSIG(status))
                                  .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))));
    QFile output(QString::fromLocal8Bit(outputPath));
    if (output.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = output.readAll().trimmed().split('\n');
        outcome.lastLine = QString::fromUtf8(lines.back()).left(110);
    }
    return outcome;
}

} // namespace

int main(int argc, char *argv[])
{
    const QByteArray tool = argc > 1 ? QByteArray(argv[1]) : QByteArray(PUGNARO_TARGET);
    const long limitMb = argc > 2 ? std::atol(argv[2]) : 3000;
    const int timeoutSeconds = argc > 3 ? std::atoi(argv[3]) : 60;
    if (access(tool.constData(), X_OK) != 0 || limitMb <= 0 || timeoutSeconds <= 0) {
        std::fprintf(stderr, "usage: %s [TOOL] [LIMIT_MB] [TIMEOUT_S]\n", argv[0]);
        return 2;
    }
    QTemporaryDir work;
    const QDir folder(work.path());
    const auto file = [&](const char *name) { return folder.filePath(QString::fromLatin1(name)); };

    if (!makePhotos(folder))
        return 1;
    rusage own{};
    getrusage(RUSAGE_SELF, &own);
    std::printf(
        "%s\naddress-space limit %ld MB, time limit %d s; the 12 MP photo is %s\n"
        "no peak below this program's own %.1f MB shows: a child starts from its parent's\n\n",
        tool.constData(), limitMb, timeoutSeconds,
        QFile::exists(kAstronaut) ? "test-photos/astronaut.png scaled" : "drawn grain",
        own.ru_maxrss / 1024.0);
    std::printf("%-30s %9s %10s  %-14s %s\n", "photo", "seconds", "peak MB", "ended", "last line");
    for (const Photo &photo : kPhotos) {
        QTemporaryDir dataHome;
        const Outcome outcome =
            run(tool,
                QStringList{file(photo.file), QStringLiteral("--name"), QStringLiteral("Bench")} +
                    photo.more,
                dataHome.path(), rlim_t(limitMb) * 1024 * 1024, timeoutSeconds);
        std::printf("%-30s %9.2f %10.1f  %-14s %s\n", photo.label, outcome.seconds,
                    outcome.peakKb / 1024.0, qPrintable(outcome.ended),
                    qPrintable(outcome.lastLine));
        std::fflush(stdout);
    }
    return 0;
}
