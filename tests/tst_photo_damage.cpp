// SPDX-License-Identifier: GPL-3.0-or-later
// The target maker's pictures from real photos and from photos made of them, through its library:
// how the photo fills the frame, where each mark lies on the face's points, and the marks in the
// photo's light.
#include "cartoon.h"
#include "fitting.h"
#include "photo_to_target.h"
#include "picture_measures.h"

#include <QDir>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTest>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using measures::correlation;
using measures::difference;
using measures::grainOf;
using measures::luminance;

QString photoPath(const char *name)
{
    return QDir::current().filePath(QStringLiteral("test-photos/%1").arg(QLatin1String(name)));
}

QPointF meanOf(const std::vector<QPointF> &points, int first, int last) // last included
{
    QPointF sum;
    for (int i = first; i <= last; ++i)
        sum += points[std::size_t(i)];
    return sum / (last - first + 1);
}

// The pixels that changed from one picture to the next and pass a test, as points.
template <typename Test>
std::vector<QPointF> changed(const QImage &before, const QImage &after, Test test)
{
    std::vector<QPointF> found;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (difference(before.pixel(x, y), after.pixel(x, y)) > 60 && test(after.pixel(x, y)))
                found.emplace_back(x + 0.5, y + 0.5);
    return found;
}

QPointF centroid(const std::vector<QPointF> &points)
{
    QPointF sum;
    for (const QPointF &p : points)
        sum += p;
    return sum / qreal(std::max<std::size_t>(1, points.size()));
}

// The brightest of a picture within `reach` pixels each way of each pixel.
std::vector<qreal> brightestRound(const QImage &picture, int reach)
{
    const int w = picture.width();
    const int h = picture.height();
    std::vector<qreal> lum(std::size_t(w * h)), across(lum.size()), round(lum.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            lum[std::size_t(y * w + x)] = luminance(picture.pixel(x, y));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            qreal most = 0;
            for (int i = std::max(0, x - reach); i <= std::min(w - 1, x + reach); ++i)
                most = std::max(most, lum[std::size_t(y * w + i)]);
            across[std::size_t(y * w + x)] = most;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            qreal most = 0;
            for (int j = std::max(0, y - reach); j <= std::min(h - 1, y + reach); ++j)
                most = std::max(most, across[std::size_t(j * w + x)]);
            round[std::size_t(y * w + x)] = most;
        }
    return round;
}

// The photo lit hard from the viewer's left: in linear light, as a lamp does, the right of `edge`
// gets a sixth of the light, over a terminator a few pixels wide.
QImage sideLit(const QImage &photo, qreal edge)
{
    const auto linear = [](int v) {
        const qreal c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto stored = [](qreal c) {
        const qreal s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
        return std::clamp(qRound(s * 255), 0, 255);
    };
    QImage lit = photo.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < lit.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(lit.scanLine(y));
        for (int x = 0; x < lit.width(); ++x) {
            const qreal t = std::clamp((x - edge) / 6.0 + 0.5, 0.0, 1.0);
            const qreal light = 1 - 0.83 * t * t * (3 - 2 * t);
            line[x] =
                qRgb(stored(linear(qRed(line[x])) * light), stored(linear(qGreen(line[x])) * light),
                     stored(linear(qBlue(line[x])) * light));
        }
    }
    return lit;
}

