// SPDX-License-Identifier: GPL-3.0-or-later
// The singer's damage over any picture: the painter maps the portrait's design space onto the
// picture so that the design's eyes land on the face's, and the same layers are drawn there.
#include "cartoon.h"

#include "damage.h"
#include "look.h"
#include "palette.h"
#include "singer.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace cartoon {
namespace {

using namespace detail;

// Eyes sit a little above the middle of a detector's face box, each 30 % in from its side.
constexpr qreal kEyeInset = 0.303;
constexpr qreal kEyeDrop = 0.377;

QTransform designToPicture(const FaceGeometry &face)
{
    const QLineF design(kEyeL, kEyeR);
    const QLineF picture(face.eyeLeft, face.eyeRight);
    QTransform t;
    t.translate(face.eyeLeft.x(), face.eyeLeft.y());
    t.rotate(-design.angleTo(picture));
    const qreal scale = picture.length() / design.length();
    t.scale(scale, scale);
    t.translate(-kEyeL.x(), -kEyeL.y());
    return t;
}

// The face's outline round a detector's box, which runs from the brows to the chin: as wide as
// the box, and reaching a little below it to the chin and above it to the forehead.
constexpr qreal kOutlineHalfWidth = 0.5;
constexpr qreal kOutlineHalfHeight = 0.65;
constexpr qreal kOutlineDrop = 0.05;

QPainterPath faceOutline(const FaceGeometry &face)
{
    const QRectF &box = face.box;
    QPainterPath outline;
    outline.addEllipse(QPointF(0, 0), box.width() * kOutlineHalfWidth,
                       box.height() * kOutlineHalfHeight);
    QTransform t;
    t.translate(box.center().x(), box.center().y() + box.height() * kOutlineDrop);
    t.rotate(QLineF(face.eyeLeft, face.eyeRight).angle() * -1);
    return t.map(outline);
}

// Every layer of a band's damage, as damaged() draws them, with the design's transform set.
void drawDamage(QPainter &p, const Look &look, const QPainterPath &skin)
{
    if (look.dizzy)
        drawDizzyOrbit(p, false, look.line);
    p.save();
    p.setClipPath(skin);
    drawSkinDamage(p, look);
    p.restore();
    if (look.eyeL == Eye::Cross) { // knocked out: only the X shows which eyes were there
        drawEye(p, kEyeL, look.eyeL, look.line);
        drawEye(p, kEyeR, look.eyeR, look.line);
    }
    drawNosebleed(p, look);
    drawHeadDamage(p, look);
    if (look.dizzy)
        drawDizzyOrbit(p, true, look.line);
}

// The box round every band's marks in the design space, found by drawing them all where
// nothing else is: what is drawn is what counts, strokes and glows included.
QRectF designDamageBounds()
{
    const QRect canvas(-250, -341, 750, 1023); // three frames each way
    QImage marks(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    marks.fill(Qt::transparent);
    QPainter p(&marks);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-canvas.topLeft());
    QPainterPath everywhere;
    everywhere.addRect(canvas);
    for (int band = 1; band <= kLastBand; ++band)
        drawDamage(p, lookForBand(band), everywhere);
    p.end();
    QRect found;
    for (int y = 0; y < marks.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(marks.constScanLine(y));
        for (int x = 0; x < marks.width(); ++x)
            if (qAlpha(line[x]) > 0)
                found |= QRect(x, y, 1, 1);
    }
    return QRectF(found.translated(canvas.topLeft()));
}

} // namespace

FaceGeometry portraitFace()
{
    // The box is the one the usual eye placement puts round the singer's eyes.
    const qreal side = (kEyeR.x() - kEyeL.x()) / (1 - 2 * kEyeInset);
    const QRectF box(kEyeL.x() - side * kEyeInset, kEyeL.y() - side * kEyeDrop, side, side);
    return {box, kEyeL, kEyeR};
}

FaceGeometry faceWithUsualEyes(const QRectF &box)
{
    const qreal y = box.top() + box.height() * kEyeDrop;
    return {box, QPointF(box.left() + box.width() * kEyeInset, y),
            QPointF(box.right() - box.width() * kEyeInset, y)};
}

QImage damaged(const QImage &picture, const FaceGeometry &face, int band)
{
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    if (band <= 0)
        return out;
    const Look look = lookForBand(qMin(band, kLastBand));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    const QTransform design = designToPicture(face);
    p.setTransform(design);
    // The singer's face shape where the eyes put it, and within the photo's face outline.
    const QPainterPath skin = facePath(0).intersected(design.inverted().map(faceOutline(face)));
    drawDamage(p, look, skin);
    return out;
}

QRectF damageBounds(const FaceGeometry &face)
{
    static const QRectF design = designDamageBounds();
    return designToPicture(face).mapRect(design);
}

} // namespace cartoon
