// SPDX-License-Identifier: GPL-3.0-or-later
// The damage a punch leaves, drawn in the portrait's design space; a photo target gets it
// through a painter transform that puts the design's eyes on the photo's.
#include "damage.h"

#include "ink.h"
#include "palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <initializer_list>

namespace cartoon::detail {

// Builds the marks of a beating from paths, gradients and half-transparent fills, and paints them
// with the caller's painter. Three layer functions turn the flags of a Look into marks at fixed
// design coordinates; the single marks can also be drawn alone, as the photo code does under its
// own transform. Within a mark the order of painting matters, as later shapes cover earlier ones.
// The painter is the only shared state: clips and transforms set here are restored, but pen and
// brush stay as the last mark left them.
QPainterPath handPrint(QPointF centre)
{
    QPainterPath print;
    // Fingers overlap the palm and each other; with the default odd-even fill those overlaps would
    // be holes.
    print.setFillRule(Qt::WindingFill);
    print.addEllipse(centre + QPointF(0, 6), 10, 9);
    // The last angle is the thumb: turned to -78 + 12 = -66 degrees and 15 long, where the fingers
    // are 21.
    for (qreal angle : {-32.0, -11.0, 10.0, 31.0, -78.0}) {
        const qreal length = angle < -60 ? 15 : 21;
        QTransform t;
        t.translate(centre.x(), centre.y() + 5);
        t.rotate(angle + 12);
        QPainterPath finger;
        // The finger starts 5 above the pivot, which is 5 below centre, so its root is inside the
        // palm and leaves no gap.
        finger.addRoundedRect(QRectF(-3.3, -length - 5, 6.6, length), 3.3, 3.3);
        print.addPath(t.map(finger));
    }
    return print;
}

// Leaves the painter without a pen: drawHandPrint, and the photo's slap, set only a brush
// afterwards and count on that to get a print with no outline.
void drawHandGlow(QPainter &p, QPointF centre, const QColor &colour)
{
    QRadialGradient glow(centre, 32);
    QColor clear = colour;
    clear.setAlpha(0);
    glow.setColorAt(0, colour);
    glow.setColorAt(1, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, 34, 30);
}

// A glowing hand-print slap mark; fingers fan out from the palm.
void drawHandPrint(QPainter &p, QPointF centre)
{
    drawHandGlow(p, centre, QColor(255, 70, 70, 150));
    p.setBrush(QColor(215, 25, 40, 140));
    p.drawPath(handPrint(centre));
}

// Three blobs, largest first, so that each smaller one stays visible on top: radius 8 gives a rim
// of 10.8, a body of 8 and a core of 4. Each takes its own seed, derived from the caller's.
void drawBruise(QPainter &p, QPointF centre, qreal radius, int seed)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kBruiseEdge.red(), kBruiseEdge.green(), kBruiseEdge.blue(), 150));
    p.drawPath(blobPath(centre, radius * 1.35, seed));
    p.setBrush(QColor(kBruise.red(), kBruise.green(), kBruise.blue(), 190));
    p.drawPath(blobPath(centre, radius, seed + 3));
    p.setBrush(QColor(0x45, 0x1f, 0x5c, 150));
    p.drawPath(blobPath(centre + QPointF(1, 1), radius * 0.5, seed + 5));
}

// The ring is centred 2 below the eye and fades to nothing at its sides. The ellipse is only 22
// high against the gradient's 25, so top and bottom end while some colour is left.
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
    // A quadratic curve passes halfway to its control point, so the fold's lowest point is 15
    // below the eye, not 22.
    bag.quadTo(eye + QPointF(0, 22), eye + QPointF(15, 8));
    strokePath(p, bag, line * 0.8, QColor(0x2a, 0x12, 0x36));
}

