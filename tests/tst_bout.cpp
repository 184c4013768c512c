// SPDX-License-Identifier: GPL-3.0-or-later
#include "bout.h"
#include "clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Phase = Bout::Phase;

class TestBout : public QObject
{
    Q_OBJECT

private slots:
    void warCry_data();
    void warCry();
    void painSum_data();
    void painSum();
    void bands_data();
    void bands();
    void bandsSplitEvenly();
    void resetKeepsSweepAndCounter();
    void powerCounterCycles();

    void steppedClockKeepsTime();
    void sweepBouncesWithTime();
    void wholeBout();
    void movesOutOfTurnCountForNothing();
    void punchBeforeFirstTickCountsNothing();
    void healRestartsMeterNotSweep();
};

void TestBout::warCry_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("cry");

    // A cry already chosen shows whether an index leaves it alone.
    constexpr int kBefore = 7;
    QTest::newRow("Yaah! is 4") << 0 << 4;
    QTest::newRow("Uoaaah! is 6") << 1 << 6;
    QTest::newRow("Yeaaaaaah! is 8") << 2 << 8;
    QTest::newRow("Uoooriaaaaaah! is 10") << 3 << 10;
    QTest::newRow("no entry picked is no cry") << -1 << kBefore;
    QTest::newRow("past the list is no cry") << 4 << kBefore;
}

void TestBout::warCry()
{
    QFETCH(int, index);
    QFETCH(int, cry);
    bout::Values values;
    values.cry = 7;
    bout::chooseCry(values, index);
    QCOMPARE(values.cry, cry);
    QCOMPARE(values.cryIndex, cry == 7 ? -1 : index);
}

void TestBout::painSum_data()
{
    QTest::addColumn<int>("cry");
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("power");
    QTest::addColumn<int>("pain");

    QTest::newRow("the three add up") << 4 << 3 << 10 << 17;
    QTest::newRow("largest sum") << 10 << 10 << 10 << bout::kMaxPain;
    QTest::newRow("smallest sum") << 0 << 0 << 1 << 1;
    QTest::newRow("no cry counts 0") << 0 << 5 << 5 << 10;
}

void TestBout::painSum()
{
    QFETCH(int, cry);
    QFETCH(int, distance);
    QFETCH(int, power);
    QFETCH(int, pain);

    bout::Values values;
    values.cry = cry;
    values.distance = distance;
    values.power = power;
    bout::sumPain(values);
    QCOMPARE(values.pain, pain);
}

void TestBout::bands_data()
{
    QTest::addColumn<int>("pain");
    QTest::addColumn<int>("band");

    // Bands are six wide, and both edges of each are tested, so a limit shifted by one fails a
    // row.
    QTest::newRow("0 is in no band") << 0 << 0;
    QTest::newRow("1 opens band 1") << 1 << 1;
    QTest::newRow("6 closes band 1") << 6 << 1;
    QTest::newRow("7 opens band 2") << 7 << 2;
    QTest::newRow("12 closes band 2") << 12 << 2;
    QTest::newRow("13 opens band 3") << 13 << 3;
    QTest::newRow("18 closes band 3") << 18 << 3;
    QTest::newRow("19 opens band 4") << 19 << 4;
    QTest::newRow("24 closes band 4") << 24 << 4;
    QTest::newRow("25 opens band 5") << 25 << 5;
    QTest::newRow("30 closes band 5") << 30 << 5;
    QTest::newRow("31 is in no band") << 31 << 0;
}

// The game's five bands, each six sums wide.
void TestBout::bands()
{
    if (bout::kPainBands != 5)
        QSKIP("these edges are those of five bands; bandsSplitEvenly covers any number");
    QFETCH(int, pain);
    QFETCH(int, band);
    QCOMPARE(bout::painBand(pain), band);
}

// However many bands the game's files have, every sum falls in one, each band is reached, the
// bands follow the sum upwards and no band is wider than another by more than one sum.
void TestBout::bandsSplitEvenly()
{
    std::vector<int> widths(std::size_t(bout::kPainBands) + 1, 0);
    int previous = 1;
    for (int pain = 1; pain <= bout::kMaxPain; ++pain) {
        const int band = bout::painBand(pain);
        QVERIFY2(band >= previous && band <= bout::kPainBands, qPrintable(QString::number(pain)));
        ++widths[std::size_t(band)];
        previous = band;
    }
    QCOMPARE(bout::painBand(bout::kMaxPain), bout::kPainBands);
    const auto [narrowest, widest] = std::minmax_element(widths.begin() + 1, widths.end());
    QVERIFY(*narrowest >= 1);
    QVERIFY(*widest - *narrowest <= 1);
}

void TestBout::resetKeepsSweepAndCounter()
{
    bout::Values values{7, 3, 8, 2, 9, 20, 9};
    bout::resetAfterPunch(values);
    QCOMPARE(values.power, 0);
    QCOMPARE(values.cry, 0);
    QCOMPARE(values.cryIndex, -1);
    QCOMPARE(values.pain, 0);
    QCOMPARE(values.distance, 0);
    QCOMPARE(values.sweep, 7);
    QCOMPARE(values.counter, 9);
}

void TestBout::powerCounterCycles()
{
    QList<int> seen;
    int counter = 0;
    // Twelve ticks pass 10 and show the counter going back to 1, not 0.
    for (int tick = 0; tick < 12; ++tick)
        seen << (counter = bout::nextPower(counter));
    // The outer parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(seen, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2}));
}

