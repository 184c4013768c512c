// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game from start to EXIT, in the order its parts start: the application, the data folder,
// the window, and after the window's first frame the sound system and the warm-up.
namespace startup {

// Runs the game until EXIT and returns the program's exit status.
int runGame(int argc, char *argv[]);

// The same, once the application exists.
int playGame();

} // namespace startup
