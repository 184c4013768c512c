// SPDX-License-Identifier: GPL-3.0-or-later
#include "bout.h"

namespace bout {

// Works out a punch as plain arithmetic on state the caller holds. Cry, distance and power must be
// set before sumPain adds them, and painBand needs that sum before resetAfterPunch zeroes it.
void chooseCry(Values &values, const QString &selectorText)
{
    for (const WarCry &warCry : kWarCries) {
        if (selectorText == QLatin1String(warCry.text)) {
            values.cry = warCry.strength;
            return;
        }
    }
}

std::optional<int> powerFromCaption(const QString &caption)
{
    bool isNumber = false;
    const int power = caption.toInt(&isNumber, 10);
    if (!isNumber || power < 1 || power > kPowerMax)
        return std::nullopt;
    return power;
}

void sumPain(Values &values)
{
    values.pain = values.cry + values.distance + values.power;
}

int painBand(int pain)
{
    struct Band
    {
        int lowest;
        int highest;
    };
    // The bands meet without gaps, so 18 gives 3 and 19 gives 4; three parts of 10 reach the last
    // limit, 30.
    static constexpr std::array<Band, 5> kBands{{{1, 6}, {7, 12}, {13, 18}, {19, 24}, {25, 30}}};
    for (std::size_t i = 0; i < kBands.size(); ++i) {
        if (pain >= kBands[i].lowest && pain <= kBands[i].highest)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

void resetAfterPunch(Values &values)
{
    values.power = 0;
    values.cry = 0;
    values.pain = 0;
    values.distance = 0;
}

int nextPower(int counter)
{
    // A counter starting at 0 gives 1 first, so 0 is never returned from there.
    return counter >= kPowerMax ? 1 : counter + 1;
}

bool sweepUp(int &sweep)
{
    ++sweep;
    // From 9 the step gives 10 and false; the next overshoots to 11, is set back to 10 and returns
    // true.
    const bool turns = sweep > kMeterMax;
    if (turns)
        sweep = kMeterMax;
    return turns;
}

bool sweepDown(int &sweep)
{
    if (sweep > kMeterMax)
        sweep = kMeterMax;
    --sweep;
    // Unlike the top, the bottom turns on arrival: 1 becomes 0 and returns true at once.
    return sweep <= kMeterMin;
}

} // namespace bout
