// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fitting.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>

// The six pictures of a target and its icon, drawn over a photo.
namespace target {

inline constexpr int kIconSide = 128;

struct Pictures
{
    QImage intact;
    std::array<QImage, 5> bands;
    QImage icon;
};
// The frame as it is, then with the damage of each band drawn round its face, and the icon: that
// face with its first slap. None with a reason when memory runs out.
std::optional<Pictures> drawPictures(const Fitted &fitted, QString *error);

// From a photo to the six pictures of a target, the same for the command line and the dialogs.
struct Made
{
    Pictures pictures;
    QString faceNote; // one line on where the face was found, or that it was not
};

// face: set by hand, in the upright photo's pixels; otherwise searched for. None with a reason
// when the photo is too small for the frame, the face finder cannot be loaded or memory runs out.
std::optional<Made> makePictures(const QImage &photo, const std::optional<QRectF> &face,
                                 QString *error);

} // namespace target
