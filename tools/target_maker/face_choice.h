// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cartoon.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

// Which face of a photo gets the damage: the one the player gives or picks, or else the best one
// searched for, or else where a portrait would have it.
namespace maker {

// A face the finder found, in the upright photo's pixels.
struct FoundFace
{
    cartoon::FaceGeometry face; // its box, and its eyes: found, or else where eyes usually are
    bool eyesFound = false;
};
// The best first: see findFaces.
using FoundFaces = std::vector<FoundFace>;

// Every face in the photo, the best first: faces whose two eyes were found, then the others,
// largest first within each. None with a reason when the face finder cannot be loaded or
// memory runs out; an empty list when there is no face.
std::optional<FoundFaces> findFaces(const QImage &photo, QString *error);

// The face inside a box given by hand, its eyes searched for there. None with a reason as above.
std::optional<FoundFace> faceInBox(const QImage &photo, const QRectF &box, QString *error);

// "X,Y,W,H" inside the photo, at least kSmallestFaceSide on a side; none with a reason otherwise.
std::optional<QRectF> parseFaceBox(const QString &text, QSize photo, QString *error);

// Where the face is assumed when none is found: the upper middle, as a portrait would have it.
cartoon::FaceGeometry upperMiddle(QSize photo);

// Below this width in the photo's pixels a face is enlarged so much that the target looks soft.
inline constexpr int kSharpFaceWidth = 64;

} // namespace maker
