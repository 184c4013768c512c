// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo_reader.h"

#include "game_files.h"

#include <QFileInfo>
#include <QImageReader>

namespace target {

// Turns a file into an RGB32 image, with the cheap checks first: a folder, an unreadable format
// and too many pixels each end the call with a reason and a null image before any pixel is
// decoded.
QImage readPhoto(const QString &path, QString *error)
{
    if (QFileInfo(path).isDir()) {
        *error = QStringLiteral("%1 is a folder, not a picture").arg(path);
        return {};
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Asked before read(), so an oversized picture costs no decoding. The rotation isn't applied
    // to it, which leaves the pixel count the same.
    const QSize size = reader.size();
    if (!reader.canRead()) {
        *error = QStringLiteral("cannot read %1 as a picture: %2").arg(path, reader.errorString());
        return {};
    }
    // Widened before multiplying: 50000 x 50000 would overflow an int.
    if (size.isValid() && qint64(size.width()) * size.height() > files::kLargestPicturePixels) {
        *error = QStringLiteral("%1 is %2 x %3 pixels, more than the %4 megapixels taken")
                     .arg(path)
                     .arg(size.width())
                     .arg(size.height())
                     .arg(files::kLargestPicturePixels / 1'000'000);
        return {};
    }
    QImage photo = reader.read();
    if (photo.isNull())
        *error = QStringLiteral("cannot read %1 as a picture: %2").arg(path, reader.errorString());
    return photo.convertToFormat(QImage::Format_RGB32);
}

} // namespace target
