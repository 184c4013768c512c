// SPDX-License-Identifier: GPL-3.0-or-later
// pugnaro-target: makes a target for the game from any photo. With no arguments, as started
// from a desktop, it asks for the photo and the name in dialogs; the game starts it so too, or
// with the photo dropped on it.
#include "command_line.h"
#include "image_threads.h"
#include "target_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QStringList>

#include <cstdlib>
#include <exception>
#include <new>
#include <optional>

#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QString::fromLatin1(maker::kProgram));
    // libpng's remarks on a photo's colour profile are nothing a player can act on, and would
    // bury the one line the tool says.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.info=false"));
    // Before anything is read or written, so that a run without the memory for them ends here,
    // as it is, leaving nothing.
    const QByteArray shortOfMemory = maker::shortOfMemoryLine();
    if (!maker::startImageThreads()) {
        Q_UNUSED(::write(STDERR_FILENO, shortOfMemory.constData(), size_t(shortOfMemory.size())))
        std::_Exit(EXIT_FAILURE);
    }
    // Memory that runs out where no null picture shows it ends the run with its reason; a
    // target half made is cleared as the stack unwinds.
    try {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QFile::decodeName(argv[i]);
        if (const std::optional<maker::Dialogs> dialogs = maker::dialogsFor(arguments)) {
            QApplication app(argc, argv);
            return runDialogs(dialogs->forGame, dialogs->photo);
        }
        // The command line draws and writes without a display.
        QCoreApplication app(argc, argv);
        return maker::runCommandLine(QCoreApplication::arguments());
    } catch (const std::bad_alloc &) {
        return maker::failShortOfMemory();
    } catch (const std::exception &failure) {
        return maker::fail(
            QStringLiteral("stopped: %1").arg(QString::fromLocal8Bit(failure.what()).simplified()));
    }
}
