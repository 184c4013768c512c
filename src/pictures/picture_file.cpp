// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_file.h"

#include "data_file.h"
#include "game_files.h"
#include "heif_photo.h"
#include "reasons.h"

#include <QIODevice>
#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cstdlib>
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

// A picture for the frame, which a player may swap, or a photo a target is made from: the same
// checks, each refused in words about what the player gave.
enum class Kind
{
    Frame,
    Photo,
};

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
};

QString otherFormat(const QByteArray &bytes)
{
    if (picture::heif::recognised(bytes))
        return picture::heif::formatOf(bytes);
    for (const Signature &signature : kOtherFormats)
        if (bytes.size() >= signature.at + signature.length &&
            std::memcmp(bytes.constData() + signature.at, signature.bytes,
                        size_t(signature.length)) == 0)
            return QString::fromLatin1(signature.format);
    return {};
}

// The formats Qt reads here, by the endings of their file names, lower case.
QStringList qtFormats()
{
    QStringList endings;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        endings << QString::fromLatin1(format).toLower();
    return endings;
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

QString unsupported(Kind kind, const QString &format)
{
    if (kind == Kind::Photo)
        return tr("it is a %1 photo, a format the game cannot read; it reads %2")
            .arg(format, formatNames(picture::photoFormats()));
    return tr("it is a %1 picture, a format the game cannot show; it shows %2")
        .arg(format, formatNames(qtFormats()));
}

QString tooLarge(Kind kind, QSize size)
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

QString cutShort(Kind kind, const QByteArray &format)
{
    if (kind == Kind::Photo)
        return tr("the photo is damaged (cut short)");
    return tr("the %1 data is cut short").arg(QString::fromLatin1(format.toUpper()));
}

QString damaged()
{
    return tr("the photo is damaged (corrupt data)");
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

void raiseAllocationLimit()
{
    // The limit is Qt's, for the whole program: set once, however many threads read pictures.
    static std::once_flag once;
    std::call_once(once, [] {
        if (QImageReader::allocationLimit() < kAllocationLimitMb)
            QImageReader::setAllocationLimit(kAllocationLimitMb);
    });
}

// The bytes of a picture, which give the decoder nothing more once stop is set: it then fails at
// its next read, or decodes no further than what it has. Not a QBuffer, whose bytes Qt's JPEG
// decoder would take straight from memory, past any check.
class PictureBytes : public QIODevice
{
public:
    PictureBytes(const QByteArray &bytes, const std::atomic<bool> *stop)
        : m_bytes(bytes), m_stop(stop)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_stop && m_stop->load(std::memory_order_relaxed))
            return -1;
        const qint64 count = std::min(maxSize, qint64(m_bytes.size()) - pos());
        if (count <= 0)
            return 0;
        std::memcpy(data, m_bytes.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    const std::atomic<bool> *m_stop;
};

// A reader of pictures held in memory, with Qt's allocation limit raised to the game's cap.
class BytesReader
{
public:
    explicit BytesReader(const QByteArray &bytes, const std::atomic<bool> *stop = nullptr)
        : m_bytes(bytes, stop)
    {
        raiseAllocationLimit();
        m_reader.setDevice(&m_bytes);
        // A JPEG, as the game's own pictures are, goes straight to its decoder. Left to guess
        // the format, Qt loads every image plugin it has to ask them, several milliseconds that
        // the target picture read at start-up would add to the first frame.
        if (bytes.startsWith(kJpegSignature)) {
            m_reader.setFormat("jpeg");
            m_reader.setAutoDetectImageFormat(false);
        }
    }
    BytesReader(const BytesReader &) = delete;
    BytesReader &operator=(const BytesReader &) = delete;

    QImageReader &reader() { return m_reader; }

private:
    PictureBytes m_bytes;
    QImageReader m_reader;
};

// Whether a PNG holds its end chunk: without it, the decoder fails somewhere in the pixels.
bool pngWhole(const QByteArray &bytes)
{
    return bytes.lastIndexOf(QByteArrayView("\0\0\0\0IEND", 8)) >= 0;
}

// Refuses what the game never decodes: a format Qt cannot read, a picture above the pixel cap,
// one cut short where its decoder would quietly make up the rest, and a JPEG saved in too many
// passes. Says why on refusal.
bool decodable(QImageReader &reader, const QByteArray &bytes, QString *reason, Kind kind)
{
    if (!reader.canRead()) {
        const QString format = otherFormat(bytes);
        *reason = format.isEmpty() ? tr("it is not a picture in a format the game can read")
                                   : unsupported(kind, format);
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

// The JPEG decoder goes on past damaged data, making up the rest, and says so only in warnings,
// which Qt logs. While a thread decodes a photo, the warnings that mean damage are counted here
// instead of logged; every other message goes on to the handler there was before.
thread_local int *t_damageWarnings = nullptr;
std::atomic<QtMessageHandler> g_passOn{nullptr};

// Some cameras leave a byte or two before the end marker, which loses nothing; a decoder thrown
// off by damaged data finds many more there.
constexpr int kMostStrayBytes = 4;

bool meansDamage(const QString &warning)
{
    // libjpeg's words: "Corrupt JPEG data: ..." for a stream it had to guess past.
    if (warning.startsWith(QLatin1String("Premature end of JPEG file")))
        return true;
    if (!warning.startsWith(QLatin1String("Corrupt JPEG data")))
        return false;
    static const QRegularExpression stray(QStringLiteral("(\\d+) extraneous bytes"));
    const QRegularExpressionMatch match = stray.match(warning);
    return !match.hasMatch() || match.captured(1).toLongLong() > kMostStrayBytes;
}

void hearDecoders(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (t_damageWarnings && context.category &&
        std::strcmp(context.category, "qt.gui.imageio.jpeg") == 0) {
        if (meansDamage(message))
            ++*t_damageWarnings;
        return;
    }
    if (const QtMessageHandler passOn = g_passOn.load())
        passOn(type, context, message);
}

// Counts the damage the decoders on this thread report while it lives.
class DamageWarnings
{
public:
    explicit DamageWarnings(int *count)
    {
        static std::once_flag once;
        std::call_once(once, [] { g_passOn = qInstallMessageHandler(hearDecoders); });
        t_damageWarnings = count;
    }
    ~DamageWarnings() { t_damageWarnings = nullptr; }
    DamageWarnings(const DamageWarnings &) = delete;
    DamageWarnings &operator=(const DamageWarnings &) = delete;
};

// A photo's transparent parts laid over the backdrop, in place where Qt can.
QImage laidOnBackdrop(QImage photo)
{
    if (!photo.hasAlphaChannel())
        return photo;
    photo.convertTo(QImage::Format_ARGB32);
    if (photo.isNull())
        return photo;
    for (int row = 0; row < photo.height(); ++row) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(row));
        for (int column = 0; column < photo.width(); ++column)
            line[column] = picture::onBackdrop(line[column]);
    }
    photo.reinterpretAsFormat(QImage::Format_RGB32);
    return photo;
}

QImage decodeHeifPhoto(const QByteArray &bytes, QString *reason)
{
    const picture::heif::Photo photo =
        picture::heif::decode(bytes, files::kLargestPicturePixels);
    switch (photo.failure) {
    case picture::heif::Failure::None:
        return photo.image;
    case picture::heif::Failure::NotHeif:
        *reason = tr("it is not a picture in a format the game can read");
        break;
    case picture::heif::Failure::Unsupported:
        *reason = unsupported(Kind::Photo, photo.format);
        break;
    case picture::heif::Failure::TooLarge:
        *reason = tooLarge(Kind::Photo, photo.size);
        break;
    case picture::heif::Failure::CutShort:
        *reason = cutShort(Kind::Photo, {});
        break;
    case picture::heif::Failure::Corrupt:
        *reason = damaged();
        break;
    case picture::heif::Failure::NoMemory:
        *reason = tr("there is not enough memory to decode the photo");
        break;
    }
    return {};
}

} // namespace

QRgb picture::onBackdrop(QRgb pixel)
{
    const int alpha = qAlpha(pixel);
    const auto mix = [alpha](int colour, int backdrop) {
        return (colour * alpha + backdrop * (255 - alpha) + 127) / 255;
    };
    return qRgb(mix(qRed(pixel), qRed(kPhotoBackdrop)), mix(qGreen(pixel), qGreen(kPhotoBackdrop)),
                mix(qBlue(pixel), qBlue(kPhotoBackdrop)));
}

QStringList picture::photoFormats()
{
    static const QStringList formats = [] {
        QStringList endings = qtFormats() + heif::endings();
        endings.removeDuplicates();
        endings.sort();
        return endings;
    }();
    return formats;
}

QImage picture::decode(const QByteArray &bytes, const QSize &shown, QString *reason,
                       const std::atomic<bool> *stop)
{
    BytesReader bytesReader(bytes, stop);
    QImageReader &reader = bytesReader.reader();
    if (!decodable(reader, bytes, reason, Kind::Frame))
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

QImage picture::decodePhoto(const QByteArray &bytes, QString *reason)
{
    if (heif::recognised(bytes))
        return decodeHeifPhoto(bytes, reason);
    BytesReader bytesReader(bytes);
    QImageReader &reader = bytesReader.reader();
    reader.setAutoTransform(true);
    if (!decodable(reader, bytes, reason, Kind::Photo))
        return {};
    int damage = 0;
    QImage photo;
    {
        const DamageWarnings warnings(&damage);
        photo = reader.read();
    }
    if (photo.isNull() || damage > 0) {
        *reason = damaged();
        return {};
    }
    return laidOnBackdrop(std::move(photo));
}

QImage readPicture(const QString &path, const QSize &shown, QString *reason,
                   const std::atomic<bool> *stop)
{
    const std::optional<QByteArray> bytes = readDataFile(path, kLargestFileBytes, reason);
    if (!bytes)
        return {};
    return picture::decode(*bytes, shown, reason, stop);
}

QImage readPhoto(const QString &path, QString *reason)
{
    const std::optional<QByteArray> bytes = readDataFile(path, kLargestFileBytes, reason);
    if (!bytes)
        return {};
    return picture::decodePhoto(*bytes, reason);
}
