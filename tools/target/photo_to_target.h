// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "target_pictures.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

namespace target {

// From a photo to the six pictures of a target, the same for the command line and the dialogs.
struct Made
{
    Pictures pictures;
    // The same at twice the size, for a screen of that display scale, where the photo has the
    // pixels for them; none where they would only be enlarged.
    std::optional<Pictures> sharp;
    QString faceNote; // one line on where the face was found, or that it was not
};

// face: set by hand, in the upright photo's pixels; otherwise searched for. None with a reason
// when the photo is too small for the frame, the face finder cannot be loaded or memory runs out.
std::optional<Made> makePictures(const QImage &photo, const std::optional<QRectF> &face,
                                 QString *error);

} // namespace target
