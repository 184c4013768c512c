// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_player.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// A minimal 16-bit PCM WAV file, its encoding and data size open to damage.
QByteArray wav(quint16 encoding, quint32 declaredDataBytes, qsizetype presentDataBytes)
{
    QByteArray bytes("RIFF\0\0\0\0WAVEfmt ", 16);
    const auto put16 = [&bytes](quint16 v) { bytes.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto put32 = [&](quint32 v) { put16(quint16(v & 0xFFFF)), put16(quint16(v >> 16)); };
    put32(16);
    put16(encoding);
    put16(1);
    put32(44100);
    put32(88200);
    put16(2);
    put16(16);
    bytes.append("data");
    put32(declaredDataBytes);
    bytes.append(QByteArray(presentDataBytes, '\0'));
    qToLittleEndian<quint32>(quint32(bytes.size() - 8), bytes.data() + 4);
    return bytes;
}

} // namespace

class TestSoundPlayer : public QObject
{
    Q_OBJECT

private slots:
    void unusableFileSilencesOnce_data();
    void unusableFileSilencesOnce();
};

void TestSoundPlayer::unusableFileSilencesOnce_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no such file; "/": a folder of that name
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << QByteArray() << "the file does not exist";
    QTest::newRow("a folder") << QByteArray("/") << "it is a folder, not a file";
    QTest::newRow("empty") << QByteArray("", 0) << "the file is empty";
    QTest::newRow("truncated") << wav(1, 8000, 100) << "its sound data is cut short";
    QTest::newRow("random bytes") << QByteArray("\x8f\x01\xfe\x77 not RIFF at all")
                                  << "it is not a WAV file";
    QTest::newRow("text") << QByteArray("RIFF, or so it says\n") << "it is not a WAV file";
    QTest::newRow("ADPCM encoding")
        << wav(2, 100, 100) << "its encoding is not supported (format 2, 16 bits)";
    QTest::newRow("no sound at all") << wav(1, 0, 0) << "it holds no sound";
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
    player.open();
    for (int pair = 0; pair < 2; ++pair) {
        player.rewind();
        player.play();
    }
    QVERIFY(silenced.wait(5000));
    QTest::qWait(100); // time for a second report, which must not come
    QCOMPARE(silenced.size(), 1);
    QCOMPARE(silenced.first().first().toString(), reason);
}

QTEST_MAIN(TestSoundPlayer)
#include "tst_sound_player.moc"
