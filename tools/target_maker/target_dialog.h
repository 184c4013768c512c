// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The tool as started from a desktop: a file dialog for the photo, a dialog for the name and a
// preview of the target's pictures before anything is written. Returns the exit status.
// forGame: started by the game, which switches to the new target once the tool ends: its folder
// is printed on stdout, and the last step ends the tool instead of starting another game.
// photo: the photo the player chose already, as the game passes on one dropped on it: the
// dialogs start with the name and the face, and ask for another photo only when it cannot be
// read.
int runDialogs(bool forGame, const QString &photo = QString());
