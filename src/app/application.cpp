// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include "appearance.h"
#include "window_icon.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace startup {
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

} // namespace

std::unique_ptr<QApplication> newApplication(int &argc, char *argv[])
{
    qInstallMessageHandler(startupMessages);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(nullptr);
    return app;
}

void configureApplication()
{
    QApplication::setApplicationName(QString::fromLatin1(appearance::kGameTitle));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(PUGNARO_APP_ID));
    // The menu belongs to the window's own layout, never to a desktop's global menu. Saying so
    // before the bar exists also spares the bar asking the desktop for one at start-up.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // Every window of the game, message boxes included, in the game's own face; nothing then
    // loads the desktop's default face beside it.
    QApplication::setFont(appearance::uiFont());
    // The desktop shows the same icon for the windows as for the menu entry.
    QApplication::setWindowIcon(gameWindowIcon());
}

} // namespace startup
