// SPDX-License-Identifier: GPL-3.0-or-later
#include "look.h"

namespace cartoon::detail {

// Turns a damage band into a look by piling up changes. Each threshold the band reaches is applied
// in rising order, so later blocks overwrite earlier ones: band 3 passes through Wince and Ouch
// before it ends on Grimace. Band 4 also takes away sweat and sting marks. Zero or less gives the
// intact look, and above 5 nothing more changes.
Look lookForBand(int band)
{
    Look look;
    if (band <= 0) {
        look.sparkle = true;
        return look;
    }
    look.eyeL = Eye::Open;
    look.eyeR = Eye::Squeezed;
    look.brows = Brows::Worried;
    look.mouth = Mouth::Wince;
    look.sweat = true;
    look.redCheek = true;
    look.stingMarks = true;
    if (band >= 2) {
        look.blackEyeL = true;
        look.eyeL = Eye::Puffy;
        look.mouth = Mouth::Ouch;
    }
    if (band >= 3) {
        look.swell = 12;
        look.bruises = true;
        look.missingTooth = true;
        look.brows = Brows::Pained;
        look.mouth = Mouth::Grimace;
    }
    if (band >= 4) {
        look.blackEyeR = true;
        look.eyeR = Eye::Puffy;
        look.bandage = true;
        look.nosebleed = true;
        look.sweat = false;
        look.stingMarks = false;
    }
    if (band >= 5) {
        look.eyeL = look.eyeR = Eye::Cross;
        look.brows = Brows::Dazed;
        look.mouth = Mouth::TongueOut;
        look.plasters = true;
        look.dizzy = true;
    }
    return look;
}

} // namespace cartoon::detail
