// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo_to_target.h"

#include "face_choice.h"
#include "fitting.h"

#include <utility>

namespace target {

std::optional<Made> makePictures(const QImage &photo, const std::optional<QRectF> &face,
                                 QString *error)
{
    // Before the face is searched for, which scales the photo too.
    *error = whyTooSmall(photo.size());
    if (!error->isEmpty())
        return std::nullopt;
    const std::optional<FaceChoice> choice = chooseFace(photo, face, error);
    if (!choice)
        return std::nullopt;
    const std::optional<Fitted> fitted = fitToFrame(photo, choice->face, error);
    if (!fitted)
        return std::nullopt;
    std::optional<Pictures> pictures = drawPictures(*fitted, error);
    if (!pictures)
        return std::nullopt;
    // Twice the size only where the photo is not enlarged for it: an enlarged photo would look
    // no sharper than the plain pictures and only cost four times the pixels. Memory that runs
    // out for them leaves the plain ones alone.
    std::optional<Pictures> sharp;
    if (fitted->scale * files::kSharpScale <= 1) {
        QString sharpError;
        if (const std::optional<Fitted> sharpFitted =
                fitToFrame(photo, choice->face, &sharpError, files::kSharpScale))
            sharp = drawPictures(*sharpFitted, &sharpError);
    }
    return Made{std::move(*pictures), std::move(sharp), choice->note};
}

} // namespace target
