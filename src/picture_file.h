// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// Reads a picture file that a player may have swapped for anything at all. On failure returns
// a null image and says why in reason, in words a player can act on.
QImage readPicture(const QString &path, QString *reason);
