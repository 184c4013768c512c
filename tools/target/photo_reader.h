// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// The photo a target is made from, read as the player sees it.
namespace target {

// Larger photos are refused before they are decoded: they would cost hundreds of megabytes.
inline constexpr qint64 kMostPixels = 50'000'000;

// The photo upright, as its EXIF orientation says; null with a reason when it cannot be read.
QImage readPhoto(const QString &path, QString *error);

} // namespace target
