// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_pictures.h"

#include "injuries.h"
#include "photo_file.h"

#include <algorithm>
#include <functional>

namespace maker {
namespace {

// The icon shows a little more than the face box, as the game's own icon shows the head.
constexpr qreal kIconMargin = 1.3;

} // namespace

std::optional<Pictures> drawPictures(const Fitted &fitted, QString *error)
{
    Pictures pictures;
    pictures.intact = fitted.frame;
    const Injuries injuries(fitted.frame, fitted.face, kMarkMargin);
    for (std::size_t band = 1; band <= pictures.bands.size(); ++band)
        pictures.bands[band - 1] = injuries.band(static_cast<int>(band));
    // The face with its first slap, as the game's own icon shows the singer.
    // The face's box in the frame's pixels, however many there are to each of its own.
    const qreal pixelScale = fitted.frame.devicePixelRatio();
    const QRectF box(fitted.face.box.topLeft() * pixelScale, fitted.face.box.size() * pixelScale);
    const qreal side = std::max(box.width(), box.height()) * kIconMargin;
    QRectF square(0, 0, side, side);
    square.moveCenter(box.center());
    const QRect crop = square.toAlignedRect().intersected(pictures.bands[0].rect());
    const int cropSide = std::min(crop.width(), crop.height());
    pictures.icon =
        pictures.bands[0]
            .copy(QRect(crop.center() - QPoint(cropSide / 2, cropSide / 2),
                        QSize(cropSide, cropSide)))
            .scaled(kIconSide, kIconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A picture that could not be made is null: no target goes out with one missing.
    const bool drawn =
        !pictures.intact.isNull() && !pictures.icon.isNull() &&
        std::none_of(pictures.bands.begin(), pictures.bands.end(), std::mem_fn(&QImage::isNull));
    if (!drawn) {
        *error = picture::notEnoughMemory();
        return std::nullopt;
    }
    return pictures;
}

} // namespace maker