// A hand held over the viewer's right cheek of the astronaut, its palm at the jaw and its fingers
// up the cheek: another person's, tanned and lit from elsewhere, with its own grain and creases.
// Its mask, white where the hand is, is drawn in `mask`.
void holdHand(QImage &photo, QImage &mask)
{
    QPainterPath hand;
    hand.setFillRule(Qt::WindingFill);
    hand.addEllipse(QPointF(264, 142), 14, 17);
    for (int i = 0; i < 4; ++i) {
        QTransform t;
        t.translate(254 + 6.5 * i, 132);
        t.rotate(-12 + 5 * i);
        QPainterPath finger;
        finger.addRoundedRect(QRectF(-3.2, -24 + 2 * std::abs(i - 1.5), 6.4, 26), 3.2, 3.2);
        hand.addPath(t.map(finger));
    }
    mask = QImage(photo.size(), QImage::Format_RGB32);
    mask.fill(Qt::black);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(hand, Qt::white);
    }
    QImage skin(photo.size(), QImage::Format_RGB32);
    std::uint32_t seed = 35;
    for (int y = 0; y < skin.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(skin.scanLine(y));
        for (int x = 0; x < skin.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 27) - 16; // coarser than her own skin's
            const int shade = int(8 * std::sin(x * 0.9) * std::sin(y * 0.35));
            line[x] = qRgb(std::clamp(172 + grain + shade, 0, 255),
                           std::clamp(108 + grain + shade, 0, 255),
                           std::clamp(84 + grain / 2 + shade, 0, 255));
        }
    }
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(hand);
    p.drawImage(0, 0, skin);
    p.setPen(QPen(QColor(120, 70, 55), 1.2));
    for (int i = 0; i < 3; ++i) // the knuckles' creases
        p.drawLine(QPointF(252 + 6.5 * i, 126 - i), QPointF(257 + 6.5 * i, 126 - i));
}

} // namespace

class TestPhotoDamage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void damageOnTheFace_data();
    void damageOnTheFace();
    void farSideMarksShrink_data();
    void farSideMarksShrink();

private:
    QImage m_astronaut;
    QImage m_footballer;
};

void TestPhotoDamage::initTestCase()
{
    m_astronaut = QImage(photoPath("astronaut.png")).convertToFormat(QImage::Format_RGB32);
    m_footballer = QImage(photoPath("messi5.jpg")).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!m_astronaut.isNull() && !m_footballer.isNull(),
             "the photos tests/fetch_photos.sh fetches");
}

