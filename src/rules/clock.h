// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <vector>

// A repeating tick at a fixed interval, which a bout starts and stops. Starting one that runs
// leaves it running; stopping one from its own tick means no further tick comes.
class Ticker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual std::chrono::milliseconds interval() const = 0;

signals:
    void ticked();
};

// Where a bout's tickers come from: the system's timers in the game, a clock the tests step.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual Ticker *newTicker(std::chrono::milliseconds interval, QObject *parent) = 0;
};

// The system's timers, precise to the millisecond.
class SystemClock final : public Clock
{
public:
    Ticker *newTicker(std::chrono::milliseconds interval, QObject *parent) override;
};

// The game's own clock, for whoever does not bring one.
Clock &systemClock();

// Time that moves only when told to: advance() fires every running ticker at each moment it is
// due, in order, as the system's timers would have, so a test plays a bout tick by tick.
class SteppedClock final : public Clock
{
public:
    Ticker *newTicker(std::chrono::milliseconds interval, QObject *parent) override;
    void advance(std::chrono::milliseconds span);
    std::chrono::milliseconds now() const { return m_now; }

private:
    class Stepped;
    std::chrono::milliseconds m_now{0};
    std::vector<QPointer<Stepped>> m_tickers;
};
