// Many bouts in a row must not make the game grow.
#include "game_fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// A figure of this process from /proc/self/status, in kB.
qint64 memoryKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QString::fromLatin1(field) + QStringLiteral(":\\s*(\\d+) kB"));
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// Plays whole bouts; false as soon as one of them does not punch and heal.
bool playBouts(Game &game, int bouts)
{
    for (int bout = 0; bout < bouts; ++bout) {
        game.tickSweep(bout % 21);
        game.clickOn(game.distance);
        game.tickPower(1 + bout % 10);
        game.clickOn(game.power);
        game.clickOn(game.healing);
        QCoreApplication::processEvents(); // as the game's event loop does between clicks
        if (game.phase() != Phase::Aiming)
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
    const qint64 peakBefore = memoryKb("VmHWM");
    const qint64 residentBefore = memoryKb("VmRSS");
    constexpr int kBouts = 10000;
    QVERIFY(playBouts(game, kBouts));
    const qint64 peakAfter = memoryKb("VmHWM");
    const qint64 residentAfter = memoryKb("VmRSS");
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
