// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock.h"

#include <QTimer>

#include <algorithm>

namespace {

// Makes repeating tickers for two clocks, one driven by Qt timers and one by hand. A system ticker
// passes its QTimer's timeout on as ticked(), so it needs a running event loop. A stepped ticker
// only remembers when it is due; SteppedClock::advance() looks through the tickers it has made,
// moves the shared time to the earliest due moment and fires that one, until none is due within
// the span.
class TimerTicker final : public Ticker
{
public:
    TimerTicker(std::chrono::milliseconds interval, QObject *parent) : Ticker(parent)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(interval);
        connect(&m_timer, &QTimer::timeout, this, &Ticker::ticked);
    }
    void start() override
    {
        // QTimer::start() on a running timer would restart its interval and put off the next tick.
        if (!m_timer.isActive())
            m_timer.start();
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    std::chrono::milliseconds interval() const override { return m_timer.intervalAsDuration(); }

private:
    QTimer m_timer;
};

} // namespace

Ticker *SystemClock::newTicker(std::chrono::milliseconds interval, QObject *parent)
{
    return new TimerTicker(interval, parent);
}

Clock &systemClock()
{
    static SystemClock clock;
    return clock;
}

class SteppedClock::Stepped final : public Ticker
{
public:
    Stepped(const SteppedClock &clock, std::chrono::milliseconds interval, QObject *parent)
        : Ticker(parent), m_clock(clock), m_interval(interval)
    {
    }
    void start() override
    {
        if (!m_active)
            m_due = m_clock.now() + m_interval;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    std::chrono::milliseconds interval() const override { return m_interval; }

    std::chrono::milliseconds due() const { return m_due; }
    void fire()
    {
        // Moved on before the signal, so a slot that stops and restarts the ticker keeps the due
        // time start() sets: at 100 with interval 100 that is 200, where adding afterwards would
        // give 300.
        m_due += m_interval;
        emit ticked();
    }

private:
    const SteppedClock &m_clock;
    std::chrono::milliseconds m_interval;
    std::chrono::milliseconds m_due{0};
    bool m_active = false;
};

Ticker *SteppedClock::newTicker(std::chrono::milliseconds interval, QObject *parent)
{
    // At least 1 ms: with a zero interval fire() would leave the due time where it is and
    // advance() would never end.
    auto *ticker = new Stepped(*this, std::max(interval, std::chrono::milliseconds(1)), parent);
    m_tickers.emplace_back(ticker);
    return ticker;
}

void SteppedClock::advance(std::chrono::milliseconds span)
{
    const std::chrono::milliseconds end = m_now + span;
    for (;;) {
        // The running ticker due first; on a tie, the one made first, as timers of one thread go.
        Stepped *next = nullptr;
        for (const QPointer<Stepped> &ticker : m_tickers)
            if (ticker && ticker->isActive() && ticker->due() <= end &&
                (!next || ticker->due() < next->due()))
                next = ticker;
        if (!next)
            break;
        // Set before firing, so slots read the tick's own moment from now() and a ticker they
        // start counts from it.
        m_now = next->due();
        next->fire(); // which may start or stop any ticker, this one too
    }
    // Covers the rest of the span: from 0, advance(250) with a 100 ms ticker started at 0 fires at
    // 100 and 200, then stops at 250 with 300 due next.
    m_now = end;
}

#include "moc_clock.cpp"
