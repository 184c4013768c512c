// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <vector>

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
// chin, cheek to cheek), the centres of its eyes, the viewer's left one first, and its 68 points
// as a landmark model numbers them (the jaw line 0-16, the brows 17-26, the nose 27-35, the eyes
// 36-47, the lips 48-67), or none where they were not found.
struct FaceGeometry
{
    QRectF box;
    QPointF eyeLeft;
    QPointF eyeRight;
    std::vector<QPointF> points;
};

inline constexpr int kFacePoints = 68;

// The face's own points, or else a mean face's put on its eyes.
std::vector<QPointF> facePoints(const FaceGeometry &face);

// The part of the face the damage lies on, in the picture's pixels: its points, with room above
// the brows for a bandage.
QRectF damagedPart(const FaceGeometry &face);

// The singer's face in the 250 x 341 portrait, where a photo's face is put.
FaceGeometry portraitFace();

// Where the eyes usually lie in a face box, for a face whose eyes were not found.
FaceGeometry faceWithUsualEyes(const QRectF &box);

// The damage of a band, 1 to the last (one for each of files::kBandPictures), over a picture of a
// face, in layers for the one who lays them into the photo's own skin and light: each mark placed
// by the face's points and turned as its eyes are. What lies in the skin (slap, bruises, black
// eyes) stays inside the face's outline, from the jaw line up to the brows (within an ellipse
// round its box where the points were not found); every mark lies at least markMargin pixels
// inside the picture, the cartoon's extras moved and shrunk as far as needed for it. Each layer
// has the picture's size and device pixel ratio; all are null when memory runs out.
struct PhotoDamage
{
    QImage swollen; // the picture, its own skin swollen where the blows landed
    QImage skin;    // alpha: the skin the marks may lie on
    QImage bruised; // alpha: how deep the skin is bruised, dark and red-violet
    QImage fading;  // alpha: a bruise's older rim, yellow-green
    QImage flushed; // alpha: a slap's red
    QImage wet;     // blood, without an outline, premultiplied
    QImage extras;  // the cartoon's extras (plasters, bandage, stars...), premultiplied
};
// The colour blood is drawn in on the layer of what is wet; a glint on it is white.
extern const QColor kBloodColour;
// Band 0 gives the picture and its skin alone. A skin mask (alpha, the picture's size) narrows
// the skin to what it covers: no mark, and no swelling, on a hand, a lens, a beard or hair.
PhotoDamage photoDamage(const QImage &picture, const FaceGeometry &face, int band,
                        int markMargin = 3, const QImage &skinMask = QImage());

} // namespace cartoon
