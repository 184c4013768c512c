// SPDX-License-Identifier: GPL-3.0-or-later
// pugnaro-target: makes a target for the game from any photo. With no arguments, as started
// from a desktop, it asks for the photo and the name in dialogs.
#include "command_line.h"
#include "target_dialog.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QString::fromLatin1(maker::kProgram));
    // libpng's remarks on a photo's colour profile are nothing a player can act on, and would
    // bury the one line the tool says.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.info=false"));
    // Memory that runs out where no null picture shows it ends the run with its reason; a
    // target half made is cleared as the stack unwinds.
    try {
        const bool forGame =
            argc == 2 && QByteArray(argv[1]) == QByteArray("--") + maker::kForGame;
        if (argc == 1 || forGame) {
            QApplication app(argc, argv);
            return runDialogs(forGame);
        }
        // The command line draws and writes without a display.
        QCoreApplication app(argc, argv);
        return maker::runCommandLine(QCoreApplication::arguments());
    } catch (const std::exception &failure) {
        return maker::fail(
            QStringLiteral("stopped: %1").arg(QString::fromLocal8Bit(failure.what()).simplified()));
    }
}
