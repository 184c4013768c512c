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
    const Look look = lookForBand(qMin(band, 5));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(designToPicture(face));
    if (look.dizzy)
        drawDizzyOrbit(p, false, look.line);
    p.save();
    p.setClipPath(facePath(0));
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
    return out;
}

} // namespace cartoon
