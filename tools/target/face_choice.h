// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cartoon.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

// Which face of a photo gets the damage: the one the player gives, or else the one searched for,
// or else where a portrait would have it.
namespace target {

struct FaceChoice
{
    cartoon::FaceGeometry face;
    QString note; // one line on where the face was found, or that it was not
};

// The face given by hand, in the upright photo's pixels, or else the largest one found, or else
// the upper middle; the eyes are searched for inside a given or found face. None with a reason
// when the face finder cannot be loaded.
std::optional<FaceChoice> chooseFace(const QImage &photo, const std::optional<QRectF> &given,
                                     QString *error);

// "X,Y,W,H" inside the photo, at least kSmallestFaceSide on a side; none with a reason otherwise.
std::optional<QRectF> parseFaceBox(const QString &text, QSize photo, QString *error);

// Where the face is assumed when none is found: the upper middle, as a portrait would have it.
cartoon::FaceGeometry upperMiddle(QSize photo);

} // namespace target
