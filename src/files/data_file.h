// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads the whole of a picture or sound file that a player may have swapped for anything at
// all. Reads only regular files, without ever waiting on a pipe or a device: refuses a missing
// file, a folder, a pipe, a device, a socket, an unreadable or empty file and one over maxBytes,
// whatever its size says, and then says why in words a player can act on. A path that starts
// with ':' is one of the program's own resources.
std::optional<QByteArray> readDataFile(const QString &path, qint64 maxBytes, QString *reason);

// The first bytes of such a file, at most `bytes` of them, after the same checks but none on its
// size: what tells the kind of a file without reading all of a large photo.
std::optional<QByteArray> readDataFileStart(const QString &path, qint64 bytes, QString *reason);

// The same two for a file by its name as the system holds it, bytes that need not be text: a
// name that is not UTF-8 is a file all the same.
std::optional<QByteArray> readDataFile(const QByteArray &name, qint64 maxBytes, QString *reason);
std::optional<QByteArray> readDataFileStart(const QByteArray &name, qint64 bytes, QString *reason);
