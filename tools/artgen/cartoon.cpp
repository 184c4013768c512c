// SPDX-License-Identifier: GPL-3.0-or-later
#include "cartoon.h"

// For the game's font, which setup installs: art drawn with it looks the same on every machine.
#include "appearance.h"
// The built-in pictures' sizes, which are their boxes' sizes in the windows.
#include "game_files.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <initializer_list>

namespace cartoon {
namespace {

// Everything below is drawn in the coordinate space of the 250 x 341 portrait;
// the other pictures reuse it through painter transforms.

const QColor kInk(0x2a, 0x1c, 0x1e);
// The palette colours are opaque. Where a see-through wash is needed, the drawing code rebuilds
// the colour from its red, green and blue with an alpha, as drawNose() does with kSkinShade at
// 150, so a tone changed here changes those washes too.
const QColor kSkin(0xf7, 0xcd, 0xa8);
const QColor kSkinShade(0xe2, 0xa3, 0x80);
const QColor kSkinLight(0xff, 0xe6, 0xd0);
const QColor kHair(0x26, 0x22, 0x36);
const QColor kHairShine(0x5f, 0x72, 0xb8);
const QColor kJacket(0x2c, 0x2b, 0x38);
const QColor kJacketShine(0x58, 0x58, 0x72);
const QColor kShirt(0xd7, 0x2a, 0x45);
const QColor kGold(0xf8, 0xc8, 0x3c);
const QColor kIris(0x3f, 0x8c, 0xd8);
const QColor kMouth(0x6e, 0x1a, 0x2a);
const QColor kTongue(0xee, 0x6f, 0x80);
const QColor kBlood(0xd0, 0x12, 0x20);
const QColor kBruise(0x6c, 0x37, 0x8a);
const QColor kBruiseEdge(0xb4, 0xc2, 0x45);
const QColor kPlaster(0xea, 0xc1, 0x94);
const QColor kPlasterDark(0xbf, 0x93, 0x66);
const QColor kBandage(0xfb, 0xfa, 0xf4);
const QColor kStarYellow(0xff, 0xd8, 0x3a);

// The eyes lie 24 units to either side of x = 125, the face's middle line, which drawEye() uses to
// tell them apart. The brows have coordinates of their own in drawBrows() and do not follow if
// these points move.
const QPointF kEyeL(101, 150); // viewer's left / right
const QPointF kEyeR(149, 150);

// A value picks only the shape of the eye. The dark ring round a beaten eye is a separate flag in
// Look, painted earlier by drawBlackEye(), so Puffy or Cross on its own gives an eye without a
// bruise.
enum class Eye
{
    Open,
    Smug,
    Squeezed,
    Puffy,
    Cross
};
enum class Brows
{
    Smug,
    Worried,
    Pained,
    Dazed
};
// Only Grimace and TongueOut pass the missing tooth on to drawMouthParts(); with the other mouths
// the flag in Look changes nothing.
enum class Mouth
{
    Grin,
    Wince,
    Ouch,
    Grimace,
    TongueOut
};

// Expression plus damage layers; each band switches on a few more of them.
struct Look
{
    // The defaults make the unhurt, smug face. lookForBand() starts from them and states only what
    // each band changes, so a new default shows up in each band that does not override it.
    Eye eyeL = Eye::Smug;
    Eye eyeR = Eye::Smug;
    Brows brows = Brows::Smug;
    Mouth mouth = Mouth::Grin;
    qreal swell = 0; // extra cheek width, design pixels
    bool sparkle = false;
    bool sweat = false;
    bool redCheek = false;
    bool stingMarks = false; // the slap is still fresh
    bool blackEyeL = false;
    bool blackEyeR = false;
    bool bruises = false;
    bool missingTooth = false;
    bool bandage = false;
    bool nosebleed = false;
    bool plasters = false;
    bool dizzy = false;
    // The width is in design units and grows or shrinks with the painter's transform. Most strokes
    // are multiples of it, so this one number sets the weight of the line work.
    qreal line = 2.6; // outline width; small renders use thicker lines
};

// The bands build on each other: the tests run in rising order and a later one overwrites what an
// earlier one set. Band 4, for example, keeps the puffy left eye from band 2 and the swelling,
// brows and mouth from band 3, then adds its own. Changing the order of the blocks would let
// milder expressions replace the worse ones.
Look lookForBand(int band)
{
    Look look;
    // The unhurt face returns early, because the assignments below apply to every band from 1 up.
    if (band <= 0) {
        look.sparkle = true;
        return look;
    }
    look.eyeL = Eye::Open;
    look.eyeR = Eye::Squeezed;
    look.brows = Brows::Worried;
    look.mouth = Mouth::Wince;
    look.sweat = true;
    look.redCheek = true;
    look.stingMarks = true;
    if (band >= 2) {
        look.blackEyeL = true;
        look.eyeL = Eye::Puffy;
        look.mouth = Mouth::Ouch;
    }
    if (band >= 3) {
        look.swell = 12;
        look.bruises = true;
        look.missingTooth = true;
        look.brows = Brows::Pained;
        look.mouth = Mouth::Grimace;
    }
    if (band >= 4) {
        look.blackEyeR = true;
        look.eyeR = Eye::Puffy;
        look.bandage = true;
        look.nosebleed = true;
        // Sweat and sting marks are switched off again, since band 1 turned them on for all higher
        // bands. The hand print stays on.
        look.sweat = false;
        look.stingMarks = false;
    }
    if (band >= 5) {
        // The crosses replace only the eyes. Both black-eye flags are still set from bands 2 and
        // 4, so the crosses are drawn over the dark rings.
        look.eyeL = look.eyeR = Eye::Cross;
        look.brows = Brows::Dazed;
        look.mouth = Mouth::TongueOut;
        look.plasters = true;
        look.dizzy = true;
    }
    return look;
}

// ---------- small drawing helpers ----------

QPen inkPen(qreal width, const QColor &colour = kInk)
{
    // Round caps and joins suit the many open strokes, which would otherwise get Qt's square ends
    // and bevelled corners. The dotted and dashed lines use this pen too, and the caps lengthen
    // each dash by half the pen's width at both ends.
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The pen is centred on the path, so half the width falls outside the shape and half covers the
// fill. The pen and brush stay set on the painter afterwards; code that draws directly after this
// call has to choose its own.
void fillOutlined(QPainter &p, const QPainterPath &path, const QBrush &fill, qreal width)
{
    p.setPen(inkPen(width));
    p.setBrush(fill);
    p.drawPath(path);
}

void strokePath(QPainter &p, const QPainterPath &path, qreal width, const QColor &colour = kInk)
{
    p.setPen(inkPen(width, colour));
    // Without this, drawPath() would fill open curves as if their ends were joined. The painter is
    // left with no brush, so a fill that follows must set one.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

QPainterPath ellipse(QPointF centre, qreal rx, qreal ry)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

QPainterPath starPath(QPointF centre, qreal outer, qreal inner, int points, qreal rotationDeg = -90)
{
    QPainterPath path;
    // The corners alternate between the two radii, starting with an outer one, and lie 180 /
    // points degrees apart: 36 degrees for a five-pointed star. Since y grows downwards, the
    // default rotation of -90 puts the first tip straight up. With no points the path stays empty.
    for (int i = 0; i < points * 2; ++i) {
        const qreal r = (i % 2 == 0) ? outer : inner;
        const qreal a = qDegreesToRadians(rotationDeg + i * 180.0 / points);
        const QPointF pt = centre + QPointF(r * qCos(a), r * qSin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// A lumpy round blob; `seed` varies the outline so bruises don't look stamped.
QPainterPath blobPath(QPointF centre, qreal radius, int seed)
{
    constexpr int kPoints = 9;
    QPointF pts[kPoints];
    for (int i = 0; i < kPoints; ++i) {
        const qreal a = qDegreesToRadians(360.0 * i / kPoints);
        // The sine keeps each corner between 0.65 and 1.05 times the radius. Nothing is random, so
        // the same seed gives the same outline each time the picture is made.
        const qreal r = radius * (0.85 + 0.2 * qSin(seed * 1.7 + i * 2.3));
        pts[i] = centre + QPointF(r * qCos(a), r * qSin(a));
    }
    QPainterPath path;
    // The curve passes through the midpoints between neighbouring corners and uses the corners
    // themselves as control points, which makes the pieces join without a kink. It starts between
    // the last corner and the first, where the final piece ends as well.
    path.moveTo((pts[kPoints - 1] + pts[0]) / 2);
    for (int i = 0; i < kPoints; ++i)
        path.quadTo(pts[i], (pts[i] + pts[(i + 1) % kPoints]) / 2);
    path.closeSubpath();
    return path;
}

void drawStar(QPainter &p, QPointF centre, qreal radius, qreal line)
{
    // An inner radius of 0.45 times the outer makes the star plumper than drawSparkle(), which
    // uses 0.22 for a thin glint.
    fillOutlined(p, starPath(centre, radius, radius * 0.45, 5), kStarYellow, line);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(centre + QPointF(-radius * 0.2, -radius * 0.25), radius * 0.16, radius * 0.16);
}

// Four-pointed glint, used for "shiny" accents.
void drawSparkle(QPainter &p, QPointF centre, qreal radius, const QColor &colour = Qt::white)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(starPath(centre, radius, radius * 0.22, 4));
}

void drawOutlinedText(QPainter &p, const QString &text, const QFont &font, QPointF centreBaseline,
                      const QColor &fill, const QColor &outline, qreal outlineWidth)
{
    // The point given is the middle of the baseline, not of the letters' height. Half the advance
    // width is taken off because addText() starts at the left end.
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    QPainterPath path;
    path.addText(centreBaseline - QPointF(width / 2, 0), font, text);
    // The outline goes down first and the fill covers its inner half, so the letters keep their
    // full weight. An outline of 3.4 shows as 1.7 around them; drawn the other way round it would
    // eat into the strokes.
    p.setPen(inkPen(outlineWidth, outline));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

// ---------- shapes of the singer ----------

QPainterPath facePath(qreal swell)
{
    // Swelling pushes the cheek control points outwards, puffing the lower face.
    const qreal s = swell * 1.6;
    // Only the control points beside the cheeks move; the forehead, the ends at y = 224 and the
    // chin stay put, so the features still fit. A swell of 12 makes the offset 19.2 and moves the
    // right-hand control points from 187 to 206.2 and from 180 to about 195.4. The curve itself
    // moves less than they do.
    QPainterPath f;
    f.moveTo(125, 74);
    f.cubicTo(163, 74, 186, 100, 186, 138);
    f.cubicTo(187 + s, 172, 180 + s * 0.8, 206, 157, 224);
    f.cubicTo(146, 233, 136, 236, 125, 236);
    f.cubicTo(114, 236, 104, 233, 93, 224);
    f.cubicTo(70 - s * 0.8, 206, 63 - s, 172, 64, 138);
    f.cubicTo(64, 100, 87, 74, 125, 74);
    return f;
}

QPainterPath hairPath()
{
    // The outline runs up the left side, over the crown, down the right side and back along the
    // hairline, which leaves the face free below the fringe. drawHead() uses the same shape,
    // shifted, as the hair's shadow, so a change here moves both.
    QPainterPath h;
    h.moveTo(70, 158); // left sideburn
    h.cubicTo(56, 122, 54, 88, 68, 66);
    // swept-back spikes along the crown
    h.quadTo(62, 50, 70, 34);
    // The curves come in pairs, one down into a notch and one up to the next tip. The tips are at
    // (70, 34), (106, 14), (150, 4) and (200, 12); the third comes within 4 units of the
    // portrait's top edge.
    h.quadTo(78, 46, 90, 50);
    h.quadTo(90, 26, 106, 14);
    h.quadTo(108, 30, 120, 36);
    h.quadTo(126, 14, 150, 4);
    h.quadTo(146, 22, 156, 30);
    h.quadTo(172, 12, 200, 12);
    h.quadTo(186, 24, 190, 34);
    // the quiff rolls forward over the right brow
    h.cubicTo(208, 38, 222, 54, 214, 76);
    h.cubicTo(208, 64, 198, 62, 191, 68);
    h.cubicTo(196, 94, 192, 126, 182, 158); // right sideburn
    h.lineTo(176, 158);
    h.cubicTo(177, 130, 172, 110, 162, 100);
    h.cubicTo(148, 104, 134, 100, 124, 90); // fringe
    h.cubicTo(114, 102, 94, 96, 84, 112);
    h.cubicTo(78, 122, 76, 138, 77, 158);
    h.closeSubpath();
    return h;
}

void drawHair(QPainter &p, const Look &look)
{
    const QPainterPath hair = hairPath();
    // The gradient is fixed to the drawing space, from y = 0 to 160, and so spans the hair from
    // its tips to the sideburns.
    QLinearGradient shade(0, 0, 0, 160);
    shade.setColorAt(0, kHair.lighter(130));
    shade.setColorAt(1, kHair);
    fillOutlined(p, hair, shade, look.line);

    // a loose forelock curling onto the forehead
    QPainterPath lock;
    lock.moveTo(118, 92);
    lock.cubicTo(106, 100, 104, 116, 112, 122);
    lock.cubicTo(110, 112, 114, 104, 126, 96);
    lock.closeSubpath();
    fillOutlined(p, lock, kHair, look.line * 0.8);

    // Each moveTo() starts a new stroke, so four separate highlights share one path and are drawn
    // in a single call.
    QPainterPath shine;
    shine.moveTo(82, 84);
    shine.quadTo(84, 62, 96, 42);
    shine.moveTo(116, 72);
    shine.quadTo(124, 44, 142, 20);
    shine.moveTo(156, 62);
    shine.quadTo(170, 38, 192, 24);
    shine.moveTo(198, 46);
    shine.quadTo(212, 54, 210, 66);
    strokePath(p, shine, look.line * 1.4, kHairShine);
}

// The side is 1 for the ear on the viewer's left and -1 for the other, which mirrors the fold
// inside. The ear is a whole ellipse; the face painted after it hides the inner part.
void drawEar(QPainter &p, QPointF centre, qreal side, qreal line)
{
    fillOutlined(p, ellipse(centre, 10, 16), kSkin, line);
    QPainterPath inner;
    inner.moveTo(centre + QPointF(side * 3, -9));
    inner.quadTo(centre + QPointF(-side * 6, -2), centre + QPointF(side * 2, 9));
    strokePath(p, inner, line * 0.8, kSkinShade.darker(115));
}

// A glowing hand-print slap mark; fingers fan out from the palm.
void drawHandPrint(QPainter &p, QPointF centre)
{
    // The glow fades to nothing at a radius of 32, so it melts into the skin. drawHead() calls
    // this with its clip set to the face, which stops the print at the edge of the cheek.
    QRadialGradient glow(centre, 32);
    glow.setColorAt(0, QColor(255, 70, 70, 150));
    glow.setColorAt(1, QColor(255, 70, 70, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, 34, 30);

    QPainterPath print;
    // The fingers overlap the palm. The winding rule fills the overlaps, where the default
    // odd-even rule would leave holes. As one path the print is also painted once, so its
    // see-through red does not darken where parts meet.
    print.setFillRule(Qt::WindingFill);
    print.addEllipse(centre + QPointF(0, 6), 10, 9);
    // The last angle is the thumb, told apart below by being under -60 and made shorter. Another
    // 12 degrees are added to each, so the fingers stand at -20, 1, 22 and 43 degrees from upright
    // and the thumb at -66.
    for (qreal angle : {-32.0, -11.0, 10.0, 31.0, -78.0}) {
        const qreal length = angle < -60 ? 15 : 21;
        QTransform t;
        t.translate(centre.x(), centre.y() + 5);
        t.rotate(angle + 12);
        QPainterPath finger;
        // The finger is built pointing straight up, starting 5 units above the pivot. The
        // transform then turns it about that pivot and moves it to the palm, so the gaps widen
        // towards the tips.
        finger.addRoundedRect(QRectF(-3.3, -length - 5, 6.6, length), 3.3, 3.3);
        print.addPath(t.map(finger));
    }
    p.setBrush(QColor(215, 25, 40, 140));
    p.drawPath(print);
}

void drawBruise(QPainter &p, QPointF centre, qreal radius, int seed)
{
    p.setPen(Qt::NoPen);
    // Three blobs are laid over each other: a pale rim at 1.35 times the radius, the bruise and a
    // small dark core. Each gets a different seed, so that their edges do not run parallel.
    p.setBrush(QColor(kBruiseEdge.red(), kBruiseEdge.green(), kBruiseEdge.blue(), 150));
    p.drawPath(blobPath(centre, radius * 1.35, seed));
    p.setBrush(QColor(kBruise.red(), kBruise.green(), kBruise.blue(), 190));
    p.drawPath(blobPath(centre, radius, seed + 3));
    p.setBrush(QColor(0x45, 0x1f, 0x5c, 150));
    p.drawPath(blobPath(centre + QPointF(1, 1), radius * 0.5, seed + 5));
}

// This paints only the bruise and the puffed lower lid. It must come before drawEye(), which draws
// the eye on top, and inside the face clip, because the ring reaches 25 units out from the eye.
void drawBlackEye(QPainter &p, QPointF eye, qreal line)
{
    const QPointF c = eye + QPointF(0, 2);
    QRadialGradient ring(c, 25);
    ring.setColorAt(0.0, QColor(0x2a, 0x14, 0x32, 245));
    ring.setColorAt(0.55, QColor(0x4a, 0x22, 0x66, 230));
    ring.setColorAt(0.8, QColor(0x7a, 0x3f, 0x8e, 140));
    ring.setColorAt(1.0, QColor(0x7a, 0x3f, 0x8e, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawEllipse(c, 25, 22);

    QPainterPath bag; // puffy lower lid
    bag.moveTo(eye + QPointF(-15, 8));
    bag.quadTo(eye + QPointF(0, 22), eye + QPointF(15, 8));
    strokePath(p, bag, line * 0.8, QColor(0x2a, 0x12, 0x36));
}

void drawEye(QPainter &p, QPointF c, Eye state, qreal line)
{
    // The sign mirrors the shapes that have an inner and an outer side. It is 1 for the eye at x =
    // 101 and -1 for the one at 149, so adding a multiple of it to x moves towards the nose in
    // both.
    const qreal towardNose = c.x() < 125 ? 1 : -1;
    switch (state) {
    case Eye::Open:
    case Eye::Smug: {
        const QPainterPath white = ellipse(c, 12, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(white);
        // The clip holds the iris and the lowered lid inside the white. It has to be lifted before
        // the outline is stroked, or the outer half of that line would be cut away.
        p.save();
        p.setClipPath(white);
        // the smug look glances sideways; the open eye looks at the player
        const QPointF iris = c + QPointF(state == Eye::Smug ? 4 : 0, 1);
        fillOutlined(p, ellipse(iris, 7, 7), kIris, line * 0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(iris, 3.4, 3.4);
        p.setBrush(Qt::white);
        p.drawEllipse(iris + QPointF(-2.4, -2.6), 2, 2);
        // The lid is a plain rectangle of skin shade, trimmed to the eye by the clip. It reaches
        // down to 3 units above the centre and so hides 7 of the eye's 20 units of height.
        if (state == Eye::Smug) {
            p.setBrush(kSkinShade);
            p.drawRect(QRectF(c.x() - 14, c.y() - 12, 28, 9));
        }
        p.restore();
        strokePath(p, white, line * 0.7);
        QPainterPath lid;
        // One formula serves both lids. For Open the ends lie 1 unit above the centre and the
        // middle of the curve 7 above; for Smug the ends lie 0.4 below and the middle 1.75 above,
        // near the edge of the lowered lid.
        const qreal lidY = state == Eye::Smug ? -3 : -10;
        lid.moveTo(c + QPointF(-13, lidY * 0.2 + 1));
        lid.quadTo(c + QPointF(0, lidY * 1.3), c + QPointF(13, lidY * 0.2 + 1));
        strokePath(p, lid, line * 1.5);
        break;
    }
    // The two curves meet on the nose side and open outwards, like an arrowhead pointing at the
    // nose. Multiplying x by the sign turns it round for the other eye.
    case Eye::Squeezed: {
        QPainterPath shut;
        shut.moveTo(c + QPointF(-9 * towardNose, -7));
        shut.quadTo(c + QPointF(0, -2), c + QPointF(9 * towardNose, 0));
        shut.quadTo(c + QPointF(0, 2), c + QPointF(-9 * towardNose, 6));
        strokePath(p, shut, line * 1.5);
        break;
    }
    case Eye::Puffy: {
        // swollen upper lid pressing the eye into a slit
        QRadialGradient lidShade(c + QPointF(-3, -8), 18);
        lidShade.setColorAt(0, QColor(0xb0, 0x72, 0xac));
        lidShade.setColorAt(1, QColor(0x6c, 0x35, 0x80));
        // The slit is painted before the lid, which covers most of it. The slit runs from 1.6 to
        // 8.4 units below the centre and the lid reaches down to 6.5, so about 2 units stay
        // visible in the middle.
        const QPainterPath slit = ellipse(c + QPointF(0, 5), 9, 3.4);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(slit);
        p.save();
        p.setClipPath(slit);
        p.setBrush(kIris);
        // The iris is moved 1.5 units away from the nose, so the swollen eyes drift apart a
        // little.
        p.drawEllipse(c + QPointF(-towardNose * 1.5, 5), 4.5, 4.5);
        p.setBrush(kInk);
        p.drawEllipse(c + QPointF(-towardNose * 1.5, 5), 2, 2);
        p.restore();
        strokePath(p, slit, line * 0.6);
        fillOutlined(p, ellipse(c + QPointF(0, -2), 15, 8.5), lidShade, line * 0.8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 110));
        p.drawEllipse(c + QPointF(-5, -5), 4, 2.2);
        break;
    }
    case Eye::Cross: {
        QPainterPath x;
        x.moveTo(c + QPointF(-8, -8));
        x.lineTo(c + QPointF(8, 8));
        x.moveTo(c + QPointF(8, -8));
        x.lineTo(c + QPointF(-8, 8));
        // The wide pale stroke must go down before the dark one. At a line of 2.6 they are about
        // 8.3 and 4.7 wide, which leaves a rim of about 1.8 on either side.
        strokePath(p, x, line * 3.2, QColor(255, 255, 255, 170)); // lifts the X off a black eye
        strokePath(p, x, line * 1.8);
        break;
    }
    }
}

// The curves are set for eyes at the positions above and are not built from them. All cases fill
// one path with two strokes, drawn after the switch at 2.3 times the line width and in the hair's
// colour.
void drawBrows(QPainter &p, Brows brows, qreal line)
{
    QPainterPath path;
    switch (brows) {
    case Brows::Smug: // one brow cocked
        path.moveTo(87, 134);
        path.quadTo(100, 128, 114, 133);
        path.moveTo(136, 126);
        path.quadTo(149, 112, 164, 123);
        break;
    case Brows::Worried: // inner ends lifted
        path.moveTo(86, 134);
        path.quadTo(100, 130, 113, 124);
        path.moveTo(137, 124);
        path.quadTo(150, 130, 164, 134);
        break;
    case Brows::Pained:
        path.moveTo(85, 136);
        path.quadTo(102, 132, 114, 120);
        path.moveTo(136, 120);
        path.quadTo(148, 132, 165, 136);
        break;
    case Brows::Dazed:
        path.moveTo(88, 130);
        path.quadTo(100, 118, 113, 128);
        path.moveTo(137, 132);
        path.quadTo(150, 124, 162, 134);
        break;
    }
    strokePath(p, path, line * 2.3, kHair);
    if (brows == Brows::Pained) { // frown creases between the brows
        QPainterPath creases;
        creases.moveTo(121, 122);
        creases.quadTo(119, 127, 121, 132);
        creases.moveTo(129, 122);
        creases.quadTo(131, 127, 129, 132);
        strokePath(p, creases, line * 0.7, kSkinShade.darker(130));
    }
}

void drawNose(QPainter &p, qreal line)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kSkinShade.red(), kSkinShade.green(), kSkinShade.blue(), 150));
    p.drawEllipse(QPointF(127, 188), 11, 3.5);
    QPainterPath nose;
    nose.moveTo(129, 158);
    nose.cubicTo(127, 170, 115, 175, 116, 182);
    nose.cubicTo(117, 188, 133, 189, 136, 182);
    strokePath(p, nose, line);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // The nostrils are at x = 121 and 131. drawHead() starts the nosebleed at the same two places
    // with numbers of its own, so they need to move together.
    p.drawEllipse(QPointF(121, 183.5), 1.8, 1.4);
    p.drawEllipse(QPointF(131, 183.5), 1.8, 1.4);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(122, 177), 2.5, 1.8);
}

// A tapered blood trickle running down from `top`.
void drawBloodStreak(QPainter &p, QPointF top, qreal length, qreal drift)
{
    // The drift shifts the lower end sideways while the top stays at the nostril. The rounded end
    // hangs about 2.75 units below the length, half of the 5.5 by which its control point is
    // lowered. A length of 20 from y = 184 thus ends near 207, over the mouth.
    QPainterPath s;
    s.moveTo(top + QPointF(-2.6, 0));
    s.cubicTo(top + QPointF(-3, length * 0.4), top + QPointF(-1.8 + drift, length * 0.7),
              top + QPointF(-2.6 + drift, length));
    s.quadTo(top + QPointF(drift, length + 5.5), top + QPointF(2.6 + drift, length));
    s.cubicTo(top + QPointF(1.8 + drift, length * 0.7), top + QPointF(3, length * 0.4),
              top + QPointF(2.6, 0));
    s.closeSubpath();
    p.setPen(inkPen(0.8, kBlood.darker(160)));
    p.setBrush(kBlood);
    p.drawPath(s);
    p.setPen(inkPen(1, QColor(255, 255, 255, 150)));
    p.drawLine(top + QPointF(-0.8, 2), top + QPointF(-0.8 + drift * 0.4, length * 0.5));
}

// Fills a mouth opening and paints teeth / tongue inside it, clipped to the opening.
struct MouthParts
{
    // A path left empty draws nothing, so each mouth sets only the parts it shows. The teeth and
    // tongue may stick out past the opening, because drawMouthParts() trims them to it.
    QPainterPath cavity;
    QPainterPath upperTeeth;
    QPainterPath lowerTeeth;
    QPainterPath tongue;
    qreal gapX = -1; // x of a missing upper front tooth, or -1
};

// The parts go from back to front: the dark opening, the tongue, both rows of teeth, the lines
// between them and the missing tooth. The outline comes last, after the clip is lifted, so that it
// keeps its full width and covers the trimmed edges.
void drawMouthParts(QPainter &p, const MouthParts &m, qreal line)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kMouth);
    p.drawPath(m.cavity);
    p.save();
    p.setClipPath(m.cavity);
    p.setBrush(kTongue);
    p.drawPath(m.tongue);
    p.setBrush(Qt::white);
    p.drawPath(m.upperTeeth);
    p.drawPath(m.lowerTeeth);
    QPainterPath gaps; // lines between teeth
    // The lines stand at 101, 109 and so on up to 149, which makes each tooth 8 units wide. One of
    // them is at 125, where the missing tooth starts, so the dark patch from 125 to 133 replaces
    // exactly one tooth.
    for (qreal x = 101; x < 156; x += 8) {
        gaps.moveTo(x, 190);
        gaps.lineTo(x, 226);
    }
    // Intersecting keeps the clip to the mouth's opening and narrows it to the teeth, so no lines
    // cross the tongue or the dark gap between the rows. Replacing the clip would let them run
    // outside the mouth.
    p.setClipPath(m.upperTeeth.united(m.lowerTeeth), Qt::IntersectClip);
    strokePath(p, gaps, line * 0.35, QColor(0xb8, 0xa8, 0xa0));
    if (m.gapX >= 0) {
        // The clip is narrowed again to the upper row. The patch is 40 units high and would
        // otherwise knock out a lower tooth as well.
        p.setClipPath(m.upperTeeth, Qt::IntersectClip);
        p.setPen(Qt::NoPen);
        p.setBrush(kMouth.darker(140));
        p.drawRect(QRectF(m.gapX, 190, 8, 40));
    }
    p.restore();
    strokePath(p, m.cavity, line);
}

void drawMouth(QPainter &p, const Look &look)
{
    MouthParts m;
    // The value must match one of the lines between teeth in drawMouthParts(), or the gap would
    // cut through two teeth. -1 means that no tooth is missing.
    const qreal gap = look.missingTooth ? 125 : -1;
    switch (look.mouth) {
    case Mouth::Grin: // lopsided, right corner higher
        m.cavity.moveTo(101, 199);
        m.cavity.cubicTo(116, 205, 136, 203, 154, 192);
        m.cavity.cubicTo(148, 214, 114, 222, 101, 199);
        // The row of teeth runs from x = 95 to 160, wider than the opening from 101 to 154. The
        // clip trims it, so its ends need not follow the corners of the mouth.
        m.upperTeeth.moveTo(95, 195);
        m.upperTeeth.cubicTo(116, 206, 136, 204, 160, 188);
        m.upperTeeth.lineTo(160, 198);
        m.upperTeeth.cubicTo(136, 214, 116, 214, 95, 206);
        m.upperTeeth.closeSubpath();
        m.tongue = ellipse(QPointF(126, 219), 15, 7);
        drawMouthParts(p, m, look.line);
        {
            QPainterPath dimple;
            dimple.moveTo(155, 186);
            dimple.quadTo(160, 191, 157, 198);
            strokePath(p, dimple, look.line * 0.8);
        }
        break;
    case Mouth::Wince: // gritted teeth, pulled up on the slapped side
        m.cavity.moveTo(103, 208);
        m.cavity.cubicTo(116, 202, 134, 203, 150, 196);
        m.cavity.cubicTo(150, 204, 148, 207, 146, 208);
        m.cavity.cubicTo(132, 214, 116, 214, 103, 208);
        // The lower row's top edge follows the upper row's bottom edge 1 unit further down. The
        // thin dark line left between them is what makes the teeth look clenched.
        m.lowerTeeth.moveTo(95, 209);
        m.lowerTeeth.cubicTo(116, 207, 134, 207, 160, 201);
        m.lowerTeeth.lineTo(160, 230);
        m.lowerTeeth.lineTo(95, 230);
        m.lowerTeeth.closeSubpath();
        m.upperTeeth.moveTo(95, 208);
        m.upperTeeth.cubicTo(116, 206, 134, 206, 160, 200);
        m.upperTeeth.lineTo(160, 185);
        m.upperTeeth.lineTo(95, 185);
        m.upperTeeth.closeSubpath();
        drawMouthParts(p, m, look.line);
        break;
    case Mouth::Ouch: // frown, mouth open
        m.cavity.moveTo(103, 213);
        m.cavity.cubicTo(108, 198, 140, 195, 149, 210);
        m.cavity.cubicTo(138, 217, 114, 219, 103, 213);
        m.upperTeeth.addRect(QRectF(95, 190, 65, 12));
        m.tongue = ellipse(QPointF(126, 217), 14, 6);
        drawMouthParts(p, m, look.line);
        break;
    case Mouth::Grimace: // wide, corners pulled down, both rows of teeth
        m.cavity.moveTo(100, 206);
        m.cavity.cubicTo(112, 198, 140, 198, 152, 206);
        m.cavity.cubicTo(156, 214, 154, 221, 148, 221);
        m.cavity.cubicTo(134, 218, 118, 218, 104, 221);
        m.cavity.cubicTo(98, 221, 96, 214, 100, 206);
        // The upper row ends at y = 207 and the lower begins at 212, so a dark band of 5 units
        // stays open between them.
        m.upperTeeth.addRect(QRectF(95, 190, 65, 17));
        m.lowerTeeth.addRect(QRectF(95, 212, 65, 15));
        m.gapX = gap;
        drawMouthParts(p, m, look.line);
        {
            QPainterPath creases;
            creases.moveTo(97, 210);
            creases.lineTo(92, 218);
            creases.moveTo(155, 210);
            creases.lineTo(160, 218);
            strokePath(p, creases, look.line * 0.8);
        }
        break;
    case Mouth::TongueOut: {
        m.cavity.moveTo(100, 205);
        m.cavity.cubicTo(114, 198, 138, 201, 153, 196);
        m.cavity.cubicTo(150, 214, 118, 220, 100, 205);
        m.upperTeeth.moveTo(95, 203);
        m.upperTeeth.cubicTo(114, 197, 138, 200, 160, 195);
        m.upperTeeth.lineTo(160, 204);
        m.upperTeeth.cubicTo(138, 209, 114, 207, 95, 211);
        m.upperTeeth.closeSubpath();
        m.gapX = gap;
        drawMouthParts(p, m, look.line);
        // This tongue is drawn after the mouth and without its clip, because it hangs down to y =
        // 240, past the opening and the chin at 236. It is meant to cover the lower lip's outline,
        // so it cannot go into MouthParts.
        QPainterPath tongue;
        tongue.moveTo(120, 211);
        tongue.cubicTo(116, 228, 122, 240, 132, 240);
        tongue.cubicTo(143, 240, 146, 226, 143, 209);
        tongue.cubicTo(135, 213, 127, 213, 120, 211);
        fillOutlined(p, tongue, kTongue, look.line);
        QPainterPath groove;
        groove.moveTo(131, 214);
        groove.quadTo(133, 224, 131, 232);
        strokePath(p, groove, look.line * 0.7, kTongue.darker(150));
        break;
    }
    }
}

void drawBandage(QPainter &p, qreal line)
{
    // The bandage lies over the hair, so drawHead() calls this after drawHair(). Its left and
    // right ends reach past the face, as it goes round the hair as well.
    QPainterPath band;
    band.moveTo(52, 96);
    band.cubicTo(90, 82, 160, 70, 198, 80);
    band.lineTo(200, 106);
    band.cubicTo(160, 98, 92, 110, 56, 124);
    band.closeSubpath();

    QLinearGradient wrap(52, 0, 200, 0); // darker where it curves round the head
    wrap.setColorAt(0, kBandage.darker(120));
    wrap.setColorAt(0.2, kBandage);
    wrap.setColorAt(0.8, kBandage);
    wrap.setColorAt(1, kBandage.darker(115));
    p.setPen(Qt::NoPen);
    p.setBrush(wrap);
    p.drawPath(band);

    p.save();
    p.setClipPath(band);
    QPainterPath weave;
    // The offsets are -8, 0, 8 and 16, so four curves follow the bandage's slant. They run from
    // edge to edge and rely on the clip, which also keeps the two blood stains on the cloth.
    for (qreal off = -8; off <= 16; off += 8) {
        weave.moveTo(52, 104 + off);
        weave.cubicTo(90, 91 + off, 160, 80 + off, 200, 90 + off);
    }
    strokePath(p, weave, line * 0.4, QColor(0xd8, 0xd4, 0xc8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kBlood.red(), kBlood.green(), kBlood.blue(), 120));
    p.drawPath(blobPath(QPointF(96, 100), 10, 2));
    p.setBrush(QColor(kBlood.red(), kBlood.green(), kBlood.blue(), 210));
    p.drawPath(blobPath(QPointF(97, 101), 6, 4));
    p.restore();
    strokePath(p, band, line);

    // knot and loose ends on the right side
    QPainterPath tails;
    // The tails lie outside the bandage and so are drawn after its clip is gone. The knot comes
    // last and hides the place where they begin.
    tails.moveTo(198, 92);
    tails.cubicTo(212, 100, 218, 116, 216, 132);
    tails.lineTo(206, 128);
    tails.cubicTo(208, 116, 204, 104, 196, 98);
    tails.closeSubpath();
    tails.moveTo(200, 94);
    tails.cubicTo(220, 96, 230, 106, 234, 118);
    tails.lineTo(224, 120);
    tails.cubicTo(220, 110, 212, 102, 200, 100);
    tails.closeSubpath();
    fillOutlined(p, tails, kBandage.darker(106), line * 0.9);
    fillOutlined(p, ellipse(QPointF(199, 93), 8, 7), kBandage, line * 0.9);
}

void drawPlaster(QPainter &p, QPointF centre, qreal angle, qreal line, qreal length = 34)
{
    p.save();
    // The strip is drawn round the origin, lying flat; moving first and turning second makes it
    // rotate about its own middle instead of swinging round the picture's corner.
    p.translate(centre);
    p.rotate(angle);
    QPainterPath strip;
    strip.addRoundedRect(QRectF(-length / 2, -5, length, 10), 4.5, 4.5);
    fillOutlined(p, strip, kPlaster, line * 0.7);
    p.setPen(inkPen(line * 0.4, kPlasterDark));
    p.setBrush(QColor(0xf7, 0xdf, 0xc4));
    p.drawRect(QRectF(-6, -3.2, 12, 6.4));
    p.setPen(Qt::NoPen);
    p.setBrush(kPlasterDark);
    // The holes are measured from the ends of the strip, so they move with its length. For the
    // usual 34 they sit at 12 and 8.5 units on either side of the middle, clear of the pad, which
    // reaches out to 6.
    for (qreal x : {-length / 2 + 5, -length / 2 + 8.5, length / 2 - 8.5, length / 2 - 5}) {
        p.drawEllipse(QPointF(x, -1.8), 0.8, 0.8);
        p.drawEllipse(QPointF(x, 1.8), 0.8, 0.8);
    }
    p.restore();
}

void drawCrossedPlasters(QPainter &p, QPointF centre, qreal angle, qreal line)
{
    // The two strips stand at right angles and the second lies on top. An angle of 10 puts them at
    // 55 and -35 degrees.
    drawPlaster(p, centre, angle + 45, line);
    drawPlaster(p, centre, angle - 45, line);
}

void drawBird(QPainter &p, QPointF centre, qreal scale, qreal line)
{
    p.save();
    p.translate(centre);
    // Scaling the painter scales the outlines too, so the line width passed in is multiplied by
    // the scale. A front bird drawn at 1.3 with a line of 1.82 gets outlines of about 2.4.
    p.scale(scale, scale);
    const QColor blue(0x6c, 0xc0, 0xf5);
    QPainterPath tail;
    tail.moveTo(-6, 0);
    tail.lineTo(-14, -5);
    tail.lineTo(-13, 4);
    tail.closeSubpath();
    fillOutlined(p, tail, blue.darker(120), line);
    fillOutlined(p, ellipse(QPointF(0, 1), 8, 6.5), blue, line);
    fillOutlined(p, ellipse(QPointF(6, -4), 5, 5), blue, line);
    QPainterPath beak;
    beak.moveTo(10, -5.5);
    beak.lineTo(15.5, -3);
    beak.lineTo(10, -1.5);
    beak.closeSubpath();
    fillOutlined(p, beak, QColor(0xff, 0xa0, 0x20), line * 0.8);
    QPainterPath wing;
    wing.moveTo(-4, 0);
    wing.quadTo(-1, -9, 4, -1);
    wing.quadTo(0, 3, -4, 0);
    fillOutlined(p, wing, blue.lighter(125), line * 0.8);
    QPainterPath dizzyEye; // little swirl eye
    dizzyEye.moveTo(5, -5);
    dizzyEye.lineTo(8, -3);
    dizzyEye.moveTo(8, -5);
    dizzyEye.lineTo(5, -3);
    strokePath(p, dizzyEye, line * 0.8);
    p.restore();
}

// Stars and birds orbiting the head. The orbit is split so its far half can go behind the hair.
void drawDizzyOrbit(QPainter &p, bool frontHalf, qreal line)
{
    // The picture is made with two calls, the far half before the head and the near half after it.
    // Each call draws half of the dashed ring and only those stars and birds that belong to that
    // half, so leaving one call out loses part of the set.
    const QPointF centre(125, 44);
    const qreal rx = 92;
    const qreal ry = 18;
    const QRectF orbit(centre.x() - rx, centre.y() - ry, rx * 2, ry * 2);
    QPainterPath arc;
    // Qt counts arc angles anticlockwise from the right-hand side. Starting at 0 the half circle
    // runs over the top of the ellipse, the far side, and starting at 180 it runs along the
    // bottom, the near side.
    arc.arcMoveTo(orbit, frontHalf ? 180 : 0);
    arc.arcTo(orbit, frontHalf ? 180 : 0, 180);
    QPen dash = inkPen(line * 0.9, QColor(255, 255, 255, frontHalf ? 220 : 140));
    // Dash lengths are multiples of the pen's width, so the pattern keeps its look when the line
    // gets thicker.
    dash.setDashPattern({3, 3});
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);

    struct Item
    {
        qreal angle;
        bool bird;
    };
    for (const Item &item :
         {Item{25, false}, Item{150, true}, Item{215, false}, Item{265, true}, Item{320, false}}) {
        const qreal a = qDegreesToRadians(item.angle);
        // A negative sine means the lower, near half: 215, 265 and 320 degrees are in front, 25
        // and 150 behind. Far items are drawn at 0.8 of the size to give depth.
        const bool inFront = qSin(a) < 0;
        if (inFront != frontHalf)
            continue;
        // The sine is negated because y grows downwards while the angles follow Qt's arcs. At 265
        // degrees the bird sits at about (117, 62), low on the ring and in front of the hair.
        const QPointF pos = centre + QPointF(rx * qCos(a), -ry * qSin(a));
        const qreal depth = inFront ? 1.0 : 0.8;
        if (item.bird)
            drawBird(p, pos, 1.3 * depth, line * 0.7);
        else
            drawStar(p, pos, 11 * depth, line * 0.8);
    }
}

void drawSweatDrop(QPainter &p, QPointF tip, qreal line)
{
    QPainterPath drop;
    // The drop hangs from the given point, which is its sharp upper end and not its middle.
    drop.moveTo(tip);
    drop.cubicTo(tip + QPointF(4, 6), tip + QPointF(8, 11), tip + QPointF(4, 16));
    drop.cubicTo(tip + QPointF(1, 19), tip + QPointF(-6, 17), tip + QPointF(-5, 11));
    drop.cubicTo(tip + QPointF(-4, 7), tip + QPointF(-2, 4), tip);
    fillOutlined(p, drop, QColor(0x9e, 0xdc, 0xff), line * 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(tip + QPointF(-1.5, 11), 1.6, 2.6);
}

// Everything from the ears up: face, features, hair and all damage layers.
void drawHead(QPainter &p, const Look &look)
{
    // The order in this function is what hides and shows things: ears, skin, marks in the skin,
    // face outline, features, hair, and last whatever lies on top of the hair. A layer moved up or
    // down will vanish under its neighbour or cover it.
    const qreal w = look.line;
    drawEar(p, QPointF(63, 160), 1, w);
    drawEar(p, QPointF(187, 160), -1, w);

    const QPainterPath face = facePath(look.swell);
    p.setPen(Qt::NoPen);
    p.setBrush(kSkin);
    p.drawPath(face);

    // From here to the matching restore everything is trimmed to the face, including the hand
    // print, the bruises and the rings round the eyes. Their soft edges would otherwise spread
    // over the ears and the backdrop.
    p.save();
    p.setClipPath(face);
    // cel shading: a crescent on the right side and the hair's shadow
    p.setBrush(QColor(kSkinShade.red(), kSkinShade.green(), kSkinShade.blue(), 150));
    // Taking away a copy of the face moved left and up leaves a crescent along the right side and
    // the chin. It is built from the swollen face, so the shading follows the cheeks.
    p.drawPath(face.subtracted(face.translated(-9, -5)));
    // The shadow is the hair's own shape moved 4 to the right and 8 down. drawHair() later covers
    // most of it and leaves a rim below the fringe.
    p.drawPath(hairPath().translated(4, 8));
    p.setBrush(QColor(0xff, 0x8a, 0x8a, look.swell > 0 ? 110 : 60)); // cheek blush
    // Swelling widens the blush along with the cheek: at 12 the radii grow from 13 and 8 to 19 and
    // 11.6.
    p.drawEllipse(QPointF(88, 188), 13 + look.swell * 0.5, 8 + look.swell * 0.3);
    p.drawEllipse(QPointF(162, 188), 13 + look.swell * 0.5, 8 + look.swell * 0.3);
    if (look.swell > 0) { // shiny puffed cheeks
        p.setBrush(QColor(kSkinLight.red(), kSkinLight.green(), kSkinLight.blue(), 200));
        p.drawEllipse(QPointF(80, 178), 7, 4);
        p.drawEllipse(QPointF(172, 178), 7, 4);
    }
    if (look.redCheek)
        drawHandPrint(p, QPointF(164, 186));
    if (look.bruises) {
        drawBruise(p, QPointF(140, 113), 8, 1);
        drawBruise(p, QPointF(80, 204), 10, 2);
        drawBruise(p, QPointF(180, 150), 8, 3);
        drawBruise(p, QPointF(108, 226), 7, 4);
    }
    if (look.blackEyeL)
        drawBlackEye(p, kEyeL, w);
    if (look.blackEyeR)
        drawBlackEye(p, kEyeR, w);
    p.restore();
    // The outline is stroked after the clip is lifted, since half of it lies outside the face, and
    // over the marks, so that they end at a clean edge.
    strokePath(p, face, w);

    drawEye(p, kEyeL, look.eyeL, w);
    drawEye(p, kEyeR, look.eyeR, w);
    drawBrows(p, look.brows, w);
    drawNose(p, w);
    drawMouth(p, look);
    // The blood comes after the nose and mouth because it runs from the nostrils down across the
    // lips.
    if (look.nosebleed) {
        drawBloodStreak(p, QPointF(121, 184), 20, -1.5);
        drawBloodStreak(p, QPointF(131, 184), 13, 1);
    }
    drawHair(p, look);

    if (look.stingMarks) { // comic "sting" marks beside the slapped cheek
        QPainterPath sting;
        // The marks start further out by the swelling, so that they stay clear of the cheek. In
        // band 3, where both are on, the first one starts at x = 208 instead of 196.
        sting.moveTo(196 + look.swell, 176);
        sting.lineTo(206 + look.swell, 170);
        sting.moveTo(198 + look.swell, 188);
        sting.lineTo(210 + look.swell, 188);
        sting.moveTo(196 + look.swell, 200);
        sting.lineTo(206 + look.swell, 206);
        strokePath(p, sting, w, QColor(0xe0, 0x20, 0x30));
    }
    if (look.sweat)
        drawSweatDrop(p, QPointF(174, 110), w);
    if (look.bandage)
        drawBandage(p, w);
    // The plasters come after the hair because one pair, at (150, 40), is stuck on it. The single
    // one across the nose is shortened to 26.
    if (look.plasters) {
        drawCrossedPlasters(p, QPointF(82, 200), 10, w);
        drawCrossedPlasters(p, QPointF(150, 40), -15, w);
        drawPlaster(p, QPointF(125, 165), 0, w, 26);
        drawCrossedPlasters(p, QPointF(172, 210), -10, w);
    }
    if (look.sparkle)
        drawSparkle(p, QPointF(110, 204), 7);
}

// The neck is longer than what is seen of it. The chin, down to y = 236, covers its top and the
// jacket, from about 264, its lower end, so it must be drawn before drawBody() and drawHead().
void drawNeck(QPainter &p, qreal line)
{
    QPainterPath neck;
    neck.moveTo(104, 212);
    neck.lineTo(146, 212);
    neck.cubicTo(146, 240, 149, 256, 152, 272);
    neck.lineTo(98, 272);
    neck.cubicTo(101, 256, 104, 240, 104, 212);
    neck.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kSkin);
    p.drawPath(neck);
    p.save();
    p.setClipPath(neck);
    p.setBrush(kSkinShade);
    // The chin's shadow is the face's shape lowered by 12, trimmed to the neck. It uses the face
    // without swelling, since the chin itself does not move when the cheeks swell.
    p.drawPath(facePath(0).translated(0, 12));
    p.restore();
    strokePath(p, neck, line);
}

// Leather jacket with a popped collar over a red T-shirt.
void drawBody(QPainter &p, qreal line)
{
    QPainterPath jacket;
    // The jacket reaches from -10 to 260 and down to 420, past the portrait's 250 x 341, so that
    // the outline along its sides and bottom falls outside the picture.
    jacket.moveTo(-10, 420);
    jacket.lineTo(-10, 318);
    jacket.cubicTo(0, 288, 40, 272, 94, 264);
    jacket.lineTo(156, 264);
    jacket.cubicTo(210, 272, 250, 288, 260, 318);
    jacket.lineTo(260, 420);
    jacket.closeSubpath();
    QLinearGradient leather(0, 260, 0, 341);
    leather.setColorAt(0, kJacketShine);
    leather.setColorAt(1, kJacket);
    fillOutlined(p, jacket, leather, line);
    QPainterPath gleam; // leather shine along the shoulders
    gleam.moveTo(14, 304);
    gleam.cubicTo(30, 290, 52, 282, 74, 278);
    gleam.moveTo(236, 304);
    gleam.cubicTo(220, 290, 198, 282, 176, 278);
    strokePath(p, gleam, line * 1.6, QColor(255, 255, 255, 55));

    // The shirt is a panel laid over the jacket. The lapels and collar drawn further down cover
    // its upper corners, which makes the jacket look open.
    QPainterPath shirt;
    shirt.moveTo(98, 262);
    shirt.lineTo(152, 262);
    shirt.lineTo(140, 420);
    shirt.lineTo(110, 420);
    shirt.closeSubpath();
    fillOutlined(p, shirt, kShirt, line);
    QPainterPath neckline;
    neckline.moveTo(101, 266);
    neckline.quadTo(125, 284, 149, 266);
    strokePath(p, neckline, line, kShirt.darker(150));

    QPainterPath chain;
    chain.moveTo(106, 268);
    // The chain's lowest point is halfway to its control point, at y = 287. The star is centred at
    // 293 with a radius of 8, so its upper tip overlaps the chain and seems to hang from it.
    chain.quadTo(125, 306, 144, 268);
    QPen dotted = inkPen(line * 1.1, kGold);
    dotted.setDashPattern({1, 1.2});
    p.setPen(dotted);
    p.setBrush(Qt::NoBrush);
    p.drawPath(chain);
    fillOutlined(p, starPath(QPointF(125, 293), 8, 3.5, 5), kGold, line * 0.6);

    for (qreal side : {-1.0, 1.0}) {
        // Each x is mirrored about the middle line, so one set of numbers gives both halves: 98
        // stays 98 for the side 1 and becomes 152 for -1.
        const auto mx = [side](qreal x) { return 125 + side * (x - 125); };
        QPainterPath lapel;
        lapel.moveTo(mx(98), 262);
        lapel.lineTo(mx(70), 304);
        lapel.lineTo(mx(88), 310);
        lapel.lineTo(mx(110), 350);
        lapel.lineTo(mx(108), 300);
        lapel.closeSubpath();
        fillOutlined(p, lapel, kJacketShine, line);
        // popped collar standing up beside the neck
        QPainterPath collar;
        collar.moveTo(mx(100), 268);
        collar.cubicTo(mx(96), 252, mx(90), 240, mx(84), 228);
        collar.lineTo(mx(62), 250);
        collar.cubicTo(mx(70), 262, mx(80), 272, mx(86), 280);
        collar.closeSubpath();
        fillOutlined(p, collar, kJacket.lighter(150), line);
        QPainterPath stitch;
        stitch.moveTo(mx(89), 236);
        stitch.lineTo(mx(72), 252);
        QPen seam = inkPen(line * 0.5, QColor(255, 255, 255, 90));
        seam.setDashPattern({2, 2});
        p.setPen(seam);
        p.drawPath(stitch);
    }
    // The badge is on one side only and is therefore outside the mirroring loop.
    fillOutlined(p, starPath(QPointF(184, 310), 9, 4, 5), kGold, line * 0.7);
}

// Hand-held stage microphone near the chin; the hand grips it from below.
void drawMicrophone(QPainter &p, const Look &look)
{
    const qreal w = look.line;
    // All that follows is drawn round the microphone's head at (82, 248) and tilted by 22 degrees,
    // so the handle runs down and to the left: its end at 96 lands near (46, 337). The restore at
    // the end puts the painter back for the caller.
    p.save();
    p.translate(82, 248);
    p.rotate(22);

    QPainterPath sleeve;
    sleeve.moveTo(-20, 70);
    sleeve.lineTo(22, 66);
    // The sleeve continues to 130 so that, even tilted, its lower edge lies below the portrait's
    // bottom edge.
    sleeve.lineTo(30, 130);
    sleeve.lineTo(-26, 130);
    sleeve.closeSubpath();
    fillOutlined(p, sleeve, kJacket.lighter(130), w);

    QPainterPath handle;
    handle.moveTo(-8, 18);
    handle.lineTo(8, 18);
    handle.lineTo(5, 96);
    handle.lineTo(-5, 96);
    handle.closeSubpath();
    QLinearGradient metal(-8, 0, 8, 0);
    metal.setColorAt(0, QColor(0x22, 0x22, 0x28));
    metal.setColorAt(0.35, QColor(0x70, 0x70, 0x80));
    metal.setColorAt(1, QColor(0x18, 0x18, 0x1e));
    fillOutlined(p, handle, metal, w);

    const QPainterPath grille = ellipse(QPointF(0, 0), 18, 18);
    QRadialGradient silver(QPointF(-6, -7), 24);
    silver.setColorAt(0, QColor(0xf4, 0xf4, 0xf8));
    silver.setColorAt(1, QColor(0x86, 0x8c, 0x9a));
    p.setPen(Qt::NoPen);
    p.setBrush(silver);
    p.drawPath(grille);
    // A second save inside the first lets the clip be dropped while the shift and tilt stay in
    // force for the rest of the microphone.
    p.save();
    p.setClipPath(grille);
    QPainterPath mesh;
    // Each step adds one slanting line in either direction, 6 units apart. They are longer than
    // the grille is wide and are cut to its circle by the clip.
    for (qreal d = -24; d <= 24; d += 6) {
        mesh.moveTo(d - 20, -20);
        mesh.lineTo(d + 20, 20);
        mesh.moveTo(d + 20, -20);
        mesh.lineTo(d - 20, 20);
    }
    strokePath(p, mesh, w * 0.35, QColor(0x55, 0x5a, 0x66, 170));
    p.restore();
    strokePath(p, grille, w);
    QPainterPath ring;
    ring.addRoundedRect(QRectF(-11, 14, 22, 7), 2, 2);
    fillOutlined(p, ring, QColor(0x9a, 0xa0, 0xae), w * 0.8);
    drawSparkle(p, QPointF(-7, -8), 6);

    // fist: four finger rolls across the handle and a thumb on top
    for (int i = 0; i < 4; ++i) {
        QPainterPath finger;
        // The fingers are 11 high but only 9.5 apart, so each overlaps the one before by 1.5 and
        // no handle shows between them.
        finger.addRoundedRect(QRectF(-14, 32 + i * 9.5, 27, 11), 5.5, 5.5);
        fillOutlined(p, finger, kSkin, w * 0.85);
    }
    QPainterPath back;
    // This path is left open on purpose of shape: the fill closes it with a straight edge, but no
    // line is stroked there, so the back of the hand runs into the fingers. The thumb below works
    // the same way.
    back.moveTo(12, 32);
    back.cubicTo(24, 36, 24, 64, 18, 72);
    back.lineTo(-6, 74);
    back.lineTo(-12, 70);
    p.setPen(inkPen(w * 0.85));
    p.setBrush(kSkinShade);
    p.drawPath(back);
    QPainterPath thumb;
    thumb.moveTo(14, 36);
    thumb.cubicTo(6, 24, -10, 24, -12, 30);
    thumb.cubicTo(-12, 36, 2, 36, 12, 44);
    fillOutlined(p, thumb, kSkin, w * 0.85);
    if (look.plasters)
        drawCrossedPlasters(p, QPointF(2, 52), 90, w);
    p.restore();
}

void drawBackdrop(QPainter &p, const QRectF &r)
{
    // The glow's centre is 35 percent of the way down, behind the face. For the portrait that is
    // (125, 119), with a radius of about 256.
    QRadialGradient stage(QPointF(r.center().x(), r.top() + r.height() * 0.35), r.height() * 0.75);
    stage.setColorAt(0, QColor(0xff, 0x7c, 0xc0));
    stage.setColorAt(0.45, QColor(0x86, 0x34, 0xc4));
    stage.setColorAt(1, QColor(0x1a, 0x10, 0x42));
    p.setPen(Qt::NoPen);
    p.setBrush(stage);
    p.drawRect(r);

    // spotlight beams fanning down from above
    for (qreal x : {0.15, 0.5, 0.85}) {
        // The beams start 10 units above the picture, which keeps their narrow ends out of sight.
        // The lean is worked out from the position: the beam at 0.15 moves its foot 21 units to
        // the left, the middle one none and the one at 0.85 21 to the right.
        const QPointF top(r.left() + r.width() * x, r.top() - 10);
        QPainterPath beam;
        beam.moveTo(top + QPointF(-6, 0));
        beam.lineTo(top + QPointF(6, 0));
        beam.lineTo(top + QPointF(r.width() * 0.22 + (x - 0.5) * 60, r.height()));
        beam.lineTo(top + QPointF(-r.width() * 0.22 + (x - 0.5) * 60, r.height()));
        beam.closeSubpath();
        // The fade ends at the same height as the beam, so the beam is fully transparent there and
        // its foot shows no edge.
        QLinearGradient fade(top, top + QPointF(0, r.height()));
        fade.setColorAt(0, QColor(255, 255, 255, 80));
        fade.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(fade);
        p.drawPath(beam);
    }
    // The glints are given as fractions of the rectangle, so they keep their places in both the
    // 250 x 341 and the 250 x 320 backdrop.
    for (const QPointF &s : {QPointF(0.08, 0.08), QPointF(0.9, 0.12), QPointF(0.06, 0.55),
                             QPointF(0.94, 0.5), QPointF(0.2, 0.3), QPointF(0.82, 0.32)})
        drawSparkle(p, QPointF(r.left() + r.width() * s.x(), r.top() + r.height() * s.y()),
                    r.width() * 0.024, QColor(255, 255, 255, 200));
}

// Open hand raised beside the head with motion arcs.
void drawWavingArm(QPainter &p, qreal line)
{
    // The hand, its turn and the arcs all hang on this point, but the sleeve has fixed
    // coordinates. If the palm moves, the sleeve has to be redrawn to meet it.
    const QPointF palm(226, 168);
    QPainterPath sleeve;
    sleeve.moveTo(176, 300);
    sleeve.cubicTo(192, 260, 200, 230, 208, 196);
    sleeve.lineTo(242, 200);
    sleeve.cubicTo(240, 236, 232, 276, 226, 330);
    sleeve.closeSubpath();
    fillOutlined(p, sleeve, kJacket.lighter(140), line);

    p.save();
    p.translate(palm);
    p.rotate(12);
    p.scale(1.35, 1.35);
    QPainterPath hand;
    // The palm, fingers and thumb overlap. The winding rule makes them one filled area, and
    // simplified() below then merges their outlines, so no lines run across the palm where the
    // parts meet.
    hand.setFillRule(Qt::WindingFill);
    hand.addRoundedRect(QRectF(-15, -12, 30, 30), 12, 12);
    // The distance from 1.5 is 1.5, 0.5, 0.5 and 1.5, which puts the finger tops at -28, -32, -32
    // and -28: the middle two stand 4 units higher.
    for (int i = 0; i < 4; ++i)
        hand.addRoundedRect(QRectF(-15 + i * 7.6, -34 + qAbs(i - 1.5) * 4, 7, 28), 3.5, 3.5);
    QTransform thumb;
    thumb.translate(-12, 6);
    thumb.rotate(-55);
    QPainterPath thumbShape;
    thumbShape.addRoundedRect(QRectF(-4, -20, 8, 20), 4, 4);
    hand.addPath(thumb.map(thumbShape));
    // The hand is drawn 1.35 times larger, so the line is divided by that to come out as thick as
    // the sleeve's.
    fillOutlined(p, hand.simplified(), kSkin, line / 1.35);
    QPainterPath crease;
    crease.moveTo(-6, 8);
    crease.quadTo(0, 12, 6, 6);
    strokePath(p, crease, line * 0.5, kSkinShade.darker(120));
    p.restore();

    QPainterPath motion;
    for (qreal r : {40.0, 50.0}) {
        // The arcs are centred 8 units above the palm. They reach to about x = 271, beyond the 250
        // of the design space; farewell() shrinks the figure to 0.86 and moves it by 8, which
        // brings that to about 241.
        const QRectF ring(palm.x() - r, palm.y() - 8 - r, r * 2, r * 2);
        motion.arcMoveTo(ring, 125);
        motion.arcTo(ring, 125, 30);
        motion.arcMoveTo(ring, 25);
        motion.arcTo(ring, 25, 30);
    }
    strokePath(p, motion, line, Qt::white);
}

void drawBoxingGlove(QPainter &p, qreal line)
{
    // local space: the glove punches towards -x, the cuff is on the right
    const QColor red(0xe3, 0x24, 0x2b);
    QPainterPath cuff;
    // The cuff goes first and the fist, which reaches 6 units over it, covers the joint. The
    // caller places and turns the glove through the painter.
    cuff.addRoundedRect(QRectF(18, -22, 26, 46), 6, 6);
    fillOutlined(p, cuff, Qt::white, line);
    QPainterPath fist;
    fist.addRoundedRect(QRectF(-42, -32, 66, 62), 28, 28);
    QRadialGradient shine(QPointF(-20, -14), 50);
    shine.setColorAt(0, red.lighter(140));
    shine.setColorAt(1, red.darker(115));
    fillOutlined(p, fist, shine, line);
    QPainterPath thumb;
    thumb.moveTo(-24, 18);
    thumb.cubicTo(-16, 4, 4, 4, 14, 14);
    strokePath(p, thumb, line);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(-24, -16), 9, 5);
    QPainterPath speed;
    for (qreal y : {-18.0, 0.0, 18.0}) {
        speed.moveTo(52, y);
        speed.lineTo(64, y);
    }
    strokePath(p, speed, line);
}

// Drawn in the picture's own size, at scale device pixels to each of its pixels.
QImage newImage(int w, int h, QImage::Format format, int scale = 1)
{
    // The image has more pixels, but the ratio makes a painter opened on it work in the unscaled
    // size. The portrait at scale 2 is 500 x 682 pixels and is still drawn as 250 x 341. The ratio
    // must therefore be set before a painter is opened.
    QImage img(w * scale, h * scale, format);
    img.setDevicePixelRatio(scale);
    img.fill(Qt::transparent);
    return img;
}

void prepare(QPainter &p)
{
    // Render hints belong to one painter, so each picture has to call this for its own.
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

} // namespace

QImage target(int band, int scale)
{
    // Bands outside 0 to 5 are brought to the nearest end: -3 draws the unhurt face and 9 the
    // worst one.
    const Look look = lookForBand(qBound(0, band, 5));
    QImage img = newImage(250, 341, QImage::Format_RGB32, scale);
    QPainter p(&img);
    prepare(p);
    // From here the calls run from back to front. The far half of the orbit must come before the
    // head and the near half after everything else, and the microphone covers part of the jacket
    // and its collar.
    drawBackdrop(p, QRectF(0, 0, 250, 341));
    if (look.dizzy)
        drawDizzyOrbit(p, false, look.line);
    drawNeck(p, look.line);
    drawBody(p, look.line);
    drawHead(p, look);
    drawMicrophone(p, look);
    if (look.plasters)
        drawCrossedPlasters(p, QPointF(118, 252), 0, look.line);
    if (look.dizzy)
        drawDizzyOrbit(p, true, look.line);
    return img;
}

QImage healing(int scale)
{
    // The card and its border fill the box that shows it, whole; what is on it is drawn for a
    // 100 x 100 card, centred and shrunk to fit.
    const int width = files::kBuiltInHealingFiles.width;
    const int height = files::kBuiltInHealingFiles.height;
    QImage img = newImage(width, height, QImage::Format_RGB32, scale);
    // The card has rounded corners and this format has no transparency, so what lies outside them
    // has to be given a colour first.
    img.fill(Qt::white);
    QPainter p(&img);
    prepare(p);

    QLinearGradient paper(0, 0, 0, height);
    paper.setColorAt(0, QColor(0xff, 0xfd, 0xf6));
    paper.setColorAt(1, QColor(0xff, 0xe4, 0xe4));
    p.setPen(QPen(QColor(0xd9, 0x25, 0x2f), 3));
    p.setBrush(paper);
    // The rectangle is moved in by half the pen's width of 3, so the border's outer edge meets the
    // picture's edge and none of it is cut off.
    p.drawRoundedRect(QRectF(1.5, 1.5, width - 3, height - 3), 12, 12);
    // The smaller side decides, so the square design fits whole. In a box of 120 x 100 the factor
    // would be 1 and the design would start 10 units from the left. The shift comes before the
    // scaling and so is in the picture's own units.
    const double fit = std::min(width, height) / 100.0;
    p.translate((width - 100 * fit) / 2, (height - 100 * fit) / 2);
    p.scale(fit, fit);

    QPainterPath cross;
    cross.addRoundedRect(QRectF(32, 9, 36, 82), 6, 6);
    cross.addRoundedRect(QRectF(9, 32, 82, 36), 6, 6);
    // Merging the two bars removes the square they share. Left as they are, the default odd-even
    // rule would leave a hole in the middle, and the outline would run through the cross.
    cross = cross.simplified();
    QLinearGradient red(0, 9, 0, 91);
    red.setColorAt(0, QColor(0xf2, 0x3d, 0x45));
    red.setColorAt(1, QColor(0xc8, 0x14, 0x1e));
    p.setPen(inkPen(2, QColor(0x8e, 0x0e, 0x16)));
    p.setBrush(red);
    p.drawPath(cross);

    QFont font(QString::fromLatin1(appearance::kUiFontFamily));
    font.setBold(true);
    // The size is in units of the 100 x 100 design and is scaled with it, as are the baselines,
    // which are 25 apart.
    font.setPixelSize(15);
    const QColor outline(0x3a, 0x0a, 0x10);
    drawOutlinedText(p, QStringLiteral("It's"), font, QPointF(50, 30), Qt::white, outline, 3.4);
    drawOutlinedText(p, QStringLiteral("Healing"), font, QPointF(50, 55), Qt::white, outline, 3.4);
    drawOutlinedText(p, QStringLiteral("Time!"), font, QPointF(50, 80), Qt::white, outline, 3.4);

    // small smiley in the corner
    const QPointF s(84, 84);
    fillOutlined(p, ellipse(s, 10, 10), kStarYellow, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(s + QPointF(-3.5, -3), 1.4, 2);
    p.drawEllipse(s + QPointF(3.5, -3), 1.4, 2);
    QPainterPath smile;
    smile.moveTo(s + QPointF(-5.5, 2));
    smile.quadTo(s + QPointF(0, 8.5), s + QPointF(5.5, 2));
    strokePath(p, smile, 1.4);
    drawSparkle(p, QPointF(15, 15), 6, kStarYellow.darker(110));
    drawSparkle(p, QPointF(85, 15), 6, kStarYellow.darker(110));
    return img;
}

QImage farewell(int scale)
{
    Look look = lookForBand(0);
    // The look starts as the unhurt one and keeps its grin and cocked brow; only the half-closed
    // eyes and the glint are exchanged. These changes are made to a local copy.
    look.eyeL = look.eyeR = Eye::Open;
    look.sparkle = false;
    look.line = 3.4;

    // Fills the box that shows it, working in a 250 x 320 space like the portrait's, scaled
    // to the box's width; the box's bottom edge crops the shoulders a little.
    const int width = files::kBuiltInFarewellFiles.width;
    const int height = files::kBuiltInFarewellFiles.height;
    QImage img = newImage(width, height, QImage::Format_RGB32, scale);
    QPainter p(&img);
    prepare(p);
    // The larger factor is used here, where healing() takes the smaller, so the box is covered
    // with no bare strip. For a box of 125 x 150 the factors are 0.5 and about 0.47; with 0.5 the
    // scene is 160 high and the last 10 are cropped.
    const double fit = std::max(width / 250.0, height / 320.0);
    p.scale(fit, fit);
    drawBackdrop(p, QRectF(0, 0, 250, 320));
    // The figure alone is shrunk and moved, after the backdrop has filled the space. This makes
    // room at the right for the raised hand, which is drawn last, over the jacket.
    p.translate(8, 14);
    p.scale(0.86, 0.86);
    drawNeck(p, look.line);
    drawBody(p, look.line);
    drawHead(p, look);
    drawWavingArm(p, look.line);
    return img;
}

QImage icon(int size)
{
    // The icon takes the look of a first blow, with the red cheek and the squeezed eye, and leaves
    // out the small marks that would blur at its sizes.
    Look look = lookForBand(1);
    look.sweat = false;
    look.stingMarks = false;                         // the glove itself shows the impact
    // The factor makes up for the shrinking from 256 units. At 32 pixels the line is 5.2 units, or
    // 0.65 pixels; at 16 the limit of 8 applies and gives 0.5 pixels; from 64 up it stays at 2.6.
    // The size must be above zero, as it is divided by here.
    look.line = qBound(2.6, 2.6 * 64.0 / size, 8.0); // keep outlines visible when tiny

    // Unlike the other pictures the icon has an alpha channel, so whatever is not painted stays
    // see-through.
    QImage img = newImage(size, size, QImage::Format_ARGB32);
    QPainter p(&img);
    prepare(p);
    p.scale(size / 256.0, size / 256.0);

    const QPointF burstCentre(190, 70);
    // Both stars have 12 points, 30 degrees apart. The inner one is turned by half of that, so its
    // tips point at the notches of the outer one.
    fillOutlined(p, starPath(burstCentre, 68, 46, 12, -75), QColor(0xff, 0xa2, 0x1f),
                 look.line * 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(kStarYellow);
    p.drawPath(starPath(burstCentre, 50, 34, 12, -60));

    p.save();
    p.translate(-50, 8); // head fills the left side, leaving room for the glove
    drawHead(p, look);
    p.restore();

    p.save();
    // The turn by -20 degrees tilts the glove about its own origin, and its front ends up near
    // (141, 210), against the slapped cheek of the shifted head.
    p.translate(180, 196);
    p.rotate(-20);
    drawBoxingGlove(p, look.line);
    p.restore();

    // The letters are 40 units high in a space of 256, which is 7.5 pixels at size 48 and only 5
    // at 32, too small to read.
    if (size >= 48) {
        QFont font(QString::fromLatin1(appearance::kUiFontFamily));
        font.setBold(true);
        font.setPixelSize(40);
        p.save();
        // The text is placed at the origin after this shift, so the 12 degrees turn it about the
        // middle of its baseline.
        p.translate(190, 84);
        p.rotate(12);
        drawOutlinedText(p, QStringLiteral("POW!"), font, QPointF(0, 0), QColor(0xe8, 0x1e, 0x2a),
                         kInk, look.line * 2.2);
        p.restore();
    }
    return img;
}

} // namespace cartoon
