// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// The photo a target is made from, read as the player sees it.
namespace maker {

// The photo upright as its file says, its transparent parts on the light backdrop, read as the
// game reads its pictures (see readPhoto in picture_file.h); null with a reason that names the
// file when it cannot be read.
QImage readPhoto(const QString &path, QString *error);

} // namespace maker
