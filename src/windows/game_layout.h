// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "twips.h"

#include <array>

// The game window's layout, in twips from the top-left corner of the client area, and the texts
// of its controls.
namespace gameLayout {

constexpr int kClientWidth = 7125;
constexpr int kClientHeight = 6750;

constexpr twips::Box kHealingPicture{5160, 5160, 1575, 1455};
constexpr twips::Box kDistanceButton{5040, 5520, 1815, 1095};
constexpr twips::Box kCrySelector{840, 6120, 2175, 315};
constexpr twips::Box kPowerButton{5040, 5640, 1695, 975};
constexpr twips::Box kTargetPicture{360, 480, 3735, 5175};
constexpr twips::Box kMeter{5280, 840, 255, 3855};
constexpr twips::Box kPowerLabel{5280, 5280, 1215, 375};

// The caption over the target, for the game's own singer; a player's target widens it, centred
// over the picture.
constexpr twips::Caption kCaption{"Label8", "PUNCH HIM!", {1560, 120, 1215, 255}};

// The labels that never change.
constexpr std::array<twips::Caption, 6> kFixedLabels{{
    {"Label6", "War Cry", {1440, 5880, 735, 255}},
    {"Label5", "40 Mt.", {6120, 4560, 495, 255}},
    {"Label4", "30 Mt.", {6120, 3600, 495, 255}},
    {"Label3", "20 Mt.", {6120, 2640, 495, 255}},
    {"Label2", "10 Mt.", {6120, 1680, 495, 255}},
    {"Label1", "0 Mt.", {6120, 720, 495, 255}},
}};

// The ticks of the scale beside the meter.
constexpr std::array<twips::Segment, 5> kScaleTicks{{
    {5640, 3720, 5760, 3720},
    {5640, 1800, 5760, 1800},
    {5640, 2760, 6000, 2760},
    {5640, 4680, 6000, 4680},
    {5640, 840, 6000, 840},
}};

constexpr double kPowerFontPoints = 24;
constexpr double kPowerLabelFontPoints = 13.5;

// The scale beside the meter runs from 0 to 40 Mt. over its eleven values.
constexpr int kMetresPerMeterStep = 4;
constexpr char kMetres[] = "Mt.";

constexpr char kDistanceCaption[] =
    "Select your War Cry and Running distance, and then click HERE!";
constexpr char kPowerCaption[] = "POWER";

} // namespace gameLayout
