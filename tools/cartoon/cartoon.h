// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

// Procedurally drawn cartoon art for Pugnaro 2 (QPainter only, no binary assets).
// All functions need a QGuiApplication (text drawing uses system fonts). A scale above 1 draws
// the same picture sharper, at that many device pixels to each of its pixels.
namespace cartoon {

// The JPEG quality every picture of the game is saved at, built-in or made from a photo.
inline constexpr int kJpegQuality = 92;

// The target: head-and-shoulders portrait of a rock/pop singer, filling the frame
// (files::kFrameWidth x files::kFrameHeight), opaque.
// band 0 = intact (smug grin). Bands 1..5 = the same face with growing damage:
//  1: red hand-print on one cheek, slight wince
//  2: plus a black eye
//  3: plus swollen cheeks, bruises and a grimace with a missing front tooth
//  4: plus both eyes black, a head bandage and a nosebleed
//  5: knocked out: X eyes, stars and birds circling, plasters everywhere, tongue out
QImage target(int band, int scale = 1);

// The healing box's size (files::kBuiltInHealingFiles): red first-aid cross behind "It's Healing
// Time!" with a small smiley.
QImage healing(int scale = 1);

// The farewell box's size (files::kBuiltInFarewellFiles): the same singer, smiling and waving
// goodbye.
QImage farewell(int scale = 1);

// Square application icon (ARGB32, transparent background): the singer's face,
// a "POW" burst and a boxing glove.
QImage icon(int size);

// Where a face lies in a picture: the box round it, as a face detector draws one (brows to
// chin, cheek to cheek), and the centres of its eyes, the viewer's left one first.
struct FaceGeometry
{
    QRectF box;
    QPointF eyeLeft;
    QPointF eyeRight;
};

// The singer's face in the 250 x 341 portrait, where a photo's face is put.
FaceGeometry portraitFace();

// Where the eyes usually lie in a face box, for a face whose eyes were not found.
FaceGeometry faceWithUsualEyes(const QRectF &box);

// The picture with the damage of a band, 1 to the last (one for each of files::kBandPictures),
// drawn over the face, placed and sized from its eyes, as on the singer; band 0 leaves it as it
// is. What lies on the skin (slap, bruises, black eyes) stays inside the face's outline, an
// ellipse round its box tilted as its eyes are.
QImage damaged(const QImage &picture, const FaceGeometry &face, int band);

// The box round every mark the damage of every band draws for that face, in the picture's
// pixels: where the picture must reach for none of them to be cut at its edge.
QRectF damageBounds(const FaceGeometry &face);

} // namespace cartoon
