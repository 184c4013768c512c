// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_file.h"

#include "data_file.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

namespace {

// Far beyond any photo a player would use, yet small enough to decode without strain.
constexpr qint64 kLargestFileBytes = 64 * 1024 * 1024;
constexpr qint64 kLargestPixels = 50'000'000;

QString tr(const char *text)
{
    return QCoreApplication::translate("readPicture", text);
}

constexpr char kJpegSignature[] = "\xFF\xD8\xFF";

// A whole JPEG ends with its end-of-image marker after the last start-of-scan. Without it the
// decoder quietly fills the missing part with grey.
bool jpegIsWhole(const QByteArray &bytes)
{
    const qsizetype lastScan = bytes.lastIndexOf("\xFF\xDA");
    const qsizetype end = bytes.lastIndexOf("\xFF\xD9");
    return lastScan >= 0 && end > lastScan;
}

} // namespace

QImage readPicture(const QString &path, QString *reason)
{
    std::optional<QByteArray> read = readDataFile(path, kLargestFileBytes, reason);
    if (!read)
        return {};
    QByteArray bytes = std::move(*read);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A JPEG, as the game's own pictures are, goes straight to its decoder. Left to guess the
    // format, Qt loads every image plugin it has to ask them, several milliseconds that the
    // target picture read at start-up would add to the first frame.
    if (bytes.startsWith(kJpegSignature)) {
        reader.setFormat("jpeg");
        reader.setAutoDetectImageFormat(false);
    }
    if (!reader.canRead()) {
        *reason = tr("it is not a picture in a format the game can read");
        return {};
    }
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kLargestPixels) {
        *reason =
            tr("the picture is too large (%1 x %2 pixels)").arg(size.width()).arg(size.height());
        return {};
    }
    if (reader.format() == "jpeg" && !jpegIsWhole(bytes)) {
        *reason = tr("the JPEG data is cut short");
        return {};
    }
    QImage picture = reader.read();
    if (picture.isNull())
        *reason = tr("the picture cannot be decoded (%1)").arg(reader.errorString());
    return picture;
}
