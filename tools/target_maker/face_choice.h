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
    double score = 0; // how sure the face detector is that it is a face; 0 for a box by hand
};
// The best first: see findFaces.
using FoundFaces = std::vector<FoundFace>;

// Every face in the photo, the likeliest first: by how sure the face detector is of it, which
// tells a face from a shoulder, a hedge or a pattern in a crowd, times its area, which puts the
// person nearest the camera first. None with a reason when the face finder cannot be loaded or
// memory runs out; an empty list when there is no face.
// Without eyes, each face has the usual ones, and the second it takes to read the model that
// finds them is saved.
enum class Eyes
{
    Found,
    Usual
};
std::optional<FoundFaces> findFaces(const QImage &photo, QString *error, Eyes eyes = Eyes::Found);

// The face inside a box given by hand, its eyes looked for there. None with a reason as above.
std::optional<FoundFace> faceInBox(const QImage &photo, const QRectF &box, QString *error);

// "X,Y,W,H" inside the photo, at least kSmallestFaceSide on a side; none with a reason otherwise.
std::optional<QRectF> parseFaceBox(const QString &text, QSize photo, QString *error);

// Where the face is assumed when none is found: the upper middle, as a portrait would have it.
cartoon::FaceGeometry upperMiddle(QSize photo);

// Below this width in the photo's pixels a face is enlarged so much that the target looks soft.
inline constexpr int kSharpFaceWidth = 64;

} // namespace maker
