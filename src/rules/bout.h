// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <optional>

// The rules of a bout, free of widgets, timers and files.
namespace bout {

inline constexpr int kMeterMin = 0;
inline constexpr int kMeterMax = 10;
inline constexpr int kPowerMax = 10;

inline constexpr char kStartingCry[] = "Take This!";

struct WarCry
{
    const char *text;
    int strength;
};

// In the order the selector lists them.
inline constexpr std::array<WarCry, 4> kWarCries{{
    {"Yaah!", 4},
    {"Uoaaah!", 6},
    {"Yeaaaaaah!", 8},
    {"Uoooriaaaaaah!", 10},
}};

// What the game window keeps from one event to the next.
struct Values
{
    int sweep = 0;    // where the distance sweep is; carries over to the next bout
    int distance = 0; // distance captured from the meter
    int cry = 0;      // strength of the chosen war cry
    int power = 0;    // power read from the power button
    int pain = 0;     // pain of the punch
    int counter = 0;  // the power counter; carries over to the next bout
};

// Sets cry when the text is one of the war cries; any other text leaves it as it was.
void chooseCry(Values &values, const QString &selectorText);

// The power a caption stands for, or nothing when it shows no power (an empty caption
// before the counter's first tick).
std::optional<int> powerFromCaption(const QString &caption);

// pain = cry + distance + power.
void sumPain(Values &values);

// The pain band (1 lightest to 5 heaviest) a sum falls into, or 0 outside 1..30.
int painBand(int pain);

// Zeroes power, cry, pain and distance; sweep and counter carry over to the next bout.
void resetAfterPunch(Values &values);

// One step of the power counter: 1, 2, ... 10, then 1 again.
int nextPower(int counter);

// One upward step of the distance sweep. True when it has reached the top, where the sweep turns
// downwards; the top value then shows twice, once on the way up and once on the turn.
bool sweepUp(int &sweep);

// One downward step of the distance sweep. True when it has reached the bottom, where the sweep
// turns upwards.
bool sweepDown(int &sweep);

} // namespace bout
