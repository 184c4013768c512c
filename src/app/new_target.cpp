// SPDX-License-Identifier: GPL-3.0-or-later
#include "new_target.h"

#include "appearance.h"
#include "application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace startup {
namespace {

constexpr char kNewTargetOption[] = "--new-target";

// pugnaro-target, beside the game in the build and in the install. Found before Qt starts, from
// the program's own file: without an application Qt does not know the program's folder.
QString makerProgram()
{
    const QFileInfo game(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    return game.dir().filePath(QString::fromLatin1(PUGNARO_TARGET_PROGRAM));
}

// The message box, and the same words on the terminal once the box is up, so that whoever
// started the action from a terminal or a script knows why nothing else came.
int sayWhy(int &argc, char *argv[], const QString &text, const QString &detail)
{
    const std::unique_ptr<QApplication> app = newApplication(argc, argv);
    configureApplication();
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(appearance::kGameTitle), text,
                    QMessageBox::Ok);
    box.setInformativeText(detail);
    QTimer::singleShot(0, &box, [&text, &detail] {
        std::fprintf(stderr, "%s %s\n", qUtf8Printable(text), qUtf8Printable(detail));
    });
    box.exec();
    return EXIT_FAILURE;
}

} // namespace

bool asksForNewTarget(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kNewTargetOption) == 0)
            return true;
    }
    return false;
}

int startNewTarget(int argc, char *argv[])
{
    const QString maker = makerProgram();
    const QFileInfo makerFile(maker);
    if (!makerFile.isFile() || !makerFile.isExecutable()) {
        const QString text =
            QCoreApplication::translate("startup", "Making a target from a photo needs the package "
                                                   "pugnaro-target, which is not installed.");
        const QString detail = QCoreApplication::translate(
            "startup", "To install it, run: sudo apt install pugnaro-target");
        return sayWhy(argc, argv, text, detail);
    }
    // The maker takes the game's place before Qt starts: the desktop's launch notice reaches it
    // untouched, for its own window to end, and the action ends with the maker's status.
    const QByteArray path = QFile::encodeName(maker);
    char *const makerArguments[] = {const_cast<char *>(path.constData()), nullptr};
    execv(path.constData(), makerArguments);
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    return sayWhy(
        argc, argv,
        QCoreApplication::translate("startup", "Cannot start \"%1\": %2.").arg(maker, why),
        QCoreApplication::translate("startup", "Reinstalling the package pugnaro-target may help: "
                                               "sudo apt install --reinstall pugnaro-target"));
}

} // namespace startup
