// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_pictures.h"

#include "face_choice.h"

#include <algorithm>

namespace target {
namespace {

// The icon shows a little more than the face box, as the game's own icon shows the head.
constexpr qreal kIconMargin = 1.3;

} // namespace

Pictures drawPictures(const Fitted &fitted)
{
    Pictures pictures;
    pictures.intact = fitted.frame;
    for (std::size_t band = 1; band <= pictures.bands.size(); ++band)
        pictures.bands[band - 1] =
            cartoon::damaged(fitted.frame, fitted.face, static_cast<int>(band));
    // The face with its first slap, as the game's own icon shows the singer.
    const QRectF box = fitted.face.box;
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
    return pictures;
}

std::optional<Made> makePictures(const QImage &photo, const std::optional<QRectF> &face,
                                 QString *error)
{
    const std::optional<FaceChoice> choice = chooseFace(photo, face, error);
    if (!choice)
        return std::nullopt;
    Made made;
    made.faceNote = choice->note;
    made.pictures = drawPictures(fitToFrame(photo, choice->face));
    return made;
}

} // namespace target
