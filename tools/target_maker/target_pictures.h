// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fitting.h"
#include "game_files.h"

#include <QImage>
#include <QString>

#include <array>
#include <optional>

// The pictures of a target, intact and one for each band of damage, and its icon, drawn over a
// photo.
namespace maker {

inline constexpr int kIconSide = 128;

struct Pictures
{
    QImage intact;
    std::array<QImage, files::kBandPictures.size()> bands;
    QImage icon;
};
// The frame as it is, then with the damage of each band drawn round its face, and the icon: that
// face with its first slap. None with a reason when memory runs out.
std::optional<Pictures> drawPictures(const Fitted &fitted, QString *error);

} // namespace maker
