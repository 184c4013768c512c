// SPDX-License-Identifier: GPL-3.0-or-later
// The target's pictures on a screen of display scale 2, where each may have a sharper twin at
// twice the size beside it. The suite runs once at each scale (see tests/CMakeLists.txt).
#include "game_files.h"
#include "game_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

namespace {

enum class Twin
{
    None,   // no twin at all
    Good,   // a twin of the picture's own colour at twice its size
    Broken, // bytes that are no picture
    Stale,  // a good twin an hour older than its picture: a player swapped the picture since
};

// The pictures the test looks at: the intact target and the band of its punch.
constexpr int kBandPunched = 3; // 4 for "Yaah!" + 7 sweep ticks + 3 power ticks = 14
const char *const kPictures[][2] = {
    {files::kIntactPicture, files::kSharpIntactPicture},
    {files::kBandPictures[kBandPunched - 1], files::kSharpBandPictures[kBandPunched - 1]},
};

void writeTwins(GameFolder &folder, Twin twin)
{
    const QDir here(folder.path());
    for (const auto &[plain, sharp] : kPictures) {
        const QString sharpName = QString::fromLatin1(sharp);
        if (twin == Twin::Broken)
            folder.write(sharpName, "no picture at all");
        if (twin != Twin::Good && twin != Twin::Stale)
            continue;
        // Its colour from the plain picture's, so that the band shown still tells which it is.
        const QImage shown(here.filePath(QString::fromLatin1(plain)));
        QImage picture(shown.size() * files::kSharpScale, QImage::Format_RGB32);
        picture.fill(shown.pixelColor(shown.width() / 2, shown.height() / 2));
        QVERIFY(picture.save(here.filePath(sharpName), "JPEG"));
        if (twin == Twin::Stale) {
            QFile file(here.filePath(sharpName));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
        }
    }
}

} // namespace

class TestSharpPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twins_data();
    void twins();
};

void TestSharpPictures::initTestCase()
{
    // The scale the suite was started for is the one the screen has.
    QCOMPARE(qApp->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
}

void TestSharpPictures::twins_data()
{
    QTest::addColumn<int>("twin");
    QTest::addColumn<bool>("sharpWhereScaled");
    QTest::newRow("a twin at twice the size shows on a scaled screen") << int(Twin::Good) << true;
    QTest::newRow("without a twin the plain picture shows") << int(Twin::None) << false;
    QTest::newRow("a twin that cannot be read leaves the plain picture")
        << int(Twin::Broken) << false;
    QTest::newRow("a twin older than its picture is passed over") << int(Twin::Stale) << false;
}

void TestSharpPictures::twins()
{
    QFETCH(int, twin);
    QFETCH(bool, sharpWhereScaled);
    const int pixelsPerPixel =
        sharpWhereScaled && qApp->devicePixelRatio() > 1 ? files::kSharpScale : 1;
    Game game([&](GameFolder &folder) { writeTwins(folder, Twin(twin)); });
    // At the start, after a punch, and healed: the same place and size on the screen, the
    // frame's, from as many pixels as the twin has.
    const QSize shownSize(files::kFrameWidth, files::kFrameHeight);
    const auto check = [&](int band) {
        const QImage &shown = game.target->picture();
        QCOMPARE(game.bandShown(), band);
        QCOMPARE(shown.size(), shownSize * pixelsPerPixel);
        QCOMPARE(shown.devicePixelRatio(), qreal(pixelsPerPixel));
        QCOMPARE(shown.deviceIndependentSize().toSize(), shownSize);
    };
    check(0);
    game.punch(QStringLiteral("Yaah!"), 7, 3);
    QCOMPARE(game.phase(), Phase::Result);
    check(kBandPunched);
    game.clickOn(game.healing);
    check(0);
    QVERIFY(game.failures.isEmpty());
}

QTEST_MAIN(TestSharpPictures)
#include "tst_sharp_pictures.moc"
