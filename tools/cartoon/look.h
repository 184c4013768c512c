// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game_files.h"

#include <QtGlobal>

namespace cartoon::detail {

enum class Eye
{
    Open,
    Smug,
    Squeezed,
    Puffy,
    Cross
};
enum class Brows
{
    Smug,
    Worried,
    Pained,
    Dazed
};
enum class Mouth
{
    Grin,
    Wince,
    Ouch,
    Grimace,
    TongueOut
};

// Expression plus damage layers; each band switches on a few more of them.
struct Look
{
    Eye eyeL = Eye::Smug;
    Eye eyeR = Eye::Smug;
    Brows brows = Brows::Smug;
    Mouth mouth = Mouth::Grin;
    qreal swell = 0; // extra cheek width, design pixels
    bool sparkle = false;
    bool sweat = false;
    bool redCheek = false;
    bool stingMarks = false; // the slap is still fresh
    bool blackEyeL = false;
    bool blackEyeR = false;
    bool bruises = false;
    bool missingTooth = false;
    bool bandage = false;
    bool nosebleed = false;
    bool plasters = false;
    bool dizzy = false;
    qreal line = 2.6; // outline width; small renders use thicker lines
};

// The most damaged band: band 0 is the intact target, and each damaged picture of the game has a
// band of its own.
inline constexpr int kLastBand = int(files::kBandPictures.size());

// The look of the target picture of that band, 0 (intact) to kLastBand; a band past either end
// looks as that end does.
Look lookForBand(int band);

} // namespace cartoon::detail
