// SPDX-License-Identifier: GPL-3.0-or-later
#include "fitting.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace target {
namespace {

// The least scale at which the photo covers the whole frame.
qreal coverScale(QSize photo)
{
    return std::max(qreal(kFrame.width()) / photo.width(), qreal(kFrame.height()) / photo.height());
}

// Smooth scaling reads a pixel beyond each edge of what it shows.
constexpr int kFilterMargin = 1;

} // namespace

QString whyTooSmall(QSize photo)
{
    if (photo.isEmpty())
        return QStringLiteral("the photo has no pixels");
    if (coverScale(photo) <= kLargestScale)
        return {};
    return QStringLiteral("the %1 x %2 photo cannot fill the game's %3 x %4 frame: it would be "
                          "enlarged %5 times, and %6 is the most")
        .arg(photo.width())
        .arg(photo.height())
        .arg(kFrame.width())
        .arg(kFrame.height())
        .arg(std::ceil(coverScale(photo)))
        .arg(kLargestScale);
}

std::optional<Fitted> fitToFrame(const QImage &photo, const cartoon::FaceGeometry &face,
                                 QString *error, int pixelScale)
{
    *error = whyTooSmall(photo.size());
    if (!error->isEmpty())
        return std::nullopt;
    const QString noMemory = QStringLiteral("not enough memory to fit the photo to the frame");
    const QImage source = photo.depth() == 32 ? photo : photo.convertToFormat(QImage::Format_RGB32);
    if (source.isNull()) {
        *error = noMemory;
        return std::nullopt;
    }

    const cartoon::FaceGeometry spot = cartoon::portraitFace();
    // Since the photo covers the frame within the largest scale, the bounds never leave a gap.
    const qreal scale =
        std::clamp(std::max(spot.box.width() / face.box.width(), coverScale(source.size())),
                   kSmallestScale, kLargestScale);
    const QSize scaledSize(std::max(kFrame.width(), qRound(source.width() * scale)),
                           std::max(kFrame.height(), qRound(source.height() * scale)));
    const qreal sx = qreal(scaledSize.width()) / source.width();
    const qreal sy = qreal(scaledSize.height()) / source.height();
    // The eyes onto the singer's, where the damage is drawn round them, but never so far that
    // the photo leaves a gap.
    const QPointF eyes = (face.eyeLeft + face.eyeRight) / 2;
    const QPointF wanted =
        (spot.eyeLeft + spot.eyeRight) / 2 - QPointF(eyes.x() * sx, eyes.y() * sy);
    const QPoint offset(
        qRound(std::clamp<qreal>(wanted.x(), kFrame.width() - scaledSize.width(), 0)),
        qRound(std::clamp<qreal>(wanted.y(), kFrame.height() - scaledSize.height(), 0)));

    // Only what the frame shows of the photo is scaled, read in place: the whole photo
    // scaled would cost up to 64 times its own memory. The frame's pixels are pixelScale times
    // as many each way.
    const QSize pixels = kFrame * pixelScale;
    const qreal px = sx * pixelScale;
    const qreal py = sy * pixelScale;
    const QPoint at = offset * pixelScale;
    const auto span = [](int at, int frame, qreal factor, int size) {
        const int first = int(std::floor(-at / factor)) - kFilterMargin;
        const int last = int(std::ceil((frame - at) / factor)) + kFilterMargin;
        return std::make_pair(std::max(first, 0), std::min(last, size));
    };
    const auto [left, right] = span(at.x(), pixels.width(), px, source.width());
    const auto [top, bottom] = span(at.y(), pixels.height(), py, source.height());
    const QImage shown(source.constScanLine(top) + left * 4, right - left, bottom - top,
                       source.bytesPerLine(), source.format());
    const QPoint to(at.x() + qRound(left * px), at.y() + qRound(top * py));
    const QSize toSize(at.x() + qRound(right * px) - to.x(), at.y() + qRound(bottom * py) - to.y());
    const QImage scaled = shown.scaled(toSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    Fitted fitted;
    fitted.scale = sx;
    fitted.frame = QImage(pixels, QImage::Format_RGB32);
    if (shown.isNull() || scaled.isNull() || fitted.frame.isNull()) {
        *error = noMemory;
        return std::nullopt;
    }
    QPainter p(&fitted.frame);
    p.drawImage(to, scaled);
    p.end();
    fitted.frame.setDevicePixelRatio(pixelScale);
    const auto map = [&](QPointF point) {
        return QPointF(point.x() * sx, point.y() * sy) + offset;
    };
    fitted.face = {QRectF(map(face.box.topLeft()), map(face.box.bottomRight())), map(face.eyeLeft),
                   map(face.eyeRight)};
    return fitted;
}

} // namespace target