void TestPhotoDamage::damageOnTheFace_data()
{
    QTest::addColumn<QImage>("photo");
    QTest::addColumn<QPointF>("eyes");   // where the eyes of the face to use meet, in the photo
    QTest::addColumn<bool>("hasPixels"); // round the face, to cover the frame
    QTest::addColumn<bool>("dim");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<bool>("sideLit"); // hard from the viewer's left, the right half in shade
    // White where something not skin lies before the face (a hand, a lens), as the test drew it;
    // null where nothing does.
    QTest::addColumn<QImage>("covered");
    QTest::addColumn<bool>("overCheek"); // where the slap and the swelling would land
    const QPointF astronautEyes(225, 103);
    QTest::newRow("a portrait fills the frame, its eyes as far apart as the singer's")
        << m_astronaut << astronautEyes << true << false << false << false << QImage() << false;
    QTest::newRow("a footballer before a crowd: his face, and the crowd is cropped")
        << m_footballer << QPointF(245, 108) << true << false << false << false << QImage()
        << false;
    {
        const QTransform turn = QTransform().rotate(22);
        const QImage tilted = m_astronaut.transformed(turn, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_RGB32);
        // Where the turn puts her eyes: transformed() moves the picture to its bounding box.
        const QPointF shift = -turn.mapRect(QRectF(m_astronaut.rect())).topLeft();
        QTest::newRow("a head tilted 22 degrees: every mark turns with its eyes")
            << tilted << turn.map(astronautEyes) + shift << true << false << false << false
            << QImage() << false;
    }
    {
        QImage scene(4000, 3000, QImage::Format_RGB32);
        scene.fill(QColor(0x60, 0x70, 0x50));
        QPainter p(&scene);
        p.drawImage(QRect(2600, 1500, 1000, 1000), m_astronaut);
        p.end();
        QTest::newRow("a small face in a wide scene is enlarged to the singer's size")
            << scene << QPointF(2600, 1500) + astronautEyes * (1000.0 / 512) << true << false
            << false << false << QImage() << false;
    }
    {
        // The one in front wears dark glasses, whose eyes the detector cannot see; the face
        // behind shows both its eyes, and is the one to leave.
        QImage two(1200, 900, QImage::Format_RGB32);
        two.fill(QColor(0x70, 0x80, 0x90));
        QPainter p(&two);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawImage(QRect(150, 80, 200, 200), m_astronaut);
        p.drawImage(QRect(400, 150, 700, 700), m_astronaut);
        QImage lenses(two.size(), QImage::Format_RGB32);
        lenses.fill(Qt::black);
        QPainter q(&lenses);
        for (QPainter *on : {&p, &q}) {
            const bool mask = on == &q;
            on->setPen(Qt::NoPen);
            on->setBrush(mask ? QColor(Qt::white) : QColor(10, 10, 20, 217));
            on->drawRoundedRect(QRectF(645, 278, 56, 24), 10, 10);
            on->drawRoundedRect(QRectF(713, 278, 56, 24), 10, 10);
            on->fillRect(QRectF(700, 285, 14, 2),
                         mask ? QColor(Qt::white) : QColor(0x20, 0x20, 0x20));
        }
        p.end();
        q.end();
        QTest::newRow("two people: the one in front, in dark glasses, not the one behind; "
                      "the black eye goes round the lens")
            << two << QPointF(400, 150) + astronautEyes * (700.0 / 512) << true << false << false
            << false << lenses << false;
    }
    {
        QImage held = m_astronaut;
        QImage hand;
        holdHand(held, hand);
        QTest::newRow("a hand held over the cheek: no slap, bruise or swelling on it")
            << held << astronautEyes << true << false << false << false << hand << true;
    }
    QTest::newRow("a close-up selfie is cropped, its face larger than the singer's")
        << m_astronaut.copy(150, 50, 150, 170) << astronautEyes - QPointF(150, 50) << true << false
        << false << false << QImage() << false;
    {
        QImage dim = m_astronaut;
        for (int y = 0; y < dim.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(dim.scanLine(y));
            for (int x = 0; x < dim.width(); ++x)
                line[x] =
                    qRgb(qRed(line[x]) * 3 / 10, qGreen(line[x]) * 3 / 10, qBlue(line[x]) * 3 / 10);
        }
        QTest::newRow("a dim photo: no mark brighter than the photo's light round it")
            << dim << astronautEyes << true << true << false << false << QImage() << false;
    }
    QTest::newRow("a black-and-white photo: no mark has a colour")
        << m_astronaut.convertToFormat(QImage::Format_Grayscale8) << astronautEyes << true << false
        << true << false << QImage() << false;
    QTest::newRow("hard side light: the marks in the shaded half stay in its shade")
        << sideLit(m_astronaut, astronautEyes.x()) << astronautEyes << true << false << false
        << true << QImage() << false;
    QTest::newRow("a face that fills a thin strip lacks the pixels, and says so")
        << m_astronaut.copy(0, 55, 512, 110) << astronautEyes - QPointF(0, 55) << false << false
        << false << false << QImage() << false;
}

