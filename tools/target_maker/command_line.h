// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// pugnaro-target as run from a shell: each job it does, and what it says on the way.
namespace maker {

inline constexpr char kProgram[] = "pugnaro-target";
// The option the game starts the tool with, alone or with the photo dropped on the game, to
// have it ask in dialogs; without the leading dashes.
inline constexpr char kForGame[] = "for-game";

// The dialogs a run opens in place of the command line.
struct Dialogs
{
    bool forGame = false; // started by the game, which switches to the target made
    QString photo;        // chosen already, so that the dialogs start at the face; or none
};

// The dialogs the arguments ask for (the program's name first): with no arguments, those of a
// desktop; with --for-game and at most one photo, the game's. None when the command line is to
// do the job, or to say what is wrong with the arguments.
std::optional<Dialogs> dialogsFor(const QStringList &arguments);

// Says why the tool stops, on stderr after its name; returns the exit status of a failure.
int fail(const QString &message);
// Says that memory ran out, in the words every step short of it uses; returns the same status.
int failShortOfMemory();
// The line failShortOfMemory() says, made while there is memory for it: where there is none
// left, only a write of bytes made already can say it.
QByteArray shortOfMemoryLine();

// Does what the arguments ask (the program's name first, as QCoreApplication::arguments()
// gives them) without a display; returns the exit status.
int runCommandLine(const QStringList &arguments);

} // namespace maker
