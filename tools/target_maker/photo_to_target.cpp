// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo_to_target.h"

#include "fitting.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace maker {
namespace {

// The photo is put so that it reaches all of the frame where it can: more than a sliver of
// mirrored edge means it lacks the pixels round the face, and the player is told.
constexpr qreal kToldInvented = 0.02;

QString boxText(const QRectF &box)
{
    const QRect shown = box.toRect();
    return QStringLiteral("%1,%2,%3,%4")
        .arg(shown.x())
        .arg(shown.y())
        .arg(shown.width())
        .arg(shown.height());
}

// "2", "2 or 3", "2, 3 or 4", "2 to 9": the other faces' numbers for --face.
QString others(int count)
{
    if (count <= 2)
        return QStringLiteral("2");
    if (count > 5)
        return QStringLiteral("2 to %1").arg(count);
    QStringList numbers;
    for (int n = 2; n < count; ++n)
        numbers << QString::number(n);
    return numbers.join(QStringLiteral(", ")) + QStringLiteral(" or %1").arg(count);
}

QString noteFor(const FoundFaces &faces, int used, const std::optional<QRectF> &given)
{
    const int count = int(faces.size());
    if (given && used < 0)
        return QStringLiteral("used the face given at %1").arg(boxText(*given));
    if (given)
        return QStringLiteral("used face %1 of %2, at %3")
            .arg(used + 1)
            .arg(count)
            .arg(boxText(*given));
    if (count == 0)
        return QStringLiteral("no face found: the upper middle is used; --face X,Y,W,H marks it");
    if (count == 1)
        return QStringLiteral("found 1 face, at %1; --face X,Y,W,H marks another")
            .arg(boxText(faces.front().face.box));
    return QStringLiteral("found %1 faces, used the likeliest (1): sure to be a face, and near "
                          "the camera; --face %2 picks another")
        .arg(count)
        .arg(others(count));
}

} // namespace

std::optional<Made> makePictures(const QImage &photo, const std::optional<QRectF> &face,
                                 QString *error)
{
    // Before the face is searched for, which scales the photo too.
    *error = whyTooSmall(photo.size());
    if (!error->isEmpty())
        return std::nullopt;
    const std::optional<FoundFaces> faces = findFaces(photo, error);
    if (!faces)
        return std::nullopt;
    return makePictures(photo, *faces, face, error);
}

std::optional<Made> makePictures(const QImage &photo, const FoundFaces &faces,
                                 const std::optional<QRectF> &face, QString *error)
{
    *error = whyTooSmall(photo.size());
    if (!error->isEmpty())
        return std::nullopt;
    Made made;
    made.faces = faces;
    cartoon::FaceGeometry geometry;
    if (face) {
        const auto same = std::find_if(faces.begin(), faces.end(),
                                       [&](const FoundFace &f) { return f.face.box == *face; });
        if (same != faces.end()) {
            made.faceUsed = int(same - faces.begin());
            geometry = same->face;
        } else {
            const std::optional<FoundFace> inBox = faceInBox(photo, *face, error);
            if (!inBox)
                return std::nullopt;
            geometry = inBox->face;
        }
    } else if (!faces.empty()) {
        made.faceUsed = 0;
        geometry = faces.front().face;
    } else {
        geometry = upperMiddle(photo.size());
    }
    made.faceBox = geometry.box;
    made.faceNote = noteFor(faces, made.faceUsed, face);
    if ((face || !faces.empty()) && geometry.box.width() < kSharpFaceWidth)
        made.softNote = QStringLiteral("the face is only %1 pixels wide: the target will look "
                                       "soft")
                            .arg(qRound(geometry.box.width()));

    const std::optional<Fitted> fitted = fitToFrame(photo, geometry, error);
    if (!fitted)
        return std::nullopt;
    if (fitted->invented > kToldInvented)
        made.edgeNote = QStringLiteral("the photo lacks the pixels round this face: %1 % of the "
                                       "frame shows its edges mirrored")
                            .arg(qRound(100 * fitted->invented));
    std::optional<Pictures> pictures = drawPictures(*fitted, error);
    if (!pictures)
        return std::nullopt;
    made.pictures = std::move(*pictures);
    // Twice the size only where the photo is not enlarged for it: an enlarged photo would look
    // no sharper than the plain pictures and only cost four times the pixels. Memory that runs
    // out for them leaves the plain ones alone.
    if (fitted->scale * files::kSharpScale <= 1) {
        QString sharpError;
        if (const std::optional<Fitted> sharpFitted =
                fitToFrame(photo, geometry, &sharpError, files::kSharpScale))
            made.sharp = drawPictures(*sharpFitted, &sharpError);
    }
    return made;
}

} // namespace maker
