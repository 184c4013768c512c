// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;

namespace startup {

// The folder that holds the target's pictures and sounds, absolute: the working folder itself
// when it has them, else the game's own data folder, found from the folder that holds the
// program as the build and the install lay it out. Without one, says in a message box where it
// looked and how to start the game, and returns an empty path.
QString findDataFolder(const QString &programFolder);

// The game's own data folder beside the program, whatever the working folder; empty without one.
QString ownDataFolder(const QString &programFolder);

} // namespace startup
