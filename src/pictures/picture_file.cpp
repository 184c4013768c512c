// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_file.h"

#include "data_file.h"
#include "game_files.h"
#include "picture_checks.h"
#include "reasons.h"

#include <QIODevice>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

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
using namespace picture::checks;

int megapixels(qint64 pixels)
{
    return int((pixels + 999'999) / 1'000'000);
}

// What a file is when Qt cannot read it, by the bytes it starts with: a picture in a format the
// game does not read, or, when none matches, no picture at all.
struct Signature
{
    qsizetype at;
    const char *bytes;
    qsizetype length;
    const char *format;
};
constexpr Signature kOtherFormats[] = {
    {0, "8BPS", 4, "Photoshop"},
    {0, "\xFF\x0A", 2, "JPEG XL"},
    {4, "JXL \r\n\x87\n", 8, "JPEG XL"},
    {4, "jP  \r\n\x87\n", 8, "JPEG 2000"},
    {0, "\xFF\x4F\xFF\x51", 4, "JPEG 2000"},
    {8, "WEBP", 4, "WebP"},
    {0, "II*\0", 4, "TIFF"},
    {0, "MM\0*", 4, "TIFF"},
    {0, "gimp xcf", 8, "GIMP"},
    // The HEIF family by its file type box, named by its brand.
    {4, "ftypavif", 8, "AVIF"},
    {4, "ftypheic", 8, "HEIC"},
    {4, "ftypheix", 8, "HEIC"},
    {4, "ftypmif1", 8, "HEIF"},
};

QString otherFormat(const QByteArray &bytes)
{
    for (const Signature &signature : kOtherFormats)
        if (bytes.size() >= signature.at + signature.length &&
            std::memcmp(bytes.constData() + signature.at, signature.bytes,
                        size_t(signature.length)) == 0)
            return QString::fromLatin1(signature.format);
    return {};
}

// Formats as a player knows them, the usual ones first, each named once.
QString formatNames(const QStringList &endings)
{
    static const QStringList aliases{QStringLiteral("jpg"), QStringLiteral("jfif"),
                                     QStringLiteral("tif")};
    static const QStringList usual{QStringLiteral("jpeg"), QStringLiteral("png"),
                                   QStringLiteral("heic"), QStringLiteral("heif"),
                                   QStringLiteral("avif"), QStringLiteral("webp"),
                                   QStringLiteral("gif"),  QStringLiteral("bmp"),
                                   QStringLiteral("tiff")};
    QStringList names;
    for (const QString &ending : usual)
        if (endings.contains(ending))
            names << ending.toUpper();
    QStringList rest = endings;
    rest.sort();
    for (const QString &ending : std::as_const(rest))
        if (!usual.contains(ending) && !aliases.contains(ending) &&
            !names.contains(ending.toUpper()))
            names << ending.toUpper();
    return names.join(QLatin1String(", "));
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

// The 32-bit little-endian number at a place in the bytes, which the caller has checked lie
// there.
quint32 littleEndian32(const QByteArray &bytes, qsizetype at)
{
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 |
           quint32(quint8(bytes[at + 2])) << 16 | quint32(quint8(bytes[at + 3])) << 24;
}

quint16 littleEndian16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

// Whether a GIF holds the whole of its first image, the one Qt reads: without it, the decoder
// quietly shows what there is over the background.
bool gifWhole(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    const auto colourTableBytes = [](quint8 packed) -> qsizetype {
        return (packed & 0x80) ? 3 * (qsizetype(1) << ((packed & 0x07) + 1)) : 0;
    };
    // Skips a chain of data sub-blocks; false when the file ends before its terminator.
    const auto skipSubBlocks = [&](qsizetype &at) {
        while (at < size) {
            const quint8 length = quint8(bytes[at++]);
            if (length == 0)
                return true;
            at += length;
        }
        return false;
    };
    if (size < 13)
        return false;
    qsizetype at = 13 + colourTableBytes(quint8(bytes[10]));
    while (at < size) {
        switch (quint8(bytes[at])) {
        case 0x21: // an extension: its label, then its sub-blocks
            at += 2;
            if (!skipSubBlocks(at))
                return false;
            break;
        case 0x2C: // an image: its descriptor, colour table, code size, then its data
            if (at + 10 > size)
                return false;
            at += 10 + colourTableBytes(quint8(bytes[at + 9])) + 1;
            return skipSubBlocks(at);
        default: // the trailer, or something the decoder refuses by itself
            return true;
        }
    }
    return false;
}

// Whether a BMP holds all the pixels its header declares: the decoder leaves the missing rows
// black, or the rest of a run-length coded one.
bool bmpWhole(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    if (size < 26)
        return false;
    const qint64 dataAt = littleEndian32(bytes, 10);
    const quint32 headerBytes = littleEndian32(bytes, 14);
    qint64 width = 0;
    qint64 height = 0;
    int bits = 0;
    quint32 compression = 0;
    if (headerBytes == 12) { // the old OS/2 header
        width = littleEndian16(bytes, 18);
        height = littleEndian16(bytes, 20);
        bits = littleEndian16(bytes, 24);
    } else {
        if (size < 34)
            return false;
        width = qint32(littleEndian32(bytes, 18));
        height = qint32(littleEndian32(bytes, 22));
        bits = littleEndian16(bytes, 28);
        compression = littleEndian32(bytes, 30);
    }
    height = std::abs(height); // negative for rows stored top-down
    if (dataAt > size)
        return false;
    constexpr quint32 kPlain = 0, kRunLength8 = 1, kRunLength4 = 2, kBitFields = 3,
                      kAlphaBitFields = 6;
    if (compression == kPlain || compression == kBitFields || compression == kAlphaBitFields) {
        if (width <= 0 || height == 0 || bits <= 0)
            return true; // the decoder refuses it by itself
        const qint64 rowBytes = (width * bits + 31) / 32 * 4;
        return rowBytes <= (size - dataAt) / height;
    }
    if (compression == kRunLength8 || compression == kRunLength4) {
        // Runs of pixels, or escapes: end of line, end of picture, a jump, or literal pixels
        // padded to an even count of bytes.
        qsizetype at = qsizetype(dataAt);
        while (at + 1 < size) {
            const quint8 count = quint8(bytes[at]);
            const quint8 code = quint8(bytes[at + 1]);
            at += 2;
            if (count > 0 || code == 0)
                continue;
            if (code == 1)
                return true;
            if (code == 2) {
                at += 2;
                continue;
            }
            const qsizetype literal = compression == kRunLength8 ? code : (code + 1) / 2;
            at += (literal + 1) / 2 * 2;
        }
        return false;
    }
    return true; // a coding the decoder does not take, and refuses by itself
}

// Whether a PNG holds its end chunk: without it, the decoder fails somewhere in the pixels.
bool pngWhole(const QByteArray &bytes)
{
    return bytes.lastIndexOf(QByteArrayView("\0\0\0\0IEND", 8)) >= 0;
}

} // namespace

QStringList picture::checks::qtFormats()
{
    QStringList endings;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        endings << QString::fromLatin1(format).toLower();
    return endings;
}

QString picture::checks::unsupported(Kind kind, const QString &format, const QStringList &readable)
{
    if (kind == Kind::Photo)
        return tr("it is a %1 photo, a format the game cannot read; it reads %2")
            .arg(format, formatNames(readable));
    return tr("it is a %1 picture, a format the game cannot show; it shows %2")
        .arg(format, formatNames(readable));
}

QString picture::checks::tooLarge(Kind kind, QSize size)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (kind == Kind::Photo)
        return tr("the photo is too large: %1 x %2 pixels (%3 megapixels), at most %4 megapixels")
            .arg(size.width())
            .arg(size.height())
            .arg(megapixels(pixels))
            .arg(megapixels(files::kLargestPicturePixels));
    return tr("the picture is too large: %1 megapixels, at most %2")
        .arg(megapixels(pixels))
        .arg(megapixels(files::kLargestPicturePixels));
}

QString picture::checks::cutShort(Kind kind, const QByteArray &format)
{
    if (kind == Kind::Photo)
        return tr("the photo is damaged (cut short)");
    return tr("the %1 data is cut short").arg(QString::fromLatin1(format.toUpper()));
}

void picture::checks::raiseAllocationLimit()
{
    // The limit is Qt's, for the whole program: set once, however many threads read pictures.
    static std::once_flag once;
    std::call_once(once, [] {
        if (QImageReader::allocationLimit() < kAllocationLimitMb)
            QImageReader::setAllocationLimit(kAllocationLimitMb);
    });
}

bool picture::checks::decodable(QImageReader &reader, const QByteArray &bytes, QString *reason,
                                Kind kind, const QStringList &readable)
{
    if (!reader.canRead()) {
        const QString format = otherFormat(bytes);
        *reason = format.isEmpty() ? tr("it is not a picture in a format the game can read")
                                   : unsupported(kind, format, readable);
        return false;
    }
    const QSize size = reader.size();
    const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
    if (pixels > files::kLargestPicturePixels) {
        *reason = tooLarge(kind, size);
        return false;
    }
    const QByteArray format = reader.format();
    if (format == "jpeg") {
        const JpegLayout layout = jpegLayout(bytes);
        if (!layout.whole) {
            *reason = cutShort(kind, format);
            return false;
        }
        if (layout.scanBlocks > kMostScanBlocks) {
            *reason =
                tr("the JPEG is saved in too many passes (%1) for its size").arg(layout.scans);
            return false;
        }
    } else if ((format == "gif" && !gifWhole(bytes)) || (format == "bmp" && !bmpWhole(bytes)) ||
               (format == "png" && !pngWhole(bytes))) {
        *reason = cutShort(kind, format);
        return false;
    }
    return true;
}

QImage picture::decode(const QByteArray &bytes, const QSize &shown, QString *reason,
                       const std::atomic<bool> *stop)
{
    BytesReader bytesReader(bytes, stop);
    QImageReader &reader = bytesReader.reader();
    if (!decodable(reader, bytes, reason, Kind::Frame, qtFormats()))
        return {};
    const QSize size = reader.size();
    if (size.isValid())
        reader.setClipRect(QRect(QPoint(0, 0), size.boundedTo(shown)));
    QImage picture = reader.read();
    if (picture.isNull())
        *reason = tr("the picture cannot be decoded (%1)").arg(reader.errorString());
    else if (picture.width() > shown.width() || picture.height() > shown.height())
        picture = picture.copy(QRect(QPoint(0, 0), shown)); // a format that gave no size first
    return picture;
}

QImage readPicture(const QString &path, const QSize &shown, QString *reason,
                   const std::atomic<bool> *stop)
{
    const std::optional<QByteArray> bytes = readDataFile(path, kLargestFileBytes, reason);
    if (!bytes)
        return {};
    return picture::decode(*bytes, shown, reason, stop);
}

