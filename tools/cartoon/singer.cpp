// SPDX-License-Identifier: GPL-3.0-or-later
#include "singer.h"

#include "damage.h"
#include "ink.h"
#include "palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <initializer_list>

namespace cartoon::detail {

// ---------- shapes of the singer ----------

QPainterPath facePath(qreal swell)
{
    // Swelling pushes the cheek control points outwards, puffing the lower face.
    const qreal s = swell * 1.6;
    QPainterPath f;
    f.moveTo(125, 74);
    f.cubicTo(163, 74, 186, 100, 186, 138);
    // Only the control points move; the ends at (186, 138) and (157, 224) stay put, so temples and
    // chin keep their place. The curve follows by less than s: a swell of 12 gives s = 19.2 and
    // moves the middle of the cheek out by about 13. The left cheek mirrors this, and a swell of 0
    // gives the plain face.
    f.cubicTo(187 + s, 172, 180 + s * 0.8, 206, 157, 224);
    f.cubicTo(146, 233, 136, 236, 125, 236);
    f.cubicTo(114, 236, 104, 233, 93, 224);
    f.cubicTo(70 - s * 0.8, 206, 63 - s, 172, 64, 138);
    f.cubicTo(64, 100, 87, 74, 125, 74);
    return f;
}

// One closed loop: up the left side, over the crown, down the right sideburn, then back along the
// fringe. The way back is what leaves the face uncovered when the loop is filled. drawHead fills
// the same loop, shifted, as the hair's shadow, so a change here moves both.
QPainterPath hairPath()
{
    QPainterPath h;
    h.moveTo(70, 158); // left sideburn
    h.cubicTo(56, 122, 54, 88, 68, 66);
    // swept-back spikes along the crown
    h.quadTo(62, 50, 70, 34);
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

    QPainterPath shine;
    // Each moveTo starts a separate streak within one path. The streaks are stroked after the hair
    // fill, which would otherwise cover them.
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

// `side` mirrors the inner fold: 1 for the ear on the viewer's left, -1 for the right. At 1 the
// fold starts 3 right of the centre and bends 6 to the left, so it bulges away from the face.
void drawEar(QPainter &p, QPointF centre, qreal side, qreal line)
{
    fillOutlined(p, ellipse(centre, 10, 16), kSkin, line);
    QPainterPath inner;
    inner.moveTo(centre + QPointF(side * 3, -9));
    inner.quadTo(centre + QPointF(-side * 6, -2), centre + QPointF(side * 2, 9));
    strokePath(p, inner, line * 0.8, kSkinShade.darker(115));
}

void drawEye(QPainter &p, QPointF c, Eye state, qreal line)
{
    // The face's centre line is x = 125, so the side follows from the position: kEyeL at 101 gives
    // 1 and kEyeR at 149 gives -1. This holds only while `c` is in design coordinates, with
    // scaling and placing left to the painter's transform.
    const qreal towardNose = c.x() < 125 ? 1 : -1;
    switch (state) {
    case Eye::Open:
    case Eye::Smug: {
        const QPainterPath white = ellipse(c, 12, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(white);
        // Iris, pupil and lid are clipped to the white of the eye. The clip is dropped before the
        // outline is stroked, or the outer half of that stroke would be cut away.
        p.save();
        p.setClipPath(white);
        // the smug look glances sideways; the open eye looks at the player
        const QPointF iris = c + QPointF(state == Eye::Smug ? 4 : 0, 1);
        fillOutlined(p, ellipse(iris, 7, 7), kIris, line * 0.5);
        // fillOutlined left an ink pen set; without this reset the pupil and the glint would get
        // an outline too.
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(iris, 3.4, 3.4);
        p.setBrush(Qt::white);
        p.drawEllipse(iris + QPointF(-2.4, -2.6), 2, 2);
        if (state == Eye::Smug) {
            // The lid covers from 12 to 3 above the centre, and the white reaches 10 up, so the
            // top 7 of its 20 units disappear. The clip trims the sides, as the rectangle is wider
            // than the eye.
            p.setBrush(kSkinShade);
            p.drawRect(QRectF(c.x() - 14, c.y() - 12, 28, 9));
        }
        p.restore();
        strokePath(p, white, line * 0.7);
        QPainterPath lid;
        // One value sets both the ends and the bend of the lid line. At -10 the ends sit 1 above
        // the centre and the middle about 7 above; at -3 the ends drop just below the centre and
        // the middle is under 2 above it.
        const qreal lidY = state == Eye::Smug ? -3 : -10;
        lid.moveTo(c + QPointF(-13, lidY * 0.2 + 1));
        lid.quadTo(c + QPointF(0, lidY * 1.3), c + QPointF(13, lidY * 0.2 + 1));
        strokePath(p, lid, line * 1.5);
        break;
    }
    case Eye::Squeezed: {
        QPainterPath shut;
        // The outer ends are at 7 above and 6 below, and the tip between them points to the nose.
        // Multiplying x by towardNose gives a > for the left eye and a < for the right.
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
        const QPainterPath slit = ellipse(c + QPointF(0, 5), 9, 3.4);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(slit);
        p.save();
        p.setClipPath(slit);
        p.setBrush(kIris);
        p.drawEllipse(c + QPointF(-towardNose * 1.5, 5), 4.5, 4.5);
        p.setBrush(kInk);
        p.drawEllipse(c + QPointF(-towardNose * 1.5, 5), 2, 2);
        p.restore();
        strokePath(p, slit, line * 0.6);
        // The lid has to come after the slit, because it does the narrowing: the slit spans 1.6 to
        // 8.4 below the centre, the lid reaches down to 6.5, and so only the lowest 2 units or so
        // stay visible in the middle.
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
        strokePath(p, x, line * 3.2, QColor(255, 255, 255, 170)); // lifts the X off a black eye
        // The dark cross goes over the pale one and is narrower by 1.4 line widths, leaving a rim
        // of 0.7 of a line on each side.
        strokePath(p, x, line * 1.8);
        break;
    }
    }
}

void drawBrows(QPainter &p, Brows brows, qreal line)
{
    // Both brows are subpaths of one path, stroked together after the switch. Their coordinates
    // are fixed rather than derived from kEyeL and kEyeR, so moving the eyes means moving these as
    // well.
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
    // strokePath has just set an ink pen. The nostrils are under 2 units in radius, so an outline
    // of that width would swell them into blots.
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(121, 183.5), 1.8, 1.4);
    p.drawEllipse(QPointF(131, 183.5), 1.8, 1.4);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(122, 177), 2.5, 1.8);
}

// Fills a mouth opening and paints teeth / tongue inside it, clipped to the opening.
struct MouthParts
{
    // The opening of the mouth. It is the dark fill, the clip for everything inside and the final
    // outline, so the other shapes may run past it freely.
    QPainterPath cavity;
    QPainterPath upperTeeth;
    // Parts a mouth lacks can stay empty, as an empty path draws nothing.
    QPainterPath lowerTeeth;
    // Only a tongue lying inside the mouth; one that hangs out is drawn by drawMouth itself, since
    // the clip would cut it off.
    QPainterPath tongue;
    qreal gapX = -1; // x of a missing upper front tooth, or -1
};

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
    // Lines fall at 101, 109, 117 and so on to 149, the same spots for every mouth. The gap for a
    // missing tooth is 8 wide too, so it must start on one of these lines to remove exactly one
    // tooth.
    for (qreal x = 101; x < 156; x += 8) {
        gaps.moveTo(x, 190);
        gaps.lineTo(x, 226);
    }
    // IntersectClip narrows the clip already set instead of replacing it, so the lines stay on
    // teeth that are also inside the opening.
    p.setClipPath(m.upperTeeth.united(m.lowerTeeth), Qt::IntersectClip);
    strokePath(p, gaps, line * 0.35, QColor(0xb8, 0xa8, 0xa0));
    if (m.gapX >= 0) {
        // Leaves only the upper row in the clip. The rectangle runs down to 230 and would
        // otherwise black out a lower tooth as well.
        p.setClipPath(m.upperTeeth, Qt::IntersectClip);
        p.setPen(Qt::NoPen);
        p.setBrush(kMouth.darker(140));
        p.drawRect(QRectF(m.gapX, 190, 8, 40));
    }
    // Drops all the clips at once, so that the lip outline below gets its full width.
    p.restore();
    strokePath(p, m.cavity, line);
}