// Tickers fire at each moment they are due, in order; one started or stopped by another's tick
// counts from then on.
void TestBout::steppedClockKeepsTime()
{
    SteppedClock clock;
    QObject owner;
    Ticker *fast = clock.newTicker(30ms, &owner);
    Ticker *slow = clock.newTicker(100ms, &owner);
    QStringList fired;
    connect(fast, &Ticker::ticked, [&] {
        fired << QStringLiteral("fast %1").arg(clock.now().count());
        if (clock.now() == 60ms)
            slow->start();
    });
    connect(slow, &Ticker::ticked, [&] {
        fired << QStringLiteral("slow %1").arg(clock.now().count());
        fast->stop();
    });
    fast->start();
    clock.advance(59ms);
    QCOMPARE(fired, (QStringList{"fast 30"}));
    clock.advance(200ms);
    // slow, started at 60, is due at 160, and stops fast there; its own next tick is past the end.
    QCOMPARE(fired, (QStringList{"fast 30", "fast 60", "fast 90", "fast 120", "fast 150",
                                 "slow 160"}));
    QCOMPARE(clock.now(), 259ms);
    QVERIFY(!fast->isActive());
}

// Up to the top, where the top value shows twice, down to the bottom and up again, a step each
// sweep interval.
void TestBout::sweepBouncesWithTime()
{
    SteppedClock clock;
    Bout bout(clock);
    QSignalSpy shown(&bout, &Bout::distanceChanged);
    clock.advance(std::chrono::milliseconds(bout::kSweepIntervalMs) * 24);
    QList<int> meter;
    for (const QList<QVariant> &signal : shown)
        meter << signal.front().toInt();
    QCOMPARE(meter, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                1, 2, 3}));
    QVERIFY(bout.sweepUpTicker().isActive());
    QVERIFY(!bout.sweepDownTicker().isActive());
    QVERIFY(!bout.powerTicker().isActive());
}

void TestBout::wholeBout()
{
    SteppedClock clock;
    Bout bout(clock);
    QSignalSpy phases(&bout, &Bout::phaseChanged);
    QSignalSpy punched(&bout, &Bout::punched);
    QSignalSpy healed(&bout, &Bout::healed);
    const auto step = std::chrono::milliseconds(bout::kSweepIntervalMs);

    QVERIFY(bout.chooseCry(0)); // Yaah!, 4
    clock.advance(step * 7);
    QCOMPARE(bout.meter(), 7);
    QVERIFY(bout.stopDistance());
    QCOMPARE(bout.phase(), Phase::Power);
    QCOMPARE(bout.values().distance, 7);
    clock.advance(step * 3); // the sweep stands still while the counter runs
    QCOMPARE(bout.meter(), 7);
    QCOMPARE(bout.power(), 3);

    QVERIFY(bout.punch());
    QCOMPARE(bout.phase(), Phase::Punching);
    QCOMPARE(bout.values().pain, 14);
    QCOMPARE(punched.size(), 1);
    QCOMPARE(punched.front().front().toInt(), bout::painBand(14));
    bout.punchShown();
    QCOMPARE(bout.phase(), Phase::Result);
    QCOMPARE(bout.values().pain, 0);
    QCOMPARE(bout.cryIndex(), -1);

    QVERIFY(bout.heal());
    QCOMPARE(healed.size(), 1);
    QCOMPARE(bout.phase(), Phase::Healing);
    bout.healShown();
    QCOMPARE(bout.phase(), Phase::Aiming);
    QVERIFY(bout.sweepUpTicker().isActive());
    QVERIFY(bout.powerTicker().isActive()); // the counter runs on into the next bout

    QList<Phase> seen;
    for (const QList<QVariant> &signal : phases)
        seen << signal.front().value<Phase>();
    QCOMPARE(seen, (QList<Phase>{Phase::Power, Phase::Punching, Phase::Result, Phase::Healing,
                                 Phase::Aiming}));
}

// A move that is not the phase's own changes nothing and signals nothing.
void TestBout::movesOutOfTurnCountForNothing()
{
    SteppedClock clock;
    Bout bout(clock);
    QSignalSpy phases(&bout, &Bout::phaseChanged);
    QVERIFY(!bout.punch());
    QVERIFY(!bout.heal());
    bout.punchShown();
    bout.healShown();
    QCOMPARE(phases.size(), 0);

    QVERIFY(bout.stopDistance());
    QVERIFY(!bout.stopDistance());
    QVERIFY(!bout.chooseCry(3)); // the selector is shut once the distance is stopped
    QCOMPARE(bout.values().cry, 0);
    clock.advance(std::chrono::milliseconds(bout::kPowerIntervalMs));
    QVERIFY(bout.punch());
    QVERIFY(!bout.punch()); // a second punch while its picture is on its way
    QCOMPARE(bout.phase(), Phase::Punching);
    QVERIFY(!bout.heal());
}

void TestBout::punchBeforeFirstTickCountsNothing()
{
    SteppedClock clock;
    Bout bout(clock);
    QVERIFY(bout.stopDistance());
    QCOMPARE(bout.power(), 0);
    QVERIFY(!bout.punch());
    QCOMPARE(bout.phase(), Phase::Power);
}

// Healed, the meter shows 0 at once, but the sweep goes on from where it was stopped.
void TestBout::healRestartsMeterNotSweep()
{
    SteppedClock clock;
    Bout bout(clock);
    const auto step = std::chrono::milliseconds(bout::kSweepIntervalMs);
    clock.advance(step * 4);
    bout.stopDistance();
    clock.advance(step);
    bout.punch();
    bout.punchShown();
    bout.heal();
    QSignalSpy shown(&bout, &Bout::distanceChanged);
    bout.healShown();
    QCOMPARE(bout.meter(), 0);
    clock.advance(step);
    QCOMPARE(bout.meter(), 5);
    QCOMPARE(shown.size(), 2);
}

QTEST_GUILESS_MAIN(TestBout)
#include "tst_bout.moc"
