// Checks the pictures and sounds the build generated, as the game will read them.
#include "game_files.h"
#include "wav_file.h"

#include <QFile>
#include <QImageReader>
#include <QTest>
#include <QtEndian>

#include <cmath>

class TestGameData : public QObject
{
    Q_OBJECT

private slots:
    void pictures_data();
    void pictures();
    void sounds_data();
    void sounds();
};

void TestGameData::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("intact target") << QString::fromLatin1(files::kIntactPicture);
    for (const char *band : files::kBandPictures)
        QTest::newRow(band) << QString::fromLatin1(band);
}

void TestGameData::pictures()
{
    QFETCH(QString, path);
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage picture = reader.read();
    QVERIFY2(!picture.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(picture.size(), QSize(250, 341));
}

void TestGameData::sounds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("shortest"); // seconds of sound before the silent tail
    QTest::addColumn<double>("longest");
    QTest::newRow("punch") << QString::fromLatin1(files::kPunchSound) << 0.2 << 0.4;
    QTest::newRow("healing chime") << QString::fromLatin1(files::kHealingSound) << 0.45 << 0.75;
}

void TestGameData::sounds()
{
    QFETCH(QString, path);
    QFETCH(double, shortest);
    QFETCH(double, longest);

    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    QString reason;
    const std::optional<wav::Sound> wav = wav::decode(file.readAll(), &reason);
    QVERIFY2(wav, qPrintable(reason));
    QCOMPARE(wav->format, wav::SampleFormat::Signed16);
    QCOMPARE(wav->channels, 1);
    QCOMPARE(wav->rate, 44100);

    // Audible, without clipping.
    const qsizetype frames = wav->frames();
    qsizetype lastLoud = -1;
    int peak = 0;
    for (qsizetype i = 0; i < frames; ++i) {
        const int level =
            std::abs(int(qFromLittleEndian<qint16>(wav->samples.constData() + 2 * i)));
        peak = std::max(peak, level);
        if (level > 32) // about -60 dBFS
            lastLoud = i;
    }
    QVERIFY(peak > 16000);
    QVERIFY(peak < 32767);

    const double sounding = double(lastLoud + 1) / wav->rate;
    const double tail = double(frames - lastLoud - 1) / wav->rate;
    QVERIFY2(sounding >= shortest && sounding <= longest, qPrintable(QString::number(sounding)));
    // A player's last buffer may be cut short; the silence keeps the sound itself whole.
    QVERIFY2(tail >= 0.2, qPrintable(QString::number(tail)));
}

QTEST_APPLESS_MAIN(TestGameData)
#include "tst_game_data.moc"
