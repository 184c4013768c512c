// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "face_choice.h"
#include "target_pictures.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

namespace maker {

// From a photo to the pictures of a target, the same for the command line and the dialogs.
struct Made
{
    Pictures pictures;
    // The same at twice the size, for a screen of that display scale, where the photo has the
    // pixels for them; none where they would only be enlarged.
    std::optional<Pictures> sharp;
    QString faceNote;  // one line on which face was used and how to pick another
    QString softNote;  // one line saying the target will look soft, or empty
    QString edgeNote;  // a few words saying the photo lacks the pixels round the face and how
                       // much of the frame shows its edges mirrored, or empty
    FoundFaces faces;  // every face found, the best first
    int faceUsed = -1; // the index in faces of the one used; -1 for a box given or none found
    QRectF faceBox;    // the box the damage was drawn round, in the upright photo's pixels
};

// face: a box set by hand, in the upright photo's pixels; otherwise the best face found is used.
// None with a reason when the photo is too small for the frame, the face finder cannot be loaded
// or memory runs out.
std::optional<Made> makePictures(const QImage &photo, const std::optional<QRectF> &face,
                                 QString *error);

// The same with the faces already found by findFaces, so that picking another face redraws
// without searching again; a box equal to a found face's uses that face and its eyes.
std::optional<Made> makePictures(const QImage &photo, const FoundFaces &faces,
                                 const std::optional<QRectF> &face, QString *error);

} // namespace maker
