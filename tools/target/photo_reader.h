// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// The photo a target is made from, read as the player sees it.
namespace target {

// The photo upright, as its EXIF orientation says; null with a reason when it cannot be read or
// has more pixels than the game takes in a picture (files::kLargestPicturePixels).
QImage readPhoto(const QString &path, QString *error);

} // namespace target
