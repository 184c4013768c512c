// SPDX-License-Identifier: GPL-3.0-or-later
#include "game.h"

#include "appearance.h"
#include "application.h"
#include "clipboard_handover.h"
#include "data_folder.h"
#include "first_frame.h"
#include "main_window.h"
#include "motion_preference.h"
#include "photo_copy.h"
#include "quit_signals.h"
#include "sound_player.h"

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace startup {

int runGame(int argc, char *argv[])
{
    const std::unique_ptr<QApplication> app = newApplication(argc, argv);
    return playGame();
}

int playGame()
{
    configureApplication();
    // A logout's SIGTERM, or a closed terminal's SIGHUP, ends the game as EXIT does.
    const QuitOnSignals quitOnSignals;
    // What a killed game left behind of the photos pasted into it: a look into one folder.
    targets::photoCopy::sweep();
    const QString dataFolder = findDataFolder(QCoreApplication::applicationDirPath());
    if (dataFolder.isEmpty())
        return EXIT_FAILURE;

    // Started only once the first frame is up: loading the sound system beside the first paint
    // would hold the window back. Sounds opened before then wait for it.
    SoundThread soundThread(SoundThread::Start::Later);
    GameWindow window(targets::Target::inFolder(dataFolder), [&soundThread](const QString &file) {
        return std::make_unique<SoundPlayer>(soundThread, file);
    });
    window.setOwnDataFolder(ownDataFolder(QCoreApplication::applicationDirPath()));
    window.adjustSize();
    appearance::centre(&window);
    // Made after the window, so gone before it: an answer that comes while the game ends is
    // never handed to a window half destroyed.
    MotionQuestion lessMotion;
    QObject::connect(&lessMotion, &MotionQuestion::answered, &window,
                     &GameWindow::setMotionReduced);
    afterFirstFrame(&window, [&soundThread, &window, &lessMotion] {
        soundThread.start();
        window.warmUp();
        lessMotion.ask();
    });
    window.show();
    const int status = QApplication::exec();
    window.hide();
    // Briefly: a clipboard manager that never answers holds no one's game for long.
    appearance::handOverClipboard(std::chrono::milliseconds(500));
    return status;
}

} // namespace startup