void drawMouth(QPainter &p, const Look &look)
{
    MouthParts m;
    // 125 is one of the tooth lines in drawMouthParts, so the gap covers the tooth from 125 to
    // 133. Only Grimace and TongueOut pass it on; lookForBand removes the tooth from band 3 up,
    // where those are the two mouths used.
    const qreal gap = look.missingTooth ? 125 : -1;
    switch (look.mouth) {
    case Mouth::Grin: // lopsided, right corner higher
        m.cavity.moveTo(101, 199);
        m.cavity.cubicTo(116, 205, 136, 203, 154, 192);
        m.cavity.cubicTo(148, 214, 114, 222, 101, 199);
        // The teeth start at 95 and end at 160, wider than the opening on both sides. The clip in
        // drawMouthParts trims them, so only the lower edge of the row needs to fit the smile.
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
        // The top of the lower row runs 1 unit below the bottom of the upper row, for example 207
        // against 206 at the control points. The dark cavity shows through that strip as the bite
        // line.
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
        // The row ends at 202 while the opening peaks near 200 in the middle, so only a thin edge
        // of teeth shows under the lip.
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
        // This row ends at 207 and the lower one starts at 212, which leaves a dark band of 5
        // units between them.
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
        // The inner tongue stays empty here. The visible one follows after this call, outside the
        // clip, so it overlaps the lip outline and can hang to 240, just past the chin at 236.
        drawMouthParts(p, m, look.line);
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

// Everything from the ears up: face, features, hair and all damage layers.
void drawHead(QPainter &p, const Look &look)
{
    const qreal w = look.line;
    // Ears come first so that the face covers their inner part and they seem to sit behind it.
    drawEar(p, QPointF(63, 160), 1, w);
    drawEar(p, QPointF(187, 160), -1, w);

    const QPainterPath face = facePath(look.swell);
    p.setPen(Qt::NoPen);
    p.setBrush(kSkin);
    p.drawPath(face);

    // Shading, blush and skin damage share this clip, which uses the swollen outline, so marks
    // also reach the puffed cheeks but never spill past them.
    p.save();
    p.setClipPath(face);
    // cel shading: a crescent on the right side and the hair's shadow
    p.setBrush(QColor(kSkinShade.red(), kSkinShade.green(), kSkinShade.blue(), 150));
    // Taking away a copy moved 9 left and 5 up leaves a sliver along the right and lower edge, and
    // it follows the swelling because both copies have it.
    p.drawPath(face.subtracted(face.translated(-9, -5)));
    p.drawPath(hairPath().translated(4, 8));
    p.setBrush(QColor(0xff, 0x8a, 0x8a, look.swell > 0 ? 110 : 60)); // cheek blush
    // Blush grows with the swelling: at 12 the radii go from 13 by 8 to 19 by 11.6.
    p.drawEllipse(QPointF(88, 188), 13 + look.swell * 0.5, 8 + look.swell * 0.3);
    p.drawEllipse(QPointF(162, 188), 13 + look.swell * 0.5, 8 + look.swell * 0.3);
    if (look.swell > 0) { // shiny puffed cheeks
        p.setBrush(QColor(kSkinLight.red(), kSkinLight.green(), kSkinLight.blue(), 200));
        p.drawEllipse(QPointF(80, 178), 7, 4);
        p.drawEllipse(QPointF(172, 178), 7, 4);
    }
    drawSkinDamage(p, look);
    p.restore();
    // Stroked after the clip is gone and the damage is painted, so the line is full width and
    // covers the edges of the marks.
    strokePath(p, face, w);

    drawEye(p, kEyeL, look.eyeL, w);
    drawEye(p, kEyeR, look.eyeR, w);
    drawBrows(p, look.brows, w);
    drawNose(p, w);
    drawMouth(p, look);
    // After nose and mouth, so that the blood runs over both rather than under them. drawDamage in
    // photo.cpp keeps the same order of skin, eyes, nosebleed and head damage.
    drawNosebleed(p, look);
    drawHair(p, look);

    // Has to follow the hair, since what it draws lies over everything of the head.
    drawHeadDamage(p, look);
    // The fixed spot lies on the teeth of the Grin mouth. lookForBand sets the sparkle only for
    // the intact look, which keeps that mouth.
    if (look.sparkle)
        drawSparkle(p, QPointF(110, 204), 7);
}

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
    // The chin's shadow is the face shape moved down by 12, so it reaches 248 on the neck and is
    // cut to the neck's sides. It uses the face without swelling, whatever the look. The neck
    // itself starts at 212, above the chin, so the head has to be drawn later to hide its top
    // edge.
    p.drawPath(facePath(0).translated(0, 12));
    p.restore();
    strokePath(p, neck, line);
}

// Leather jacket with a popped collar over a red T-shirt.
void drawBody(QPainter &p, qreal line)
{
    QPainterPath jacket;
    // The jacket runs past the 250 x 341 portrait at both sides and at the bottom, which keeps its
    // closing outline out of the picture. Shirt, chain, lapels and collar are then laid over it in
    // that order.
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
    chain.quadTo(125, 306, 144, 268);
    QPen dotted = inkPen(line * 1.1, kGold);
    // Dashes are measured in pen widths, and the round caps add half a width at each end. A dash
    // of 1 thus shows as 2 and the gap of 1.2 shrinks to 0.2, so the chain looks like beads almost
    // touching. strokePath makes a solid pen, hence the drawing by hand here.
    dotted.setDashPattern({1, 1.2});
    p.setPen(dotted);
    p.setBrush(Qt::NoBrush);
    p.drawPath(chain);
    // The chain's lowest point is at 287 and the star's upper tip at 285, so the pendant appears
    // to hang from it.
    fillOutlined(p, starPath(QPointF(125, 293), 8, 3.5, 5), kGold, line * 0.6);

    for (qreal side : {-1.0, 1.0}) {
        // Mirrors x about the centre line at 125. With side 1, 98 stays 98; with side -1 it
        // becomes 152. The shapes below are written once, for the viewer's left.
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
        // The collar's brush is still set, which does no harm because one straight line encloses
        // no area. A bent seam would need the brush cleared.
        p.drawPath(stitch);
    }
    fillOutlined(p, starPath(QPointF(184, 310), 9, 4, 5), kGold, line * 0.7);
}

// Hand-held stage microphone near the chin; the hand grips it from below.
void drawMicrophone(QPainter &p, const Look &look)
{
    const qreal w = look.line;
    p.save();
    // From here the origin is the centre of the grille and the handle runs along +y. The turn of
    // 22 degrees swings it to the lower left: its end at (0, 96) lands near (46, 337) in the
    // portrait.
    p.translate(82, 248);
    p.rotate(22);

    QPainterPath sleeve;
    sleeve.moveTo(-20, 70);
    sleeve.lineTo(22, 66);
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
    // The gradient runs across the handle, not along it, so the bright band near the left makes it
    // look round.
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
    // A nested save, so that its restore drops the grille clip but keeps the microphone's tilt.
    p.save();
    p.setClipPath(grille);
    QPainterPath mesh;
    // Each step adds two crossing diagonals. They reach 20 up and down, beyond the grille's radius
    // of 18, and the clip trims them to the circle.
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
    // Spans 14 to 21 and so hides the joint at 18, where grille and handle meet.
    ring.addRoundedRect(QRectF(-11, 14, 22, 7), 2, 2);
    fillOutlined(p, ring, QColor(0x9a, 0xa0, 0xae), w * 0.8);
    drawSparkle(p, QPointF(-7, -8), 6);

    // fist: four finger rolls across the handle and a thumb on top
    for (int i = 0; i < 4; ++i) {
        QPainterPath finger;
        // Fingers are 11 high but only 9.5 apart, so each one overlaps the one before by 1.5 and
        // no handle shows between them.
        finger.addRoundedRect(QRectF(-14, 32 + i * 9.5, 27, 11), 5.5, 5.5);
        fillOutlined(p, finger, kSkin, w * 0.85);
    }
    QPainterPath back;
    back.moveTo(12, 32);
    back.cubicTo(24, 36, 24, 64, 18, 72);
    back.lineTo(-6, 74);
    back.lineTo(-12, 70);
    // The path is left open: the fill closes it with a straight edge, but the pen does not draw
    // that edge, so no ink line runs across the fingers.
    p.setPen(inkPen(w * 0.85));
    p.setBrush(kSkinShade);
    p.drawPath(back);
    QPainterPath thumb;
    thumb.moveTo(14, 36);
    thumb.cubicTo(6, 24, -10, 24, -12, 30);
    thumb.cubicTo(-12, 36, 2, 36, 12, 44);
    fillOutlined(p, thumb, kSkin, w * 0.85);
    // Drawn before the restore, so the position is in the microphone's space and the plasters tilt
    // with the fist.
    if (look.plasters)
        drawCrossedPlasters(p, QPointF(2, 52), 90, w);
    p.restore();
}

void drawBackdrop(QPainter &p, const QRectF &r)
{
    // Centre and radius follow the height of `r`: at 341 high the glow sits 119 below the top with
    // a radius of 256. Beyond the radius the last colour simply continues.
    QRadialGradient stage(QPointF(r.center().x(), r.top() + r.height() * 0.35), r.height() * 0.75);
    stage.setColorAt(0, QColor(0xff, 0x7c, 0xc0));
    stage.setColorAt(0.45, QColor(0x86, 0x34, 0xc4));
    stage.setColorAt(1, QColor(0x1a, 0x10, 0x42));
    p.setPen(Qt::NoPen);
    p.setBrush(stage);
    p.drawRect(r);

    // spotlight beams fanning down from above
    for (qreal x : {0.15, 0.5, 0.85}) {
        const QPointF top(r.left() + r.width() * x, r.top() - 10);
        QPainterPath beam;
        beam.moveTo(top + QPointF(-6, 0));
        beam.lineTo(top + QPointF(6, 0));
        // The foot is 0.22 of the width to each side, and the outer beams lean outwards by 21. On
        // a width of 250 the left beam ends between -38.5 and 71.5, so it passes the edge of `r`;
        // nothing here clips it.
        beam.lineTo(top + QPointF(r.width() * 0.22 + (x - 0.5) * 60, r.height()));
        beam.lineTo(top + QPointF(-r.width() * 0.22 + (x - 0.5) * 60, r.height()));
        beam.closeSubpath();
        QLinearGradient fade(top, top + QPointF(0, r.height()));
        fade.setColorAt(0, QColor(255, 255, 255, 80));
        // The fade reaches zero exactly at the foot of the beam, so its lower edge cannot be seen.
        fade.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(fade);
        p.drawPath(beam);
    }
    for (const QPointF &s : {QPointF(0.08, 0.08), QPointF(0.9, 0.12), QPointF(0.06, 0.55),
                             QPointF(0.94, 0.5), QPointF(0.2, 0.3), QPointF(0.82, 0.32)})
        drawSparkle(p, QPointF(r.left() + r.width() * s.x(), r.top() + r.height() * s.y()),
                    r.width() * 0.024, QColor(255, 255, 255, 200));
}

// Open hand raised beside the head with motion arcs.
void drawWavingArm(QPainter &p, qreal line)
{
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
    // Palm, fingers and thumb overlap. Under the default odd-even rule the overlaps would turn
    // into holes.
    hand.setFillRule(Qt::WindingFill);
    hand.addRoundedRect(QRectF(-15, -12, 30, 30), 12, 12);
    // The two middle fingers start at -32 and the outer two at -28, which gives the hand its
    // arched top. They are 7.6 apart and 7 wide, so a narrow slit stays between them.
    for (int i = 0; i < 4; ++i)
        hand.addRoundedRect(QRectF(-15 + i * 7.6, -34 + qAbs(i - 1.5) * 4, 7, 28), 3.5, 3.5);
    // The thumb is built upright with its base at the origin, so turning it by -55 degrees swings
    // it about the base towards the upper left before it is moved to the edge of the palm.
    QTransform thumb;
    thumb.translate(-12, 6);
    thumb.rotate(-55);
    QPainterPath thumbShape;
    thumbShape.addRoundedRect(QRectF(-4, -20, 8, 20), 4, 4);
    hand.addPath(thumb.map(thumbShape));
    // simplified() merges the parts into one outline, so no ink lines cross the palm. Dividing by
    // the scale of 1.35 brings the stroke back to the width used elsewhere.
    fillOutlined(p, hand.simplified(), kSkin, line / 1.35);
    QPainterPath crease;
    crease.moveTo(-6, 8);
    crease.quadTo(0, 12, 6, 6);
    strokePath(p, crease, line * 0.5, kSkinShade.darker(120));
    p.restore();

    QPainterPath motion;
    for (qreal r : {40.0, 50.0}) {
        const QRectF ring(palm.x() - r, palm.y() - 8 - r, r * 2, r * 2);
        // arcMoveTo starts each arc afresh; without it arcTo would join the arcs with straight
        // lines. Angles count counter-clockwise from three o'clock, so 125 to 155 lies at the
        // upper left and 25 to 55 at the upper right.
        motion.arcMoveTo(ring, 125);
        motion.arcTo(ring, 125, 30);
        motion.arcMoveTo(ring, 25);
        motion.arcTo(ring, 25, 30);
    }
    strokePath(p, motion, line, Qt::white);
}

// Paints around the origin and sets no transform, so the caller places, turns and scales the glove
// through the painter. The cuff goes first because the fist overlaps its left 6 units, from 18 to
// 24.
void drawBoxingGlove(QPainter &p, qreal line)
{
    // local space: the glove punches towards -x, the cuff is on the right
    const QColor red(0xe3, 0x24, 0x2b);
    QPainterPath cuff;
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
        // The speed lines start at 52, behind the cuff's end at 44, on the side away from the
        // punch.
        speed.moveTo(52, y);
        speed.lineTo(64, y);
    }
    strokePath(p, speed, line);
}

} // namespace cartoon::detail