// A tapered blood trickle running down from `top`.
void drawBloodStreak(QPainter &p, QPointF top, qreal length, qreal drift, bool inked)
{
    // Drift moves only the lower part sideways; the top stays at its place, 5.2 wide, so the
    // streak keeps to its source.
    QPainterPath s;
    s.moveTo(top + QPointF(-2.6, 0));
    s.cubicTo(top + QPointF(-3, length * 0.4), top + QPointF(-1.8 + drift, length * 0.7),
              top + QPointF(-2.6 + drift, length));
    // Rounds off the end, which hangs about 2.75 below length: a streak of 20 reaches 22.75.
    s.quadTo(top + QPointF(drift, length + 5.5), top + QPointF(2.6 + drift, length));
    s.cubicTo(top + QPointF(1.8 + drift, length * 0.7), top + QPointF(3, length * 0.4),
              top + QPointF(2.6, 0));
    s.closeSubpath();
    if (inked)
        p.setPen(inkPen(0.8, kBlood.darker(160)));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(kBlood);
    p.drawPath(s);
    // The wet shine goes on after the blood, and bends with the drift over the upper half.
    p.setPen(inkPen(1, QColor(255, 255, 255, 150)));
    p.drawLine(top + QPointF(-0.8, 2), top + QPointF(-0.8 + drift * 0.4, length * 0.5));
}

void fillBandage(QPainter &p, const QPainterPath &band, QPointF from, QPointF to)
{
    QLinearGradient wrap(from, to);
    wrap.setColorAt(0, kBandage.darker(120));
    wrap.setColorAt(0.2, kBandage);
    wrap.setColorAt(0.8, kBandage);
    wrap.setColorAt(1, kBandage.darker(115));
    p.setPen(Qt::NoPen);
    p.setBrush(wrap);
    p.drawPath(band);
}

void drawBandage(QPainter &p, qreal line)
{
    QPainterPath band;
    band.moveTo(52, 96);
    band.cubicTo(90, 82, 160, 70, 198, 80);
    band.lineTo(200, 106);
    band.cubicTo(160, 98, 92, 110, 56, 124);
    band.closeSubpath();

    // The gradient runs level, so only the x values matter here; the band's slope does not change
    // the shading.
    fillBandage(p, band, QPointF(52, 0), QPointF(200, 0));

    p.save();
    p.setClipPath(band);
    QPainterPath weave;
    // Four threads, 8 apart, roughly following the band's curve; the clip trims whatever runs past
    // its edges.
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
    // Outlined after the restore, since the clip would cut away the outer half of the line, and
    // after weave and stains, so that they cannot cover it.
    strokePath(p, band, line);
    drawBandageKnot(p, line);
}

// The knot and loose ends on the right side, round kBandageKnot.
void drawBandageKnot(QPainter &p, qreal line)
{
    QPainterPath tails;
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
    // Drawn last to hide the roots of both tails. Its centre is the middle of the band's right
    // end, between (198, 80) and (200, 106).
    fillOutlined(p, ellipse(kBandageKnot, 8, 7), kBandage, line * 0.9);
}

// The strip is built level round the origin, then turned and moved by the painter, so angle turns
// it about its own centre.
void drawPlaster(QPainter &p, QPointF centre, qreal angle, qreal line, qreal length)
{
    p.save();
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
    // Two pairs of air holes at each end, measured from the ends: a length of 34 puts them at x =
    // -12, -8.5, 8.5 and 12.
    for (qreal x : {-length / 2 + 5, -length / 2 + 8.5, length / 2 - 8.5, length / 2 - 5}) {
        p.drawEllipse(QPointF(x, -1.8), 0.8, 0.8);
        p.drawEllipse(QPointF(x, 1.8), 0.8, 0.8);
    }
    p.restore();
}

// The two strips are always at right angles, the second on top: an angle of 10 gives 55 and -35
// degrees.
void drawCrossedPlasters(QPainter &p, QPointF centre, qreal angle, qreal line)
{
    drawPlaster(p, centre, angle + 45, line);
    drawPlaster(p, centre, angle - 45, line);
}

