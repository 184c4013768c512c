// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "target_store.h"

#include <QRectF>
#include <QString>

#include <optional>

// From a photo to the six pictures of a target, the same for the command line and the dialogs.
namespace target {

struct Made
{
    Pictures pictures;
    QString faceNote; // one line on where the face was found, or that it was not
};

// face: set by hand, in the upright photo's pixels; otherwise searched for.
std::optional<Made> makePictures(const QImage &photo, const std::optional<QRectF> &face,
                                 QString *error);

// "X,Y,W,H" inside the photo; none with a reason otherwise.
std::optional<QRectF> parseFaceBox(const QString &text, QSize photo, QString *error);

} // namespace target
