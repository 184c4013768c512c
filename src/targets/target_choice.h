// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "target.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace targets {

// One target the player may switch to, as the target picture's menu offers it.
struct Choice
{
    QString label;   // the name, with why it cannot be played when it cannot
    QString folder;  // absolute
    bool playable;   // false with a problem: shown, not chosen
    bool current;    // the target punched now
};

// The game's own singer first, where ownFolder names one, then the player's targets by name.
// Reads the targets folder, and only here.
std::vector<Choice> choices(const QString &ownFolder, const QString &currentFolder,
                            const QString &appId);

// A target ready to take over: its files, and its intact picture already read for the frame.
struct Opened
{
    Target target;
    QImage portrait;
};

// Reads the target in folder for a frame of size shown on a screen of the given scale, before
// anything changes, so that a folder gone bad leaves the game on the target it had. None, with
// a message that names the file and why, when its intact picture cannot be read.
std::optional<Opened> open(const QString &folder, const QSize &shown, qreal screenScale,
                           QString *message);

// Whether two paths name the same existing folder.
bool sameFolder(const QString &one, const QString &other);

} // namespace targets
