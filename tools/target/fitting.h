// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cartoon.h"
#include "game_files.h"

#include <QImage>
#include <QSize>

// A photo put into the game's picture frame, its face where the singer's is.
namespace target {

// The game's picture frame, which the built-in portrait fills.
inline constexpr QSize kFrame{files::kFrameWidth, files::kFrameHeight};

// The photo scaled (never stretched) and cropped to the frame so that its face sits where the
// portrait's does, its eyes on the singer's and its box as wide as his, as far as the photo
// reaches; and its face in the frame.
struct Fitted
{
    QImage frame;
    cartoon::FaceGeometry face;
};
Fitted fitToFrame(const QImage &photo, const cartoon::FaceGeometry &face);

} // namespace target
