// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo_reader.h"

#include "photo_file.h"

namespace maker {

QImage readPhoto(const QString &path, QString *error)
{
    QString reason;
    // The game's own reader, with its caps and checks, so that the tool takes what the game
    // takes and refuses it in the same words.
    const QImage photo = ::readPhoto(path, &reason);
    if (photo.isNull()) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, reason);
        return {};
    }
    return photo.convertToFormat(QImage::Format_RGB32);
}

} // namespace maker
