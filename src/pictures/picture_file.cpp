// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_file.h"

#include "data_file.h"
#include "game_files.h"
#include "reasons.h"

#include <QBuffer>
#include <QImageReader>

#include <cstring>
#include <mutex>

namespace {

// Far beyond any photo a player would use, yet small enough to read without strain.
constexpr qint64 kLargestFileBytes = 64 * 1024 * 1024;
// Qt refuses by default any picture above 128 MB once decoded, about 33 megapixels, so a phone
// photo that passes our own cap would fail as undecodable. Raised instead to what our cap takes
// at the deepest format Qt decodes to (16-bit colour with alpha, 8 bytes a pixel): JPEGs, the
// usual photos, are decoded only as far as the frame shows and never come near it.
constexpr int kDeepestBytesPerPixel = 8;
constexpr int kAllocationLimitMb =
    int((files::kLargestPicturePixels * kDeepestBytesPerPixel + (1 << 20) - 1) >> 20);
// A progressive JPEG is decoded whole, in as many passes over the picture as it has scans,
// however little of it the frame shows. Encoders write about 14 passes, one for each scan of a
// colour channel; a few tiny scans over a large picture would keep the decoder busy for seconds.
constexpr int kMostPassesOverLargest = 24;
constexpr qint64 kMostScanBlocks = kMostPassesOverLargest * (files::kLargestPicturePixels / 64);

using reasons::tr;

constexpr char kJpegSignature[] = "\xFF\xD8\xFF";

int megapixels(qint64 pixels)
{
    return int((pixels + 999'999) / 1'000'000);
}

struct JpegLayout
{
    bool whole = false; // an end-of-image marker after the last scan
    int scans = 0;
    qint64 scanBlocks = 0; // 8 x 8 blocks the scans cover, summed over every scan
};

quint16 bigEndian16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) << 8 | quint8(bytes[at + 1]));
}

// Walks a JPEG's markers as the decoder will, counting the work its scans hold. Without an
// end-of-image marker the decoder quietly fills the missing part with grey.
JpegLayout jpegLayout(const QByteArray &bytes)
{
    struct Component
    {
        int id;
        int horizontal;
        int vertical;
    };
    QList<Component> components;
    int width = 0;
    int height = 0;
    int mostHorizontal = 1;
    int mostVertical = 1;
    const auto blocksOf = [&](int id) -> qint64 {
        for (const Component &c : components) {
            if (c.id != id)
                continue;
            const qint64 columns =
                (qint64(width) * c.horizontal + mostHorizontal - 1) / mostHorizontal;
            const qint64 rows = (qint64(height) * c.vertical + mostVertical - 1) / mostVertical;
            return ((columns + 7) / 8) * ((rows + 7) / 8);
        }
        return 0;
    };

    JpegLayout layout;
    const qsizetype size = bytes.size();
    qsizetype at = 2; // past the start-of-image marker
    while (at + 1 < size) {
        if (quint8(bytes[at]) != 0xFF || quint8(bytes[at + 1]) == 0xFF ||
            quint8(bytes[at + 1]) == 0x00) {
            ++at; // stray bytes and fill bytes between markers, as the decoder skips them
            continue;
        }
        const quint8 marker = quint8(bytes[at + 1]);
        at += 2;
        if (marker == 0xD9) {
            layout.whole = layout.scans > 0;
            return layout;
        }
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // no segment follows
        if (at + 2 > size)
            break;
        const qsizetype length = bigEndian16(bytes, at);
        if (length < 2 || at + length > size)
            break;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 8) {
            height = bigEndian16(bytes, at + 3);
            width = bigEndian16(bytes, at + 5);
            const int count = quint8(bytes[at + 7]);
            components.clear();
            for (int i = 0; i < count && 8 + 3 * i + 2 < length; ++i) {
                const quint8 sampling = quint8(bytes[at + 8 + 3 * i + 1]);
                const Component c{quint8(bytes[at + 8 + 3 * i]), std::max(1, sampling >> 4),
                                  std::max(1, sampling & 0x0F)};
                mostHorizontal = std::max(mostHorizontal, c.horizontal);
                mostVertical = std::max(mostVertical, c.vertical);
                components << c;
            }
        }
        if (marker == 0xDA && length >= 3) {
            ++layout.scans;
            const int count = quint8(bytes[at + 2]);
            for (int i = 0; i < count && 3 + 2 * i < length; ++i)
                layout.scanBlocks += blocksOf(quint8(bytes[at + 3 + 2 * i]));
            // The coded data runs to the next marker other than a restart; 0xFF 0x00 is a
            // coded 0xFF.
            at += length;
            while (at + 1 < size) {
                const void *mark = std::memchr(bytes.constData() + at, 0xFF, size_t(size - at));
                if (!mark)
                    return layout;
                at = static_cast<const char *>(mark) - bytes.constData();
                const quint8 next = at + 1 < size ? quint8(bytes[at + 1]) : 0x00;
                if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7))
                    break;
                ++at;
            }
            continue;
        }
        at += length;
    }
    return layout;
}

void raiseAllocationLimit()
{
    // The limit is Qt's, for the whole program: set once, however many threads read pictures.
    static std::once_flag once;
    std::call_once(once, [] {
        if (QImageReader::allocationLimit() < kAllocationLimitMb)
            QImageReader::setAllocationLimit(kAllocationLimitMb);
    });
}

} // namespace

QImage picture::decode(const QByteArray &bytes, const QSize &shown, QString *reason)
{
    raiseAllocationLimit();
    QByteArray data = bytes; // shared, not copied: QBuffer wants a non-const array
    QBuffer buffer(&data);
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
    const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
    if (pixels > files::kLargestPicturePixels) {
        *reason = tr("the picture is too large: %1 megapixels, at most %2")
                      .arg(megapixels(pixels))
                      .arg(megapixels(files::kLargestPicturePixels));
        return {};
    }
    if (reader.format() == "jpeg") {
        const JpegLayout layout = jpegLayout(bytes);
        if (!layout.whole) {
            *reason = tr("the JPEG data is cut short");
            return {};
        }
        if (layout.scanBlocks > kMostScanBlocks) {
            *reason =
                tr("the JPEG is saved in too many passes (%1) for its size").arg(layout.scans);
            return {};
        }
    }
    if (size.isValid())
        reader.setClipRect(QRect(QPoint(0, 0), size.boundedTo(shown)));
    QImage picture = reader.read();
    if (picture.isNull())
        *reason = tr("the picture cannot be decoded (%1)").arg(reader.errorString());
    else if (picture.width() > shown.width() || picture.height() > shown.height())
        picture = picture.copy(QRect(QPoint(0, 0), shown)); // a format that gave no size first
    return picture;
}

QImage readPicture(const QString &path, const QSize &shown, QString *reason)
{
    const std::optional<QByteArray> bytes = readDataFile(path, kLargestFileBytes, reason);
    if (!bytes)
        return {};
    return picture::decode(*bytes, shown, reason);
}
