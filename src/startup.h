// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class GameWindow;
class QWidget;

// Everything around the game window that is not the game: the application's settings, the
// order things start in, and the work that waits for the first frame.
namespace startup {

// Runs the game until EXIT and returns the program's exit status.
int runGame(int argc, char *argv[]);

// Settings every window of the game relies on; call once the application exists.
void configureApplication();

// Runs work once the window's first frame has been painted, so that it never holds that frame
// back.
void afterFirstFrame(QWidget *window, std::function<void()> work);

// Pays, out of sight, for the firsts that would otherwise fall on the player's first clicks.
void warmUp(const GameWindow &window);

} // namespace startup