// Drawn facing right round the origin, about 30 units long before scaling. Tail, body, head, beak
// and wing go on in that order, so each covers the joint with the part before.
void drawBird(QPainter &p, QPointF centre, qreal scale, qreal line)
{
    p.save();
    p.translate(centre);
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
    const QPointF centre(125, 44);
    const qreal rx = 92;
    const qreal ry = 18;
    const QRectF orbit(centre.x() - rx, centre.y() - ry, rx * 2, ry * 2);
    QPainterPath arc;
    // Qt counts arc angles anticlockwise from three o'clock, so 180 degrees on from 180 is the
    // lower half, the near side of the orbit.
    arc.arcMoveTo(orbit, frontHalf ? 180 : 0);
    arc.arcTo(orbit, frontHalf ? 180 : 0, 180);
    QPen dash = inkPen(line * 0.9, QColor(255, 255, 255, frontHalf ? 220 : 140));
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
        // Must agree with the arc's halves: angles past 180 have a negative sine and lie in front.
        // Of the items, 215, 265 and 320 are in front, 25 and 150 behind, so two calls, one for
        // each half, draw every item once.
        const bool inFront = qSin(a) < 0;
        if (inFront != frontHalf)
            continue;
        // The sine is subtracted because y grows downwards: the bird at 265 lands near (117, 62),
        // below the orbit's centre.
        const QPointF pos = centre + QPointF(rx * qCos(a), -ry * qSin(a));
        const qreal depth = inFront ? 1.0 : 0.8;
        if (item.bird)
            drawBird(p, pos, 1.3 * depth, line * 0.7);
        else
            drawStar(p, pos, 11 * depth, line * 0.8);
    }
}

// The tip is the top of the drop; the body hangs about 17 below it.
void drawSweatDrop(QPainter &p, QPointF tip, qreal line)
{
    QPainterPath drop;
    drop.moveTo(tip);
    drop.cubicTo(tip + QPointF(4, 6), tip + QPointF(8, 11), tip + QPointF(4, 16));
    drop.cubicTo(tip + QPointF(1, 19), tip + QPointF(-6, 17), tip + QPointF(-5, 11));
    drop.cubicTo(tip + QPointF(-4, 7), tip + QPointF(-2, 4), tip);
    fillOutlined(p, drop, QColor(0x9e, 0xdc, 0xff), line * 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(tip + QPointF(-1.5, 11), 1.6, 2.6);
}

// Swell only shifts the marks to the right: at 12 the first stroke starts at x = 208 instead of
// 196.
void drawStingMarks(QPainter &p, qreal swell, qreal line)
{
    QPainterPath sting;
    sting.moveTo(196 + swell, 176);
    sting.lineTo(206 + swell, 170);
    sting.moveTo(198 + swell, 188);
    sting.lineTo(210 + swell, 188);
    sting.moveTo(196 + swell, 200);
    sting.lineTo(206 + swell, 206);
    strokePath(p, sting, line, QColor(0xe0, 0x20, 0x30));
}

// Bruises go over the hand print and black eyes over both, as neighbours overlap: the rim of the
// bruise at (180, 150) reaches under the right eye's ring.
void drawSkinDamage(QPainter &p, const Look &look)
{
    const qreal w = look.line;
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
}

// Unequal lengths and opposite drifts keep the two trickles from looking like copies; they part as
// they run down.
void drawNosebleed(QPainter &p, const Look &look)
{
    if (look.nosebleed) {
        drawBloodStreak(p, QPointF(121, 184), 20, -1.5);
        drawBloodStreak(p, QPointF(131, 184), 13, 1);
    }
}

// Plasters come last, over the bandage. In the looks lookForBand builds, the sting marks and sweat
// are switched off in the step that brings the bandage, so those do not meet it.
void drawHeadDamage(QPainter &p, const Look &look)
{
    const qreal w = look.line;
    if (look.stingMarks)
        drawStingMarks(p, look.swell, w);
    if (look.sweat)
        drawSweatDrop(p, QPointF(174, 110), w);
    if (look.bandage)
        drawBandage(p, w);
    if (look.plasters) {
        drawCrossedPlasters(p, QPointF(82, 200), 10, w);
        drawCrossedPlasters(p, QPointF(150, 40), -15, w);
        drawPlaster(p, QPointF(125, 165), 0, w, 26);
        drawCrossedPlasters(p, QPointF(172, 210), -10, w);
    }
}

} // namespace cartoon::detail