void TestPhotoDamage::damageOnTheFace()
{
    QFETCH(QImage, photo);
    QFETCH(QPointF, eyes);
    QFETCH(bool, hasPixels);
    QFETCH(bool, dim);
    QFETCH(bool, grey);
    QFETCH(bool, sideLit);
    QFETCH(QImage, covered);
    QFETCH(bool, overCheek);
    QString error;
    const std::optional<maker::Made> made = maker::makePictures(photo, std::nullopt, &error);
    QVERIFY2(made, qPrintable(error));

    // The face meant, its points found.
    QCOMPARE(made->faceUsed, 0);
    const cartoon::FaceGeometry &face = made->faces.front().face;
    QCOMPARE(face.points.size(), std::size_t(cartoon::kFacePoints));
    const qreal eyesApart = QLineF(face.eyeLeft, face.eyeRight).length();
    const QPointF between = (face.eyeLeft + face.eyeRight) / 2;
    QVERIFY2(QLineF(between, eyes).length() < eyesApart * 0.3,
             qPrintable(QStringLiteral("the face used has its eyes at %1,%2")
                            .arg(between.x())
                            .arg(between.y())));

    // Its eyes at least as far apart as the singer's, and the photo's own pixels in the frame.
    const std::optional<maker::Fitted> fitted = maker::fitToFrame(photo, face, &error);
    QVERIFY2(fitted, qPrintable(error));
    const cartoon::FaceGeometry singer = cartoon::portraitFace();
    const qreal inFrame = QLineF(fitted->face.eyeLeft, fitted->face.eyeRight).length();
    QVERIFY2(inFrame >= QLineF(singer.eyeLeft, singer.eyeRight).length() - 0.5,
             qPrintable(QStringLiteral("eyes %1 apart").arg(inFrame)));
    if (hasPixels) {
        QVERIFY2(fitted->invented <= 0.1, qPrintable(QString::number(fitted->invented)));
        QVERIFY2(made->edgeNote.isEmpty() || fitted->invented > 0.02, qPrintable(made->edgeNote));
    } else {
        QVERIFY2(fitted->invented > 0.1, qPrintable(QString::number(fitted->invented)));
        QVERIFY(made->edgeNote.contains(QStringLiteral("lacks the pixels")));
    }

    // The marks against the face's points, mapped into the frame.
    const std::vector<QPointF> &pt = fitted->face.points;
    QCOMPARE(pt.size(), std::size_t(cartoon::kFacePoints));
    const QImage intact = made->pictures.intact.convertToFormat(QImage::Format_RGB32);
    std::vector<QImage> bands;
    for (const QImage &band : made->pictures.bands)
        bands.push_back(band.convertToFormat(QImage::Format_RGB32));
    const QLineF eyeLine(fitted->face.eyeLeft, fitted->face.eyeRight);
    const qreal d = eyeLine.length();
    const QPointF across = (eyeLine.p2() - eyeLine.p1()) / d;
    const QPointF down(-across.y(), across.x());
    const auto below = [&](QPointF p, QPointF from) { // eye distances below, square to the eyes
        const QPointF v = p - from;
        return (v.x() * down.x() + v.y() * down.y()) / d;
    };
    const auto rightOf = [&](QPointF p, QPointF from) {
        const QPointF v = p - from;
        return (v.x() * across.x() + v.y() * across.y()) / d;
    };
    const auto red = [](QRgb c) { return qRed(c) > qGreen(c) + 90 && qRed(c) > qBlue(c) + 70; };
    // What lies before the face, where the frame shows it.
    QImage cover;
    if (!covered.isNull()) {
        const std::optional<maker::Fitted> where = maker::fitToFrame(covered, face, &error);
        QVERIFY2(where, qPrintable(error));
        cover = where->frame.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(cover.size(), intact.size());
    }
    const auto onCover = [&](QPointF p) {
        return !cover.isNull() && qRed(cover.pixel(int(p.x()), int(p.y()))) > 128;
    };
    if (!dim && !grey && !sideLit && !overCheek) {
        // The slap's hand print on the viewer's right cheek, inside the jaw line: below the
        // eyes, above the mouth's corner, right of the nose.
        QPolygonF jaw;
        for (int i = 0; i <= 16; ++i)
            jaw << pt[std::size_t(i)];
        std::vector<QPointF> print;
        for (const QPointF &p : changed(intact, bands[0], red))
            if (jaw.containsPoint(p, Qt::OddEvenFill))
                print.push_back(p);
        // On the far half of a turned head it is narrowed as that half is: of the whole face's
        // width, the nose's bridge and tip to the jaw's end on the slapped side.
        const QPointF nose = (pt[27] + pt[30]) / 2;
        const qreal slappedHalf =
            2 * rightOf(pt[16], nose) / (rightOf(pt[16], nose) + rightOf(nose, pt[0]));
        QVERIFY2(print.size() > 100 * std::min<qreal>(1, slappedHalf),
                 qPrintable(QString::number(print.size())));
        const QPointF slap = centroid(print);
        QVERIFY(below(slap, fitted->face.eyeRight) > 0.2);
        QVERIFY(below(slap, pt[54]) < 0.2);
        QVERIFY(rightOf(slap, pt[30]) > 0.15);
        // The first black eye round the viewer's left eye: under the brow, down past its lid.
        const QPointF eye = meanOf(pt, 36, 41);
        // Before a lens it darkens the skin round the lens: the lens, dark already, stays as it
        // is.
        std::vector<QPointF> black;
        if (cover.isNull()) {
            black = changed(bands[0], bands[1], [](QRgb c) { return luminance(c) < 0.35; });
        } else {
            for (const QPointF &p : changed(bands[0], bands[1], [](QRgb) { return true; }))
                if (!onCover(p))
                    black.push_back(p);
        }
        QVERIFY2(black.size() > 50, qPrintable(QString::number(black.size())));
        QVERIFY(QLineF(centroid(black), eye).length() < 0.3 * d);
        for (const QPointF &p : black) {
            QVERIFY2(below(p, meanOf(pt, 17, 21)) > -0.2 && below(p, eye) < 0.6 &&
                         std::abs(rightOf(p, eye)) < 0.75,
                     qPrintable(QStringLiteral("black eye at %1,%2").arg(p.x()).arg(p.y())));
        }
        // The nosebleed from the nostrils down to the upper lip, and no further than the mouth.
        // Blood lets through the skin's red alone, in the face's light: dark in shade, but its
        // red always well over its green and blue.
        const auto bled = [](QRgb c) {
            return qRed(c) > 2 * qGreen(c) && qRed(c) > 2 * qBlue(c) && qRed(c) > 60;
        };
        std::vector<QPointF> blood;
        for (const QPointF &p : changed(bands[2], bands[3], bled))
            if (below(p, eye) > 0.3 && !bled(bands[2].pixel(int(p.x()), int(p.y()))))
                blood.push_back(p);
        QVERIFY2(blood.size() > 20, qPrintable(QString::number(blood.size())));
        const qreal nostrils = below(meanOf(pt, 31, 35), eye);
        qreal highest = 10;
        for (const QPointF &p : blood) {
            highest = std::min(highest, below(p, eye));
            QVERIFY2(below(p, eye) < below(meanOf(pt, 48, 54), eye) + 0.15 &&
                         rightOf(p, pt[48]) > -0.1 && rightOf(p, pt[54]) < 0.1,
                     qPrintable(QStringLiteral("blood at %1,%2").arg(p.x()).arg(p.y())));
        }
        QVERIFY2(
            std::abs(highest - nostrils) < 0.12,
            qPrintable(QStringLiteral("blood from %1, nostrils at %2").arg(highest).arg(nostrils)));
        // What the third band adds (bruises, swelling, a split lip) stays on the face: inside
        // the jaw line and up to a little over the brows, never on hair or background.
        QPolygonF outline = jaw;
        for (int i = 26; i >= 17; --i)
            outline << pt[std::size_t(i)] - down * (0.4 * d);
        QPainterPath face;
        face.addPolygon(outline);
        const QPainterPath near = QPainterPathStroker(QPen(Qt::black, 4)).createStroke(face) + face;
        for (const QPointF &p : changed(bands[1], bands[2], [](QRgb) { return true; }))
            QVERIFY2(near.contains(p),
                     qPrintable(QStringLiteral("band 3 changed %1,%2").arg(p.x()).arg(p.y())));
    }

    if (!cover.isNull()) {
        // Nothing of the first three bands lies on what is before the face: at most 5 % of what
        // they change visibly.
        int changedAll = 0, changedOn = 0, coverAll = 0;
        for (int y = 0; y < intact.height(); ++y)
            for (int x = 0; x < intact.width(); ++x) {
                const bool on = onCover(QPointF(x + 0.5, y + 0.5));
                bool any = false;
                for (std::size_t band = 0; band < 3; ++band)
                    any = any || difference(intact.pixel(x, y), bands[band].pixel(x, y)) > 40;
                coverAll += on;
                changedAll += any;
                changedOn += any && on;
            }
        QVERIFY2(
            changedAll > 300 && coverAll > 100,
            qPrintable(QStringLiteral("%1 changed, %2 covered").arg(changedAll).arg(coverAll)));
        // A lens, all of it before the eye, stays a lens.
        QVERIFY2(changedOn <= 0.05 * changedAll && (overCheek || changedOn <= 0.05 * coverAll),
                 qPrintable(QStringLiteral("%1 of the %2 pixels bands 1-3 change lie on the %3 "
                                           "before the face")
                                .arg(changedOn)
                                .arg(changedAll)
                                .arg(coverAll)));
    }

    // The black eye lies in the skin: where the second band darkens round the viewer's left eye
    // (on every photo, grey and dim ones too), its fine grain is the intact photo's, the eye's
    // own opening aside.
    {
        const QPointF eye = meanOf(pt, 36, 41);
        QPolygonF opening;
        for (int i = 36; i <= 41; ++i)
            opening << pt[std::size_t(i)];
        QPainterPath open;
        open.addPolygon(opening);
        open = QPainterPathStroker(QPen(Qt::black, 0.1 * d)).createStroke(open) + open;
        const std::vector<qreal> before = grainOf(intact);
        const std::vector<qreal> after = grainOf(bands[1]);
        std::vector<qreal> intactGrain, hurtGrain;
        for (int y = 0; y < intact.height(); ++y)
            for (int x = 0; x < intact.width(); ++x) {
                const QPointF p(x + 0.5, y + 0.5);
                if (QLineF(p, eye).length() > 0.7 * d || open.contains(p) ||
                    luminance(bands[1].pixel(x, y)) > 0.65 * luminance(bands[0].pixel(x, y)))
                    continue;
                intactGrain.push_back(before[std::size_t(y * intact.width() + x)]);
                hurtGrain.push_back(after[std::size_t(y * intact.width() + x)]);
            }
        // Behind a lens only a rim of the black eye shows.
        QVERIFY2(intactGrain.size() > (cover.isNull() ? 100u : 40u),
                 qPrintable(QString::number(intactGrain.size())));
        const qreal r = correlation(intactGrain, hurtGrain);
        QVERIFY2(r >= 0.5, qPrintable(QStringLiteral("the black eye's grain correlates %1 with "
                                                     "the photo's, over %2 pixels")
                                          .arg(r)
                                          .arg(intactGrain.size())));
    }

    if (sideLit) {
        // What the first two bands lay on the cheeks in the shaded half (the slap, the black
        // eye's edge) darkens what it covers: no mark there glows in the light of the lit half.
        // From the third band on the swollen cheek moves the skin's own light too.
        QPolygonF jaw;
        for (int i = 0; i <= 16; ++i)
            jaw << pt[std::size_t(i)];
        int marked = 0;
        for (std::size_t band = 0; band < 2; ++band)
            for (int y = 0; y < intact.height(); ++y)
                for (int x = 0; x < intact.width(); ++x) {
                    const QPointF p(x + 0.5, y + 0.5);
                    const QRgb was = intact.pixel(x, y);
                    const QRgb is = bands[band].pixel(x, y);
                    if (rightOf(p, pt[30]) < 0.15 || !jaw.containsPoint(p, Qt::OddEvenFill) ||
                        difference(was, is) < 12)
                        continue;
                    ++marked;
                    if (luminance(is) > luminance(was) + 0.01)
                        QFAIL(qPrintable(QStringLiteral("band %1 at %2,%3 in the shade: %4, "
                                                        "the photo %5")
                                             .arg(band + 1)
                                             .arg(x)
                                             .arg(y)
                                             .arg(luminance(is))
                                             .arg(luminance(was))));
                }
        QVERIFY2(marked > 300, qPrintable(QString::number(marked)));
    }

    // Every mark at least kMarkMargin inside the frame: its edge as the intact picture has it.
    for (std::size_t band = 0; band < bands.size(); ++band)
        for (int y = 0; y < intact.height(); ++y)
            for (int x = 0; x < intact.width(); ++x) {
                const bool edge = x < maker::kMarkMargin || y < maker::kMarkMargin ||
                                  x >= intact.width() - maker::kMarkMargin ||
                                  y >= intact.height() - maker::kMarkMargin;
                if (edge && intact.pixel(x, y) != bands[band].pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("band %1 marks the edge at %2,%3")
                                         .arg(band + 1)
                                         .arg(x)
                                         .arg(y)));
            }

    if (dim) {
        // On a dim photo no mark glows: none is brighter than the photo within about a face's
        // width round it, the bandage and the stars included.
        const std::vector<qreal> light = brightestRound(intact, 80);
        for (std::size_t band = 0; band < bands.size(); ++band)
            for (int y = 0; y < intact.height(); ++y)
                for (int x = 0; x < intact.width(); ++x) {
                    const qreal lum = luminance(bands[band].pixel(x, y));
                    const qreal most = light[std::size_t(y * intact.width() + x)];
                    if (lum > most + 0.03)
                        QFAIL(qPrintable(QStringLiteral("band %1 at %2,%3: %4, the photo %5")
                                             .arg(band + 1)
                                             .arg(x)
                                             .arg(y)
                                             .arg(lum)
                                             .arg(most)));
                }
    }
    if (grey) {
        // On a black-and-white photo the marks are grey too.
        for (std::size_t band = 0; band < bands.size(); ++band)
            for (int y = 0; y < intact.height(); ++y)
                for (int x = 0; x < intact.width(); ++x) {
                    const QRgb c = bands[band].pixel(x, y);
                    if (std::max({qRed(c), qGreen(c), qBlue(c)}) -
                            std::min({qRed(c), qGreen(c), qBlue(c)}) >
                        2)
                        QFAIL(qPrintable(QStringLiteral("band %1 has colour at %2,%3")
                                             .arg(band + 1)
                                             .arg(x)
                                             .arg(y)));
                }
    }
}

