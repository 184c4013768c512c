// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pain_bands.h"

#include <QObject>

#include <algorithm>
#include <array>

class Clock;
class Ticker;

// The rules of a bout, free of widgets, pictures and files.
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

// The heaviest punch: the loudest cry, the longest run-up and full power.
inline constexpr int kMaxPain =
    std::max_element(kWarCries.begin(), kWarCries.end(),
                     [](const WarCry &a, const WarCry &b) { return a.strength < b.strength; })
        ->strength +
    kMeterMax + kPowerMax;

// How many pain bands, each with a picture of its own: the build's table of the game's files
// gives the number, so that the rules, the art, the target maker and the game agree.
inline constexpr int kPainBands = PUGNARO_PAIN_BANDS;
static_assert(kPainBands >= 1 && kPainBands <= kMaxPain,
              "each pain band needs at least one sum of its own");

// What a bout keeps from one event to the next.
struct Values
{
    int sweep = 0;     // where the distance sweep is; carries over to the next bout
    int distance = 0;  // distance captured from the meter
    int cry = 0;       // strength of the chosen war cry
    int cryIndex = -1; // which of kWarCries that is; -1 for none
    int power = 0;     // power the counter showed when the punch came
    int pain = 0;      // pain of the punch
    int counter = 0;   // the power counter, 0 before its first tick; carries over to the next bout
};

// Sets the cry to kWarCries[index]; an index outside the list leaves it as it was.
void chooseCry(Values &values, int index);

// pain = cry + distance + power.
void sumPain(Values &values);

// The pain band (1 lightest to kPainBands heaviest) a sum falls into, or 0 outside
// 1..kMaxPain. The bands split the sums evenly, the heavier ones taking any remainder last.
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

// The power counter's pace, and the sweep's: slow enough that a practised player can stop the
// meter on the value they aim at.
inline constexpr int kPowerIntervalMs = 100;
inline constexpr int kSweepIntervalMs = 100;

} // namespace bout

// One bout after another: where it stands, the sweeping meter, the cycling counter and the
// punch's result. The window forwards the player's input here and shows what it signals.
class Bout : public QObject
{
    Q_OBJECT
public:
    enum class Phase
    {
        // The meter sweeps, a war cry may be picked, and the distance is stopped.
        Aiming,
        // The power counter runs; the punch comes next.
        Power,
        // The punch has landed; its picture is on its way, and a second punch counts for nothing.
        Punching,
        // The punched target shows; the heal comes next.
        Result,
        // The heal has begun; the intact picture is on its way, and a second heal counts for
        // nothing.
        Healing,
    };
    Q_ENUM(Phase)
    static constexpr int kPhaseCount = 5;

    // Ticks come from clock, which must outlive the bout. The sweep runs from the start.
    explicit Bout(Clock &clock, QObject *parent = nullptr);

    Phase phase() const { return m_phase; }
    const bout::Values &values() const { return m_values; }
    // What the distance meter shows: the sweep, or 0 once healed until the sweep's next step.
    int meter() const { return m_meter; }
    int power() const { return m_values.counter; }
    int cryIndex() const { return m_values.cryIndex; }

    // The timers of a bout, for a window to name.
    Ticker &powerTicker() const { return *m_powerTicker; }
    Ticker &sweepUpTicker() const { return *m_sweepUpTicker; }
    Ticker &sweepDownTicker() const { return *m_sweepDownTicker; }

    // The player's moves. Each counts only in the phase it belongs to, and says whether it did.
    bool chooseCry(int index);   // Aiming
    bool stopDistance();         // Aiming to Power
    bool punch();                // Power to Punching, once the counter shows a power
    bool heal();                 // Result to Healing
    // The pictures of the punch and of the heal have shown.
    void punchShown();           // Punching to Result
    void healShown();            // Healing to Aiming, the meter back at 0

signals:
    void phaseChanged(Bout::Phase phase);
    void distanceChanged(int meter);
    void powerChanged(int power);
    // The punch landed in band, 1 to bout::kPainBands (0 for a sum outside every band).
    void punched(int band);
    // The heal was asked for.
    void healed();

private:
    void setPhase(Phase phase);
    void onSweepUp();
    void onSweepDown();
    void onPowerTick();

    Phase m_phase = Phase::Aiming;
    bout::Values m_values;
    int m_meter = bout::kMeterMin;
    Ticker *m_powerTicker;
    Ticker *m_sweepUpTicker;
    Ticker *m_sweepDownTicker;
};
