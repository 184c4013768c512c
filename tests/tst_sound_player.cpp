// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_player.h"

#include "wav_file.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// A short 16-bit mono sound, as a file.
QByteArray playableFile()
{
    wav::Sound sound;
    sound.format = wav::SampleFormat::Signed16;
    sound.channels = 1;
    sound.rate = 44100;
    sound.samples = QByteArray(8000, '\x10');
    return wav::encode(sound);
}

QByteArray withEncoding(QByteArray file, quint16 encoding)
{
    qToLittleEndian(encoding, file.data() + 20);
    return file;
}

QByteArray withDataBytes(QByteArray file, quint32 bytes)
{
    qToLittleEndian(bytes, file.data() + 40);
    return file.left(44 + bytes);
}

// Gives a player what the window gives it: an open, then punches.
void punch(SoundPlayer &player, int times)
{
    player.open();
    for (int i = 0; i < times; ++i) {
        player.rewind();
        player.play();
    }
}

} // namespace

class TestSoundPlayer : public QObject
{
    Q_OBJECT

private slots:
    void unusableFileSilencesOnce_data();
    void unusableFileSilencesOnce();
    void noSoundServerSilencesOnce();
};

void TestSoundPlayer::unusableFileSilencesOnce_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no such file; "/": a folder of that name
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << QByteArray() << "the file does not exist";
    QTest::newRow("a folder") << QByteArray("/") << "it is a folder, not a file";
    QTest::newRow("empty") << QByteArray("", 0) << "the file is empty";
    QTest::newRow("truncated") << playableFile().chopped(100) << "its sound data is cut short";
    QTest::newRow("random bytes") << QByteArray("\x8f\x01\xfe\x77 not RIFF at all")
                                  << "it is not a WAV file";
    QTest::newRow("text") << QByteArray("RIFF, or so it says\n") << "it is not a WAV file";
    QTest::newRow("ADPCM encoding")
        << withEncoding(playableFile(), 2) << "its encoding is not supported (format 2, 16 bits)";
    QTest::newRow("no sound at all") << withDataBytes(playableFile(), 0) << "it holds no sound";
}

void TestSoundPlayer::unusableFileSilencesOnce()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("sound.wav"));
    if (content == "/") {
        QVERIFY(QDir().mkpath(file));
    } else if (!content.isNull()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    SoundThread thread;
    SoundPlayer player(thread, file);
    QSignalSpy silenced(&player, &SoundPlayer::silenced);
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(QStringLiteral("Sound \"%1\" stays silent: %2.").arg(file, reason)));
    punch(player, 2);
    QVERIFY(silenced.wait(5000));
    QTest::qWait(100); // time for a second report, which must not come
    QCOMPARE(silenced.size(), 1);
    QCOMPARE(silenced.first().first().toString(), reason);
}

void TestSoundPlayer::noSoundServerSilencesOnce()
{
    // The game never starts a server of its own, and this one cannot be there.
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pugnaro-test/native");
    const auto restore = qScopeGuard([&previous] {
        if (previous.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", previous);
    });

    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("sound.wav"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(playableFile());
    out.close();

    const QString reason = QStringLiteral("no sound server (Connection refused)");
    SoundThread thread;
    SoundPlayer player(thread, file);
    QSignalSpy silenced(&player, &SoundPlayer::silenced);
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(QStringLiteral("Sound \"%1\" stays silent: %2.").arg(file, reason)));
    punch(player, 50);
    QVERIFY(silenced.wait(5000));
    for (int i = 0; i < 50; ++i) {
        player.rewind();
        player.play();
    }
    QTest::qWait(100); // time for a second report, which must not come
    QCOMPARE(silenced.size(), 1);
    QCOMPARE(silenced.first().first().toString(), reason);
}

QTEST_MAIN(TestSoundPlayer)
#include "tst_sound_player.moc"
