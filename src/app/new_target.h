// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The menu entry's action "New target from a photo…", which runs pugnaro --new-target: the
// target maker's dialogs where the maker is installed beside the game, and otherwise a message
// that names the package it comes in, since the game's package leaves it out on request.
namespace startup {

// Whether the command line asks for a new target instead of a game.
bool asksForNewTarget(int argc, char *argv[]);

// Becomes the target maker, with no arguments: its dialogs for the desktop. Where the maker is
// missing or cannot start, says so in a message box and on the terminal and returns status 1.
int startNewTarget(int argc, char *argv[]);

} // namespace startup
