// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class GameWindow;
class QString;
class QWidget;

// Everything around the game window that is not the game: the application's settings, the
// order things start in, and the work that waits for the first frame.
namespace startup {

// Runs the game until EXIT and returns the program's exit status.
int runGame(int argc, char *argv[]);

// The same, once the application exists.
int playGame();

// Makes the folder that holds the game's pictures and sounds the working folder, so that every
// later read is relative to it: the working folder itself when it has them, else the game's own
// data folder, found from the folder that holds the program as the build and the install lay it
// out. Without one, says in a message box where it looked and how to start the game, and returns
// false.
bool enterDataFolder(const QString &programFolder);

// Settings every window of the game relies on; call once the application exists.
void configureApplication();

// Runs work once the window's first frame has been painted, so that it never holds that frame
// back.
void afterFirstFrame(QWidget *window, std::function<void()> work);

// Pays, out of sight, for the firsts that would otherwise fall on the player's first clicks.
void warmUp(const GameWindow &window);

} // namespace startup
