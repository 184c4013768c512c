// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

// The data the game reads from its working folder at run time, so that a player can swap the
// pictures for their own. Shared with the art tool that generates the defaults.
namespace files {

inline constexpr char kPictureFolder[] = "imm";
inline constexpr char kSoundFolder[] = "wav";

inline constexpr char kIntactPicture[] = "imm/Zalto.jpg";
inline constexpr std::array<const char *, 5> kBandPictures{
    "imm/imm1.jpg", "imm/imm2.jpg", "imm/imm3.jpg", "imm/imm4.jpg", "imm/imm5.jpg",
};

inline constexpr char kPunchSound[] = "wav/cricca.wav";
inline constexpr char kHealingSound[] = "wav/Notify.wav";

// Built into the program as resources.
inline constexpr char kBuiltInPortrait[] = ":/pictures/portrait.jpg";
inline constexpr char kBuiltInHealing[] = ":/pictures/healing.jpg";
inline constexpr char kBuiltInFarewell[] = ":/pictures/farewell.jpg";

} // namespace files
