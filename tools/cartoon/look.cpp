// SPDX-License-Identifier: GPL-3.0-or-later
#include "look.h"

#include <algorithm>
#include <iterator>

namespace cartoon::detail {

namespace {

// What each band adds to the look of the band before it, the first from the intact look: one
// step for each band, so each damaged picture is drawn differently.
using Step = void (*)(Look &);
constexpr Step kBandSteps[] = {
    [](Look &look) { // the slap
        look.eyeL = Eye::Open;
        look.eyeR = Eye::Squeezed;
        look.brows = Brows::Worried;
        look.mouth = Mouth::Wince;
        look.sweat = true;
        look.redCheek = true;
        look.stingMarks = true;
    },
    [](Look &look) { // a black eye
        look.blackEyeL = true;
        look.eyeL = Eye::Puffy;
        look.mouth = Mouth::Ouch;
    },
    [](Look &look) { // swollen and bruised, a tooth gone
        look.swell = 12;
        look.bruises = true;
        look.missingTooth = true;
        look.brows = Brows::Pained;
        look.mouth = Mouth::Grimace;
    },
    [](Look &look) { // both eyes black, bandaged, a nosebleed
        look.blackEyeR = true;
        look.eyeR = Eye::Puffy;
        look.bandage = true;
        look.nosebleed = true;
        look.sweat = false;
        look.stingMarks = false;
    },
    [](Look &look) { // knocked out
        look.eyeL = look.eyeR = Eye::Cross;
        look.brows = Brows::Dazed;
        look.mouth = Mouth::TongueOut;
        look.plasters = true;
        look.dizzy = true;
    },
};
static_assert(std::size(kBandSteps) == files::kBandPictures.size(),
              "one look for each pain band in cmake/game_files.cmake");

} // namespace

Look lookForBand(int band)
{
    Look look;
    if (band <= 0) {
        look.sparkle = true;
        return look;
    }
    for (int step = 0; step < std::min(band, kLastBand); ++step)
        kBandSteps[step](look);
    return look;
}

} // namespace cartoon::detail
