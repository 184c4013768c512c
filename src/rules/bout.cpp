// SPDX-License-Identifier: GPL-3.0-or-later
#include "bout.h"

#include "clock.h"

#include <utility>

namespace bout {

// Free functions do the arithmetic of a bout on plain values, and Bout wraps them in a phase,
// three tickers and signals. Each player's move checks m_phase first and returns false out of
// turn, so play runs Aiming, Power, Punching, Result, Healing and back to Aiming. Punching and
// Healing last until a caller reports the picture through punchShown() or healShown().
void chooseCry(Values &values, int index)
{
    if (index < 0 || index >= int(kWarCries.size()))
        return;
    values.cryIndex = index;
    values.cry = kWarCries[std::size_t(index)].strength;
}

void sumPain(Values &values)
{
    values.pain = values.cry + values.distance + values.power;
}

int painBand(int pain)
{
    if (pain < 1 || pain > kMaxPain)
        return 0;
    // Rounds up, so that a pain of 1 lands in band 1 and kMaxPain in the last. With four bands and
    // a maximum of 30, 7 gives 57 / 30 = 1 and 8 gives 61 / 30 = 2.
    return (pain * kPainBands + kMaxPain - 1) / kMaxPain;
}

void resetAfterPunch(Values &values)
{
    values.power = 0;
    values.cry = 0;
    values.cryIndex = -1;
    values.pain = 0;
    values.distance = 0;
}

int nextPower(int counter)
{
    return counter >= kPowerMax ? 1 : counter + 1;
}

bool sweepUp(int &sweep)
{
    ++sweep;
    // The turn comes one step past the top: 9 becomes 10 and goes on, then 10 becomes 11, is cut
    // back to 10 and turns.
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
    return sweep <= kMeterMin;
}

} // namespace bout

Bout::Bout(Clock &clock, QObject *parent)
    : QObject(parent),
      m_powerTicker(clock.newTicker(std::chrono::milliseconds(bout::kPowerIntervalMs), this)),
      m_sweepUpTicker(clock.newTicker(std::chrono::milliseconds(bout::kSweepIntervalMs), this)),
      m_sweepDownTicker(clock.newTicker(std::chrono::milliseconds(bout::kSweepIntervalMs), this))
{
    connect(m_powerTicker, &Ticker::ticked, this, &Bout::onPowerTick);
    connect(m_sweepUpTicker, &Ticker::ticked, this, &Bout::onSweepUp);
    connect(m_sweepDownTicker, &Ticker::ticked, this, &Bout::onSweepDown);
    m_sweepUpTicker->start();
}

bool Bout::chooseCry(int index)
{
    if (m_phase != Phase::Aiming)
        return false;
    bout::chooseCry(m_values, index);
    return true;
}

bool Bout::stopDistance()
{
    if (m_phase != Phase::Aiming)
        return false;
    m_values.distance = m_meter;
    // Either sweep ticker may be the one running, so both are stopped.
    m_sweepUpTicker->stop();
    m_sweepDownTicker->stop();
    // It runs on from here, through every later bout.
    m_powerTicker->start();
    setPhase(Phase::Power);
    return true;
}

bool Bout::punch()
{
    // Before the counter's first tick it shows no power, and the press counts for nothing.
    if (m_phase != Phase::Power || m_values.counter == 0)
        return false;
    // A copy, since the counter ticks on after the punch.
    m_values.power = m_values.counter;
    bout::sumPain(m_values);
    const int band = bout::painBand(m_values.pain);
    setPhase(Phase::Punching);
    emit punched(band);
    return true;
}

void Bout::punchShown()
{
    if (m_phase != Phase::Punching)
        return;
    // Cleared before the phase changes, so that slots on phaseChanged already see the zeroed
    // values.
    bout::resetAfterPunch(m_values);
    setPhase(Phase::Result);
}

bool Bout::heal()
{
    if (m_phase != Phase::Result)
        return false;
    setPhase(Phase::Healing);
    emit healed();
    return true;
}

void Bout::healShown()
{
    if (m_phase != Phase::Healing)
        return;
    // The meter starts again from 0 while the sweep goes on from where it stopped.
    m_meter = bout::kMeterMin;
    emit distanceChanged(m_meter);
    // The sweep resumes upwards even if it was stopped on its way down: halted at 4 while falling,
    // it shows 5 next.
    m_sweepUpTicker->start();
    setPhase(Phase::Aiming);
}

void Bout::setPhase(Phase phase)
{
    // The new phase is stored before the signal, so a slot that calls phase() gets the new one.
    if (std::exchange(m_phase, phase) != phase)
        emit phaseChanged(phase);
}

void Bout::onSweepUp()
{
    if (bout::sweepUp(m_values.sweep)) {
        m_sweepUpTicker->stop();
        m_sweepDownTicker->start();
    }
    m_meter = m_values.sweep;
    emit distanceChanged(m_meter);
}

void Bout::onSweepDown()
{
    const bool atBottom = bout::sweepDown(m_values.sweep);
    m_meter = m_values.sweep;
    emit distanceChanged(m_meter);
    if (atBottom) {
        m_sweepDownTicker->stop();
        m_sweepUpTicker->start();
    }
}

void Bout::onPowerTick()
{
    m_values.counter = bout::nextPower(m_values.counter);
    emit powerChanged(m_values.counter);
}

#include "moc_bout.cpp"
