// SPDX-License-Identifier: GPL-3.0-or-later
#include "fitting.h"

#include <QPainter>

#include <algorithm>

namespace target {

Fitted fitToFrame(const QImage &photo, const cartoon::FaceGeometry &face)
{
    const cartoon::FaceGeometry spot = cartoon::portraitFace();
    const qreal cover =
        std::max(qreal(kFrame.width()) / photo.width(), qreal(kFrame.height()) / photo.height());
    const qreal scale = std::max(spot.box.width() / face.box.width(), cover);
    const QSize scaledSize(std::max(kFrame.width(), qRound(photo.width() * scale)),
                           std::max(kFrame.height(), qRound(photo.height() * scale)));
    const qreal sx = qreal(scaledSize.width()) / photo.width();
    const qreal sy = qreal(scaledSize.height()) / photo.height();
    // The eyes onto the singer's, where the damage is drawn round them, but never so far that
    // the photo leaves a gap.
    const QPointF eyes = (face.eyeLeft + face.eyeRight) / 2;
    const QPointF wanted =
        (spot.eyeLeft + spot.eyeRight) / 2 - QPointF(eyes.x() * sx, eyes.y() * sy);
    const QPoint offset(
        qRound(std::clamp<qreal>(wanted.x(), kFrame.width() - scaledSize.width(), 0)),
        qRound(std::clamp<qreal>(wanted.y(), kFrame.height() - scaledSize.height(), 0)));
    Fitted fitted;
    fitted.frame = QImage(kFrame, QImage::Format_RGB32);
    QPainter p(&fitted.frame);
    p.drawImage(offset, photo.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    p.end();
    const auto map = [&](QPointF point) {
        return QPointF(point.x() * sx, point.y() * sy) + offset;
    };
    fitted.face = {QRectF(map(face.box.topLeft()), map(face.box.bottomRight())), map(face.eyeLeft),
                   map(face.eyeRight)};
    return fitted;
}

} // namespace target
