// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file or leaves what was there: the bytes go to a temporary file beside it,
// which replaces it only once every byte is written. False when any step fails.
// why, when given, says what the system answered when it fails: "No space left on device".
bool saveFile(const QString &path, const QByteArray &bytes, QString *why = nullptr);

// As saveFile, but a symbolic link at path is itself replaced by the file, whether it points
// anywhere or not: nothing is written but at path, and what the link pointed to stays as it was.
bool saveFileOverLink(const QString &path, const QByteArray &bytes, QString *why = nullptr);
