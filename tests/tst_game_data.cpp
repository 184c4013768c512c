// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the pictures, sounds and icons the build generated, as the game will read them.
#include "game_files.h"
#include "wav_file.h"

#include <QFile>
#include <QFileInfo>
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
    void builtInPictures_data();
    void builtInPictures();
    void icons_data();
    void icons();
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

void TestGameData::builtInPictures_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sharpFile");
    QTest::addColumn<QSize>("size");
    // The sizes the windows' boxes have, which the window tests hold them to.
    const auto row = [](const char *name, const files::BuiltInFiles &names) {
        QTest::newRow(name) << QString::fromLatin1(names.resource)
                            << QString::fromLatin1(names.file)
                            << QString::fromLatin1(names.sharpFile)
                            << QSize(names.width, names.height);
    };
    row("portrait", files::kBuiltInPortraitFiles);
    row("healing", files::kBuiltInHealingFiles);
    row("farewell", files::kBuiltInFarewellFiles);
}

void TestGameData::builtInPictures()
{
    QFETCH(QString, resource);
    QFETCH(QString, file);
    QFETCH(QString, sharpFile);
    QFETCH(QSize, size);

    QImageReader reader(file);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), size);
    // The game asks for it by its resource path, so the file must be built in under that name.
    QImageReader builtIn(resource);
    QCOMPARE(builtIn.format(), QByteArray("jpeg"));
    QCOMPARE(builtIn.size(), size);
    QImageReader sharp(sharpFile);
    QCOMPARE(sharp.format(), QByteArray("jpeg"));
    QCOMPARE(sharp.size(), size * files::kSharpScale);
    // Qt only takes the twin for a sharper screen when its name says the scale.
    QCOMPARE(QFileInfo(sharpFile).completeBaseName(),
             QFileInfo(file).completeBaseName() + QStringLiteral("@%1x").arg(files::kSharpScale));
}

void TestGameData::icons_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");
    for (const files::Icon &icon : files::kIcons)
        QTest::newRow(icon.file) << QString::fromLatin1(icon.file) << icon.size;
}

void TestGameData::icons()
{
    QFETCH(QString, file);
    QFETCH(int, size);
    QImageReader reader(file);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage icon = reader.read();
    QVERIFY2(!icon.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
}

QTEST_APPLESS_MAIN(TestGameData)
#include "tst_game_data.moc"
