// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

// The player's targets, made from photos by pugnaro-target: where they live and which there are,
// for the game's menu and the tool alike.
namespace targets {

// A target's menu entry is named "Punch NAME".
inline constexpr char kEntryNamePrefix[] = "Punch ";

struct ListedTarget
{
    QString folderName; // its folder's name under the targets folder
    QString name;       // as the player typed it (key file), else the menu entry's, else folderName
    QString folder;     // absolute path
    QString problem;    // empty when the game can play it; else why not, in a player's words
                        // (e.g. "its folder is missing", "its folder cannot be read")
};

// The player's data folder: $XDG_DATA_HOME, or ~/.local/share
// (QStandardPaths::GenericDataLocation).
QString dataHome();
// dataHome/pugnaro/targets
QString targetsFolder(const QString &dataHome);
// dataHome/applications/APPID.target.FOLDERNAME.desktop  (APPID passed in, the lib has no define)
QString desktopEntry(const QString &dataHome, const QString &appId, const QString &folderName);
// Every target, sorted by name (case-insensitively): each folder that is a target (holds the key
// file, or has its menu entry), and each menu entry of ours whose folder is missing (listed with
// a problem). Reads nothing but the targets folder and those entries.
std::vector<ListedTarget> listTargets(const QString &dataHome, const QString &appId);

} // namespace targets
