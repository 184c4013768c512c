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

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace {

QByteArray g_shortOfMemory; // written before anything can run short

// Whether the failure that ends a thread is memory or a thread the system could not make: what
// a run short of memory meets on the threads of the libraries that draw, where no catch of the
// tool's own is.
bool isShortOfMemory(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc &) {
        return true;
    } catch (const std::system_error &error) {
        return error.code() == std::errc::resource_unavailable_try_again ||
               error.code() == std::errc::not_enough_memory;
    } catch (const std::runtime_error &error) {
        return std::strncmp(error.what(), "pthread_create", 14) == 0;
    } catch (...) {
    }
    return false;
}

// Said once, however many threads end so at the same moment; anything else aborts as it would.
[[noreturn]] void endUncaught()
{
    static std::atomic<bool> told{false};
    const std::exception_ptr failure = std::current_exception();
    if (failure && isShortOfMemory(failure)) {
        if (!told.exchange(true))
            Q_UNUSED(
                ::write(STDERR_FILENO, g_shortOfMemory.constData(), size_t(g_shortOfMemory.size())))
        std::_Exit(EXIT_FAILURE);
    }
    std::abort();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QString::fromLatin1(maker::kProgram));
    // libpng's remarks on a photo's colour profile are nothing a player can act on, and would
    // bury the one line the tool says.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.info=false"));
    // Before anything is read or written, so that a run without the memory for them ends here,
    // as it is, leaving nothing.
    const QByteArray shortOfMemory = maker::shortOfMemoryLine();
    g_shortOfMemory = shortOfMemory;
    std::set_terminate(endUncaught);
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
