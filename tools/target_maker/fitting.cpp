// SPDX-License-Identifier: GPL-3.0-or-later
#include "fitting.h"

#include "photo_file.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace maker {
namespace {

// The least scale at which the photo covers the whole frame.
qreal coverScale(QSize photo)
{
    return std::max(qreal(kFrame.width()) / photo.width(), qreal(kFrame.height()) / photo.height());
}

// Smooth scaling reads a pixel beyond each edge of what it shows.
constexpr int kFilterMargin = 1;
// The photo's mirrored edges are blurred as the photo shrunk this many times, in full at
// kSoftReach pixels from it, and fade to its mean colour over kFadeReach pixels more.
constexpr int kSoftening = 16;
constexpr int kSoftReach = 6;
constexpr int kFadeReach = 40;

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
    const QString noMemory = picture::notEnoughMemory();
    const QImage source = photo.depth() == 32 ? photo : photo.convertToFormat(QImage::Format_RGB32);
    if (source.isNull()) {
        *error = noMemory;
        return std::nullopt;
    }

    // The eyes at least as far apart as the singer's, like a portrait, and the face larger where
    // that lets the photo cover the whole frame (a close-up, a selfie): the photo cropped rather
    // than its edges mirrored. Only where covering the frame would cut off the damaged part of the
    // face (jaw, brows and the forehead over them) is it held to the frame, and the rest invented.
    const cartoon::FaceGeometry spot = cartoon::portraitFace();
    const QRectF part = cartoon::damagedPart(face);
    const qreal eyes = std::max<qreal>(1, QLineF(face.eyeLeft, face.eyeRight).length());
    const qreal asSinger = QLineF(spot.eyeLeft, spot.eyeRight).length() / eyes;
    const qreal wholeFace = std::min((kFrame.width() - 2 * kMarkMargin) / part.width(),
                                     (kFrame.height() - 2 * kMarkMargin) / part.height());
    const qreal scale =
        std::clamp(std::max(asSinger, std::min(coverScale(source.size()), wholeFace)),
                   kSmallestScale, kLargestScale);
    // The eyes where the singer's are, as near as the face's part inside the frame lets them,
    // and nearer still to the photo covering the frame, which comes first: where the photo
    // reaches, no edge of it shows.
    const QPointF between = (face.eyeLeft + face.eyeRight) / 2;
    const QPointF wanted = (spot.eyeLeft + spot.eyeRight) / 2 - between * scale;
    const auto place = [scale](qreal at, int photoSide, int frameSide, qreal partFrom,
                               qreal partTo) {
        const qreal least = kMarkMargin - partFrom * scale;
        const qreal most = frameSide - kMarkMargin - partTo * scale;
        at = least < most ? std::clamp(at, least, most) : (least + most) / 2;
        // Whole pixels inside the photo's reach, so that no sliver of the frame is left out.
        const qreal spare = frameSide - photoSide * scale;
        return spare <= 0 ? std::clamp(int(std::round(at)), int(std::ceil(spare)), 0)
                          : std::clamp(int(std::round(at)), 0, int(std::floor(spare)));
    };
    const QPoint offset(
        place(wanted.x(), source.width(), kFrame.width(), part.left(), part.right()),
        place(wanted.y(), source.height(), kFrame.height(), part.top(), part.bottom()));

