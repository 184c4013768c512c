#include "sound_player.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSoundPlayer : public QObject
{
    Q_OBJECT

private slots:
    void unusableFileSilencesOnce_data();
    void unusableFileSilencesOnce();
    void commandsAreTakenInOrder();
    void unknownCommandIsRefused();
};

void TestSoundPlayer::unusableFileSilencesOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << "nowhere/missing.wav"
                                  << "file not found";
    QTest::newRow("folder in place of a file") << "."
                                               << "it is not a file";
}

void TestSoundPlayer::unusableFileSilencesOnce()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);

    SoundThread thread;
    SoundPlayer player(thread, file);
    QSignalSpy silenced(&player, &SoundPlayer::silenced);
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(QStringLiteral("Sound \"%1\" stays silent: %2.").arg(file, reason)));
    for (const char *command : {"open", "prev", "play", "prev", "play"})
        player.command(QString::fromLatin1(command));
    QVERIFY(silenced.wait(5000));
    QTest::qWait(100); // time for a second report, which must not come
    QCOMPARE(silenced.size(), 1);
    QCOMPARE(silenced.first().first().toString(), reason);
}

void TestSoundPlayer::commandsAreTakenInOrder()
{
    SoundThread thread;
    SoundPlayer player(thread, QStringLiteral("wav/cricca.wav"));
    QSignalSpy commanded(&player, &SoundPlayer::commanded);
    const QStringList commands{"open", "prev", "play", "prev", "play"};
    for (const QString &command : commands)
        player.command(command);
    QStringList taken;
    for (const QList<QVariant> &arguments : commanded)
        taken << arguments.first().toString();
    QCOMPARE(taken, commands);
}

void TestSoundPlayer::unknownCommandIsRefused()
{
    SoundThread thread;
    SoundPlayer player(thread, QStringLiteral("wav/cricca.wav"));
    QTest::ignoreMessage(QtWarningMsg, "Sound \"wav/cricca.wav\": unknown command \"stop\".");
    player.command(QStringLiteral("stop"));
}

QTEST_MAIN(TestSoundPlayer)
#include "tst_sound_player.moc"
