/*
 * The rules of a punch as plain functions on values the caller owns: a cry, barr and punch add up
 * to dolore, whose band picks a picture, and resetAfterPunch() clears all four. The sweep
 * functions move a meter one step a call and report when to turn.
 */
#include "bout.h"

#include "game_files.h"

namespace bout {

// A text that matches no cry leaves the earlier choice standing.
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
    values.dolore = values.cry + values.barr + values.punch;
}

// A sum of 13 falls in the third band and gives 3; 0 or anything above 30 gives 0, for which
// bandPicture() returns an empty string.
int painBand(int dolore)
{
    struct Band
    {
        int lowest;
        int highest;
    };
    static constexpr std::array<Band, 5> kBands{{{1, 6}, {7, 12}, {13, 18}, {19, 24}, {25, 30}}};
    for (std::size_t i = 0; i < kBands.size(); ++i) {
        if (dolore >= kBands[i].lowest && dolore <= kBands[i].highest)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

QString bandPicture(int dolore)
{
    const int band = painBand(dolore);
    return band == 0 ? QString() : QString::fromLatin1(files::kBandPictures[band - 1]);
}

void resetAfterPunch(Values &values)
{
    values.punch = 0;
    values.cry = 0;
    values.dolore = 0;
    values.barr = 0;
}

int nextPower(int k)
{
    return k >= kPowerMax ? 1 : k + 1;
}

// Turns one call after reaching kMeterMax, so the top value is held for two steps.
bool sweepUp(int &c)
{
    ++c;
    const bool turns = c > kMeterMax;
    if (turns)
        c = kMeterMax;
    return turns;
}

// Turns on arriving at kMeterMin, without a clamp there: the caller must stop descending on true.
bool sweepDown(int &c)
{
    if (c > kMeterMax)
        c = kMeterMax;
    --c;
    return c <= kMeterMin;
}

} // namespace bout
