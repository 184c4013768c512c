// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class QTemporaryFile;

namespace targets {

// The game's private copies of photos pasted or dropped as data, for the target maker to read.
// They lie in a folder of the player's session (XDG_RUNTIME_DIR), readable by the player alone,
// and go with the game however it ends: removed by their owner, at exit() too, and, where the game
// was killed, by the next start. A copy is locked for as long as its file stays open, which is how
// a later start tells it from one whose game is gone.
namespace photoCopy {

// How the name of a copy begins: its name says nothing of whom it shows.
inline constexpr char kPrefix[] = "pugnaro-photo-";

// The folder where copies lie.
QString folder();
// A new, empty copy, open for writing and locked; null with the reason when none can be made.
// Its file goes when it is destroyed, or when the program exits.
std::unique_ptr<QTemporaryFile> create(QString *reason);
// Removes the copies left by a game that was killed: every copy nobody holds locked.
void sweep();

} // namespace photoCopy
} // namespace targets
