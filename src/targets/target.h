// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game_files.h"

#include <QString>

#include <array>

namespace targets {

inline constexpr int kPainPictures = int(files::kBandPictures.size());

// The target the game punches: its folder and every file of it, as absolute paths, and the name
// its key file gives it. A window is handed one and never looks at the working folder.
struct Target
{
    QString folder;
    QString name; // as shown; empty for a target of the game's own kind, without a key file
    QString intactPicture;
    QString sharpIntactPicture; // its twin at twice the size, for a scaled screen
    std::array<QString, kPainPictures> painPictures;      // band 1 to kPainPictures
    std::array<QString, kPainPictures> sharpPainPictures; // their twins
    QString punchSound;
    QString healingSound;

    // The target in folder, relative paths taken from the working folder now. Reads the key file
    // and nothing else: whether the pictures can be read is for whoever shows them.
    static Target inFolder(const QString &folder);

    // The picture of a pain band (1 lightest), or its twin; empty for a band outside them.
    QString painPicture(int band, bool sharp = false) const;
};

} // namespace targets
