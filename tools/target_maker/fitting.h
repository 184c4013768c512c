// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cartoon.h"
#include "game_files.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// A photo put into the game's picture frame, its face where the singer's is.
namespace maker {

// The game's picture frame, which the built-in portrait fills.
inline constexpr QSize kFrame{files::kFrameWidth, files::kFrameHeight};

// How far a photo may be scaled on its way into the 250 x 341 frame, where the singer's face box
// is 122 pixels wide. Both bounds keep the work for any photo to about the frame's own size:
// - enlarged at most 8 times: the smallest face box taken, 16 pixels, reaches his width at 7.6
//   times; a photo that needs more to fill the frame is under 32 x 43 pixels or a thin strip,
//   and would show each of its pixels as a block of over 8 x 8;
// - shrunk at most 32 times: the frame then shows at most 8000 x 10912 of the photo's pixels,
//   more than the largest photo of the frame's shape the game takes (6054 x 8258, 50 MP), so
//   the bound holds back only a face box over 32 times his width, which shows larger than his.
inline constexpr qreal kLargestScale = 8;
inline constexpr qreal kSmallestScale = 1.0 / 32;
inline constexpr int kSmallestFaceSide = 16;

// Why a photo of that size cannot fill the frame without being enlarged more than kLargestScale;
// empty when it can.
QString whyTooSmall(QSize photo);

// The pixels every mark of the damage keeps from the frame's edge.
inline constexpr int kMarkMargin = 3;

// The photo scaled (never stretched) and cropped to the frame, its eyes at least as far apart as
// the singer's and the face larger where the photo then covers the frame, within the scale's
// bounds; its eyes as near the singer's as the photo covering the frame and its face inside the
// frame let them. Where the photo does not reach as far as the frame (a face that fills a thin
// strip or a tiny photo), its edges are mirrored and blurred outwards. And its face in the frame.
// At a pixel scale above 1 the frame has that many pixels to each of the frame's, and says so as
// its device pixel ratio, so that a painter draws on it in the frame's own coordinates.
struct Fitted
{
    QImage frame;
    cartoon::FaceGeometry face; // in the frame's coordinates, whatever the pixel scale
    qreal scale = 1;            // the photo's pixels to the frame's
    qreal invented = 0;         // the share of the frame the photo does not reach, 0 to 1
};
// None with a reason when the photo is too small for the frame or memory runs out.
std::optional<Fitted> fitToFrame(const QImage &photo, const cartoon::FaceGeometry &face,
                                 QString *error, int pixelScale = 1);

// Fills the frame outside `covered`, the part the photo covers, with the photo's edges mirrored
// outwards and blurred the further they go; false when memory runs out.
bool extendEdges(QImage &frame, const QRect &covered);

} // namespace maker
