// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// pugnaro-target as run from a shell: each job it does, and what it says on the way.
namespace maker {

inline constexpr char kProgram[] = "pugnaro-target";
// The option the game starts the tool with, alone, to have it ask in dialogs; without the
// leading dashes.
inline constexpr char kForGame[] = "for-game";

// Says why the tool stops, on stderr after its name; returns the exit status of a failure.
int fail(const QString &message);

// Does what the arguments ask (the program's name first, as QCoreApplication::arguments()
// gives them) without a display; returns the exit status.
int runCommandLine(const QStringList &arguments);

} // namespace maker
