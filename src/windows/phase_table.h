// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bout.h"
#include "main_window.h"

#include <array>

namespace phaseTable {

// What a control is in a phase: hidden, shown, shown and taking input, or all that and holding
// the keyboard focus, so that a player at the keyboard is already on the next thing to press.
enum Look : unsigned
{
    kHidden = 0,
    kShown = 1,
    kLive = kShown | 2,
    kFocused = kLive | 4,
};
inline constexpr unsigned kEnabledBit = 2;
inline constexpr unsigned kFocusBit = 4;

struct Row
{
    const char *control;
    std::array<unsigned, Bout::kPhaseCount> looks; // in the order of Bout::Phase
};

// What each control is in each phase of a bout; a new control is one more row. The window
// applies a column whenever the phase changes.
// clang-format off
inline constexpr Row kRows[] = {
    //                            Aiming    Power     Punching  Result    Healing
    {gameNames::kDistanceButton, {{kFocused, kHidden,  kHidden,  kHidden,  kHidden}}},
    {gameNames::kPowerLabel,     {{kHidden,  kLive,    kLive,    kHidden,  kHidden}}},
    {gameNames::kPowerButton,    {{kHidden,  kFocused, kLive,    kHidden,  kHidden}}},
    {gameNames::kHealingPicture, {{kHidden,  kHidden,  kHidden,  kFocused, kHidden}}},
    {gameNames::kCrySelector,    {{kLive,    kShown,   kShown,   kShown,   kShown}}},
};
// clang-format on
static_assert(int(Bout::Phase::Healing) + 1 == Bout::kPhaseCount, "one column for each phase");

} // namespace phaseTable