    // Only what the frame shows of the photo is scaled, read in place: the whole photo
    // scaled would cost up to 64 times its own memory. The frame's pixels are pixelScale times
    // as many each way.
    const QSize pixels = kFrame * pixelScale;
    const qreal factor = scale * pixelScale;
    const QPoint at = offset * pixelScale;
    const auto span = [factor](int at, int frame, int size) {
        const int first = int(std::floor(-at / factor)) - kFilterMargin;
        const int last = int(std::ceil((frame - at) / factor)) + kFilterMargin;
        return std::make_pair(std::clamp(first, 0, size - 1), std::clamp(last, 1, size));
    };
    const auto [left, right] = span(at.x(), pixels.width(), source.width());
    const auto [top, bottom] = span(at.y(), pixels.height(), source.height());
    const QImage shown(source.constScanLine(top) + left * 4, right - left, bottom - top,
                       source.bytesPerLine(), source.format());
    const QPoint to(at.x() + qRound(left * factor), at.y() + qRound(top * factor));
    const QSize toSize(std::max(1, at.x() + qRound(right * factor) - to.x()),
                       std::max(1, at.y() + qRound(bottom * factor) - to.y()));
    const QImage scaled = shown.scaled(toSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    Fitted fitted;
    fitted.scale = scale;
    fitted.frame = QImage(pixels, QImage::Format_RGB32);
    if (shown.isNull() || scaled.isNull() || fitted.frame.isNull()) {
        *error = noMemory;
        return std::nullopt;
    }
    fitted.frame.fill(Qt::black);
    QPainter p(&fitted.frame);
    p.drawImage(to, scaled);
    p.end();
    const QRect covered = QRect(to, toSize).intersected(fitted.frame.rect());
    fitted.invented = 1 - qreal(covered.width()) * covered.height() /
                              (qreal(fitted.frame.width()) * fitted.frame.height());
    if (covered != fitted.frame.rect() && !extendEdges(fitted.frame, covered)) {
        *error = noMemory;
        return std::nullopt;
    }
    fitted.frame.setDevicePixelRatio(pixelScale);
    const auto map = [&](QPointF point) { return point * scale + offset; };
    fitted.face = {QRectF(map(face.box.topLeft()), map(face.box.bottomRight())), map(face.eyeLeft),
                   map(face.eyeRight), {}};
    for (const QPointF &point : face.points)
        fitted.face.points.push_back(map(point));
    return fitted;
}

bool extendEdges(QImage &frame, const QRect &covered)
{
    if (covered.isEmpty())
        return false;
    // The photo mirrored at its edges, as far as the frame needs ...
    QImage mirrored = frame.copy();
    if (mirrored.isNull())
        return false;
    const auto mirror = [](int at, int first, int last) { // last included
        const int side = last - first + 1;
        int t = (at - first) % (2 * side);
        if (t < 0)
            t += 2 * side;
        return first + (t < side ? t : 2 * side - 1 - t);
    };
    for (int y = 0; y < frame.height(); ++y) {
        const int fromY = mirror(y, covered.top(), covered.bottom());
        const auto *from = reinterpret_cast<const QRgb *>(frame.constScanLine(fromY));
        auto *line = reinterpret_cast<QRgb *>(mirrored.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            line[x] = from[mirror(x, covered.left(), covered.right())];
    }
    // ... and blurred more the further it lies from the photo, so that a mirrored face or
    // shape shows as a soft backdrop, not as a second one: near the photo as if shrunk
    // kSoftening times, and far from it kSoftening times more, hardly more than its colours.
    const auto blurred = [&](int times) {
        return mirrored
            .scaled(std::max(1, frame.width() / times), std::max(1, frame.height() / times),
                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage soft = blurred(kSoftening);
    const QImage softer = blurred(kSoftening * kSoftening);
    if (soft.isNull() || softer.isNull())
        return false;
    const auto mix = [](QRgb a, QRgb b, int w, int of) {
        const auto one = [&](int x, int y) { return (x * (of - w) + y * w) / of; };
        return qRgb(one(qRed(a), qRed(b)), one(qGreen(a), qGreen(b)), one(qBlue(a), qBlue(b)));
    };
    for (int y = 0; y < frame.height(); ++y) {
        const auto *sharp = reinterpret_cast<const QRgb *>(mirrored.constScanLine(y));
        const auto *near = reinterpret_cast<const QRgb *>(soft.constScanLine(y));
        const auto *far = reinterpret_cast<const QRgb *>(softer.constScanLine(y));
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        const int dy = std::max({covered.top() - y, y - covered.bottom(), 0});
        for (int x = 0; x < frame.width(); ++x) {
            const int dx = std::max({covered.left() - x, x - covered.right(), 0});
            const int away = std::max(dx, dy);
            if (away == 0)
                continue;
            line[x] = away <= kSoftReach ? mix(sharp[x], near[x], away, kSoftReach)
                                         : mix(near[x], far[x],
                                               std::min(away - kSoftReach, kFadeReach), kFadeReach);
        }
    }
    return true;
}

} // namespace maker
