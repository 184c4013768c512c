#include "main_window.h"

#include "appearance.h"
#include "game_files.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

// While the application starts, Qt's own complaints about a missing display end in an abort
// with a trace; a player deserves one plain line instead.
void startupMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "%s cannot open its window: no display could be reached "
                     "(is DISPLAY or WAYLAND_DISPLAY set?).\n",
                     appearance::kGameTitle);
        std::_Exit(EXIT_FAILURE);
    }
    if (context.category && QLatin1String(context.category).startsWith(QLatin1String("qt.qpa")))
        return;
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

// The game reads its data from the working folder; started elsewhere, it says where it looked.
void warnAboutMissingDataFolders()
{
    for (const char *folder : {files::kPictureFolder, files::kSoundFolder}) {
        if (!QFileInfo(QString::fromLatin1(folder)).isDir())
            qWarning("There is no \"%s\" folder in %s: start the game from the folder that holds "
                     "its pictures and sounds.",
                     folder, qUtf8Printable(QDir::toNativeSeparators(QDir::currentPath())));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    QApplication::setApplicationName(QString::fromLatin1(appearance::kGameTitle));
    // Every window of the game, message boxes included, in the layout's face; nothing then
    // loads the desktop's default face beside it.
    QApplication::setFont(appearance::uiFont());
    warnAboutMissingDataFolders();
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(PUGNARO_APP_ID));

    Form1 form;
    form.adjustSize();
    appearance::centre(&form);
    form.show();
    // Nothing on the sound thread waits on the sound server, so joining it cannot hang.
    return QApplication::exec();
}
