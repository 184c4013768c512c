// SPDX-License-Identifier: GPL-3.0-or-later
// Many bouts in a row must not make the game grow.
#include "game_fixture.h"
#include "process_memory.h"

#include <QTest>

namespace {

// Plays whole bouts; false as soon as one of them does not punch and heal with both sounds.
bool playBouts(Game &game, int bouts)
{
    for (int bout = 0; bout < bouts; ++bout) {
        game.sounds.clear(); // the fixture's own log must not grow either
        game.tickSweep(bout % 21);
        game.clickOn(game.distance);
        game.tickPower(1 + bout % 10);
        game.clickOn(game.power);
        game.clickOn(game.healing);
        QCoreApplication::processEvents(); // as the game's event loop does between clicks
        if (game.sounds.size() != 4 || game.phase() != Phase::Aiming)
            return false;
    }
    return true;
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void tenThousandBoutsKeepMemoryFlat();
};

void TestSoak::tenThousandBoutsKeepMemoryFlat()
{
    Game game;
    QVERIFY(playBouts(game, 200)); // every picture and code path warmed up
    const qint64 peakBefore = peakMemoryKb();
    const qint64 residentBefore = processMemoryKb("VmRSS");
    constexpr int kBouts = 10000;
    QVERIFY(playBouts(game, kBouts));
    const qint64 peakAfter = peakMemoryKb();
    const qint64 residentAfter = processMemoryKb("VmRSS");
    qInfo("%d bouts: peak memory %lld kB before, %lld kB after (resident %lld kB, then %lld kB)",
          kBouts, peakBefore, peakAfter, residentBefore, residentAfter);
    QVERIFY(game.failures.isEmpty());
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("Freed memory waits in the sanitizer's quarantine; its leak check stands in here.");
#endif
    QVERIFY2(peakAfter - peakBefore < 1024, "the game grew by a megabyte or more");
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
