// SPDX-License-Identifier: GPL-3.0-or-later
#include "data_folder.h"

#include "appearance.h"
#include "game_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdio>

namespace startup {
namespace {

// Where the game's own data folder lies, relative to the folder that holds the program.
constexpr const char *kDataBesideProgram[] = {PUGNARO_BUILD_DATA_DIR, PUGNARO_INSTALLED_DATA_DIR};

QString missingDataMessage(const QStringList &folders)
{
    // The three-argument arg() fills all the places in one pass, so a folder whose name contains
    // "%1" is printed as it is.
    return QCoreApplication::translate("startup",
                                       "%1 cannot find its pictures: there is no \"%2\" folder in "
                                       "any of\n\n%3\n\nStart the game with ./scripts/play.sh "
                                       "from its source folder, or from the menu entry \"%1\".")
        .arg(QString::fromLatin1(appearance::kGameTitle),
             QString::fromLatin1(files::kPictureFolder), folders.join(u'\n'));
}

} // namespace

QString findDataFolder(const QString &programFolder)
{
    // The order is the precedence: the working folder wins over the build's data folder, and that
    // over the installed one. The message lists the same folders in the same order.
    QStringList folders{QDir::currentPath()};
    for (const char *relative : kDataBesideProgram)
        folders << QDir::cleanPath(
            QDir(programFolder).absoluteFilePath(QString::fromLatin1(relative)));
    for (const QString &folder : folders) {
        if (QDir(folder).exists(QString::fromLatin1(files::kPictureFolder)))
            return folder;
    }
    const QString message = missingDataMessage(folders);
    // Printed before the box opens, because critical() blocks until the player closes it. The box
    // needs the QApplication to exist already.
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    QMessageBox::critical(nullptr, QString::fromLatin1(appearance::kGameTitle), message);
    return {};
}

QString ownDataFolder(const QString &programFolder)
{
    // The build's folder is tried before the installed one, as in findDataFolder(), but a miss
    // here shows no message, so the caller has to check for an empty path.
    for (const char *relative : kDataBesideProgram) {
        const QString folder =
            QDir::cleanPath(QDir(programFolder).absoluteFilePath(QString::fromLatin1(relative)));
        if (QDir(folder).exists(QString::fromLatin1(files::kPictureFolder)))
            return folder;
    }
    return {};
}

} // namespace startup
