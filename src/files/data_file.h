// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads the whole of a picture or sound file that a player may have swapped for anything at
// all. Refuses a missing file, a folder, an unreadable or empty file and one over maxBytes, and
// then says why in words a player can act on.
std::optional<QByteArray> readDataFile(const QString &path, qint64 maxBytes, QString *reason);