void TestPhotoDamage::farSideMarksShrink_data()
{
    QTest::addColumn<QImage>("photo");
    QTest::addColumn<bool>("turned"); // to the viewer's left, his right half the far one
    QTest::newRow("a face to the front: both black eyes alike") << m_astronaut << false;
    QTest::newRow("a head turned away: the far black eye narrower") << m_footballer << true;
}

// The first black eye, on the viewer's left, as the second band lays it on the photo and on the
// photo mirrored: on a turned head it is narrower on the far half than on the near one, as the
// far half of the face is; on a face to the front they are alike.
void TestPhotoDamage::farSideMarksShrink()
{
    QFETCH(QImage, photo);
    QFETCH(bool, turned);
    const auto blackEye = [](const QImage &from) -> int {
        QString error;
        const std::optional<maker::Made> made = maker::makePictures(from, std::nullopt, &error);
        if (!made)
            return -1;
        const std::optional<maker::Fitted> fitted =
            maker::fitToFrame(from, made->faces.front().face, &error);
        if (!fitted || fitted->face.points.size() != std::size_t(cartoon::kFacePoints))
            return -1;
        const QImage before = made->pictures.bands[0].convertToFormat(QImage::Format_RGB32);
        const QImage after = made->pictures.bands[1].convertToFormat(QImage::Format_RGB32);
        const qreal d = QLineF(fitted->face.eyeLeft, fitted->face.eyeRight).length();
        const QPointF eye = meanOf(fitted->face.points, 36, 41);
        int count = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                count += QLineF(QPointF(x + 0.5, y + 0.5), eye).length() < 0.8 * d &&
                         luminance(after.pixel(x, y)) < 0.75 * luminance(before.pixel(x, y));
        return count;
    };
    const int near = blackEye(photo);
    const int far = blackEye(photo.mirrored(true, false));
    QVERIFY2(near > 100 && far > 0, qPrintable(QStringLiteral("%1 and %2").arg(near).arg(far)));
    const qreal ratio = qreal(far) / near;
    if (turned)
        QVERIFY2(ratio < 0.75 && ratio > 0.25,
                 qPrintable(QStringLiteral("the far black eye %1 of the near one").arg(ratio)));
    else
        QVERIFY2(ratio > 0.8 && ratio < 1.25,
                 qPrintable(QStringLiteral("one black eye %1 of the other").arg(ratio)));
}

QTEST_MAIN(TestPhotoDamage)
#include "tst_photo_damage.moc"
