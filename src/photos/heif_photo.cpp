// SPDX-License-Identifier: GPL-3.0-or-later
#include "heif_photo.h"

#include "photo_file.h"

#include <libheif/heif.h>

#include <QHash>
#include <QList>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace picture::heif {

namespace {

void startLibrary()
{
    // Counted by the library; held for the whole run, as photos are read at any time.
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

} // namespace

QString formatOf(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    const int length = int(std::min<qsizetype>(bytes.size(), 4096));
    if (heif_has_compatible_brand(data, length, "avif") == 1)
        return QStringLiteral("AVIF");
    if (heif_has_compatible_brand(data, length, "heic") == 1 ||
        heif_has_compatible_brand(data, length, "heix") == 1)
        return QStringLiteral("HEIC");
    return QStringLiteral("HEIF");
}

namespace {

// What the library's error means to the player.
Failure failureOf(const heif_error &error)
{
    switch (error.code) {
    case heif_error_Ok:
        return Failure::None;
    case heif_error_Unsupported_filetype:
    case heif_error_Unsupported_feature:
    case heif_error_Plugin_loading_error:
        return Failure::Unsupported;
    case heif_error_Memory_allocation_error:
        return error.subcode == heif_suberror_Security_limit_exceeded ? Failure::TooLarge
                                                                      : Failure::NoMemory;
    default:
        return error.subcode == heif_suberror_End_of_data ? Failure::CutShort : Failure::Corrupt;
    }
}

struct ContextFree
{
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HandleRelease
{
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct OptionsFree
{
    void operator()(heif_decoding_options *options) const { heif_decoding_options_free(options); }
};

void releaseImage(void *image)
{
    heif_image_release(static_cast<heif_image *>(image));
}

// The sizes the decoders are told to make, read from the coded streams themselves: the header's
// size ('ispe') is only a claim, and a decoder allocates what the stream says.
class Bits
{
public:
    explicit Bits(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    bool failed() const { return m_failed; }

    quint64 read(int count)
    {
        quint64 value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_at >= qint64(m_bytes.size()) * 8) {
                m_failed = true;
                return 0;
            }
            value = value << 1 | ((quint8(m_bytes[m_at / 8]) >> (7 - m_at % 8)) & 1);
            ++m_at;
        }
        return value;
    }

    void skip(int count)
    {
        for (int i = 0; i < count; ++i)
            read(1);
    }

    // Exp-Golomb, as HEVC counts.
    quint64 golomb()
    {
        int zeros = 0;
        while (!m_failed && read(1) == 0)
            if (++zeros > 32) {
                m_failed = true;
                return 0;
            }
        return (quint64(1) << zeros) - 1 + read(zeros);
    }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
    bool m_failed = false;
};

quint64 bigEndian(const QByteArray &bytes, qsizetype at, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | (at + i < bytes.size() ? quint8(bytes[at + i]) : 0);
    return value;
}

// The coded size of an HEVC sequence parameter set (its two header bytes included), padding
// and all; empty if it cannot be read.
QSize hevcSize(const QByteArray &nal)
{
    QByteArray payload; // without the bytes that keep start codes out of the stream
    int zeros = 0;
    for (qsizetype i = 2; i < nal.size(); ++i) {
        if (zeros >= 2 && nal[i] == 3) {
            zeros = 0;
            continue;
        }
        zeros = nal[i] == 0 ? zeros + 1 : 0;
        payload += nal[i];
    }
    Bits bits(payload);
    bits.skip(4);
    const int subLayers = int(bits.read(3));
    bits.skip(1);
    bits.skip(96); // the general profile, tier and level
    bool profile[8] = {}, level[8] = {};
    for (int i = 0; i < subLayers; ++i) {
        profile[i] = bits.read(1);
        level[i] = bits.read(1);
    }
    if (subLayers > 0)
        bits.skip(2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i)
        bits.skip((profile[i] ? 88 : 0) + (level[i] ? 8 : 0));
    bits.golomb(); // its number
    if (bits.golomb() == 3)
        bits.skip(1);
    const quint64 width = bits.golomb(), height = bits.golomb();
    if (bits.failed() || width > INT_MAX || height > INT_MAX)
        return {};
    return QSize(int(width), int(height));
}

// The largest frame an AV1 sequence header allows; empty if it cannot be read.
QSize av1Size(const QByteArray &payload)
{
    Bits bits(payload);
    bits.skip(3);
    bits.skip(1);
    if (bits.read(1) == 1) { // a still picture's short header
        bits.skip(5);
    } else {
        bool decoderModel = false;
        int delayLength = 0;
        if (bits.read(1) == 1) { // timing
            bits.skip(64);
            if (bits.read(1) == 1) {
                int zeros = 0;
                while (!bits.failed() && bits.read(1) == 0 && zeros < 32)
                    ++zeros;
                bits.skip(zeros);
            }
            decoderModel = bits.read(1) == 1;
            if (decoderModel) {
                delayLength = int(bits.read(5)) + 1;
                bits.skip(32 + 5 + 5);
            }
        }
        const bool displayDelay = bits.read(1) == 1;
        const int points = int(bits.read(5)) + 1;
        for (int i = 0; i < points && !bits.failed(); ++i) {
            bits.skip(12);
            if (bits.read(5) > 7)
                bits.skip(1);
            if (decoderModel && bits.read(1) == 1)
                bits.skip(2 * delayLength + 1);
            if (displayDelay && bits.read(1) == 1)
                bits.skip(4);
        }
    }
    const int widthBits = int(bits.read(4)) + 1, heightBits = int(bits.read(4)) + 1;
    const quint64 width = bits.read(widthBits) + 1, height = bits.read(heightBits) + 1;
    if (bits.failed())
        return {};
    return QSize(int(width), int(height));
}

// AV1's units: each header's type, and its length where it gives one (else to the end).
void av1Units(const QByteArray &data, const std::function<void(const QByteArray &)> &sequence)
{
    qsizetype at = 0;
    while (at < data.size()) {
        const quint8 header = quint8(data[at]);
        const int type = (header >> 3) & 15;
        qsizetype start = at + 1 + ((header & 4) ? 1 : 0);
        qsizetype length = data.size() - start;
        if (header & 2) {
            quint64 value = 0;
            int i = 0;
            for (; i < 8 && start < data.size(); ++i) {
                const quint8 byte = quint8(data[start++]);
                value |= quint64(byte & 0x7f) << (7 * i);
                if (!(byte & 0x80))
                    break;
            }
            length = qsizetype(std::min<quint64>(value, quint64(data.size())));
        }
        if (start > data.size() || length > data.size() - start)
            return;
        if (type == 1)
            sequence(data.mid(start, length));
        at = start + length;
    }
}

// HEVC's units as libheif hands them to the decoder, each after its length in 4 bytes.
void hevcUnits(const QByteArray &data, const std::function<void(const QByteArray &)> &sps)
{
    for (qsizetype at = 0; at + 4 <= data.size();) {
        const quint64 length = bigEndian(data, at, 4);
        at += 4;
        if (length > quint64(data.size() - at))
            return;
        const QByteArray nal = data.mid(at, qsizetype(length));
        if (nal.size() >= 2 && ((quint8(nal[0]) >> 1) & 63) == 33)
            sps(nal);
        at += qsizetype(length);
    }
}

struct Box
{
    QByteArray type;
    qsizetype body = 0; // where its contents start
    qsizetype end = 0;
};

QList<Box> boxesIn(const QByteArray &bytes, qsizetype start, qsizetype end)
{
    QList<Box> found;
    for (qsizetype at = start; at + 8 <= end;) {
        quint64 size = bigEndian(bytes, at, 4);
        qsizetype body = at + 8;
        if (size == 1) {
            size = bigEndian(bytes, at + 8, 8);
            body += 8;
        } else if (size == 0) {
            size = quint64(end - at);
        }
        if (size < quint64(body - at) || size > quint64(end - at))
            break;
        found.append({bytes.mid(at + 4, 4), body, at + qsizetype(size)});
        at += qsizetype(size);
    }
    return found;
}

struct Coded
{
    QList<QSize> sizes;
    bool overlapping = false; // pictures sharing bytes, which would be read over and over
    bool missing = false;     // a picture whose data starts at or past the end of the file
    bool empty = false;       // a picture with no data at all
};

// Every coded picture's size in the file: from the decoder settings stored with the pictures,
// and from the pictures' own data, where a stream may carry new settings. An unreadable setting
// is left to the library, which refuses it.
Coded codedSizes(const QByteArray &bytes)
{
    Coded coded;
    QList<QSize> &sizes = coded.sizes;
    qint64 examined = 0; // of the pictures' data, which a photo holds once
    const auto hevc = [&sizes](const QByteArray &sps) {
        if (const QSize size = hevcSize(sps); size.isValid())
            sizes.append(size);
    };
    const auto av1 = [&sizes](const QByteArray &header) {
        if (const QSize size = av1Size(header); size.isValid())
            sizes.append(size);
    };
    for (const Box &meta : boxesIn(bytes, 0, bytes.size())) {
        if (meta.type != "meta")
            continue;
        QHash<quint32, QByteArray> types; // each item's coding
        QByteArray inMeta;                // pictures' data kept in the meta box
        QList<Box> itemLocations;
        for (const Box &box : boxesIn(bytes, meta.body + 4, meta.end)) {
            if (box.type == "iprp") {
                for (const Box &ipco : boxesIn(bytes, box.body, box.end)) {
                    if (ipco.type != "ipco")
                        continue;
                    for (const Box &property : boxesIn(bytes, ipco.body, ipco.end)) {
                        if (property.type == "hvcC" && property.end - property.body > 23) {
                            qsizetype at = property.body + 23;
                            for (quint64 array = 0, arrays = bigEndian(bytes, at - 1, 1);
                                 array < arrays && at + 3 <= property.end; ++array) {
                                const quint64 units = bigEndian(bytes, at + 1, 2);
                                at += 3;
                                for (quint64 unit = 0; unit < units && at + 2 <= property.end;
                                     ++unit) {
                                    const qsizetype length = qsizetype(bigEndian(bytes, at, 2));
                                    const QByteArray nal =
                                        bytes.mid(at + 2, std::min(length, property.end - at - 2));
                                    if (nal.size() >= 2 && ((quint8(nal[0]) >> 1) & 63) == 33)
                                        hevc(nal);
                                    at += 2 + length;
                                }
                            }
                        } else if (property.type == "av1C" && property.end - property.body > 4) {
                            av1Units(bytes.mid(property.body + 4, property.end - property.body - 4),
                                     av1);
                        }
                    }
                }
            } else if (box.type == "iinf") {
                const int version = int(bigEndian(bytes, box.body, 1));
                for (const Box &infe : boxesIn(bytes, box.body + (version == 0 ? 6 : 8), box.end)) {
                    const int entryVersion = int(bigEndian(bytes, infe.body, 1));
                    if (infe.type != "infe" || entryVersion < 2)
                        continue;
                    const int idSize = entryVersion == 2 ? 2 : 4;
                    types.insert(quint32(bigEndian(bytes, infe.body + 4, idSize)),
                                 bytes.mid(infe.body + 4 + idSize + 2, 4));
                }
            } else if (box.type == "idat") {
                inMeta = bytes.mid(box.body, box.end - box.body);
            } else if (box.type == "iloc") {
                itemLocations.append(box);
            }
        }
        for (const Box &iloc : itemLocations) {
            const int version = int(bigEndian(bytes, iloc.body, 1));
            const quint64 sizes4 = bigEndian(bytes, iloc.body + 4, 2);
            const int offsetSize = int(sizes4 >> 12 & 15), lengthSize = int(sizes4 >> 8 & 15),
                      baseSize = int(sizes4 >> 4 & 15),
                      indexSize = version == 1 || version == 2 ? int(sizes4 & 15) : 0;
            const int idSize = version < 2 ? 2 : 4;
            qsizetype at = iloc.body + 6;
            const quint64 items = bigEndian(bytes, at, idSize);
            at += idSize;
            for (quint64 item = 0; item < items && at < iloc.end; ++item) {
                const quint32 id = quint32(bigEndian(bytes, at, idSize));
                at += idSize;
                int method = 0;
                if (version == 1 || version == 2) {
                    method = int(bigEndian(bytes, at, 2) & 15);
                    at += 2;
                }
                at += 2; // the data reference
                const quint64 base = bigEndian(bytes, at, baseSize);
                at += baseSize;
                const quint64 extents = bigEndian(bytes, at, 2);
                at += 2;
                const QByteArray &source = method == 1 ? inMeta : bytes;
                QByteArray data;
                for (quint64 extent = 0; extent < extents && at < iloc.end; ++extent) {
                    at += indexSize;
                    const quint64 offset = base + bigEndian(bytes, at, offsetSize);
                    quint64 length = bigEndian(bytes, at + offsetSize, lengthSize);
                    at += offsetSize + lengthSize;
                    if (offset >= quint64(source.size())) {
                        coded.missing = true;
                        continue;
                    }
                    if (length == 0 || length > quint64(source.size()) - offset)
                        length = quint64(source.size()) - offset;
                    examined += qint64(length);
                    if (examined > bytes.size()) {
                        coded.overlapping = true;
                        return coded;
                    }
                    data += source.mid(qsizetype(offset), qsizetype(length));
                }
                if (method > 1)
                    continue;
                const QByteArray type = types.value(id);
                if ((type == "hvc1" || type == "av01") && data.isEmpty())
                    coded.empty = true;
                if (type == "hvc1")
                    hevcUnits(data, hevc);
                else if (type == "av01")
                    av1Units(data, av1);
            }
        }
    }
    return coded;
}

} // namespace

bool recognised(const QByteArray &bytes)
{
    if (bytes.size() < 12)
        return false;
    return heif_check_filetype(reinterpret_cast<const uint8_t *>(bytes.constData()),
                               int(std::min<qsizetype>(bytes.size(), 4096))) != heif_filetype_no;
}

Photo decode(const QByteArray &bytes, qint64 maxPixels)
{
    Photo photo;
    if (!recognised(bytes)) {
        photo.failure = Failure::NotHeif;
        return photo;
    }
    photo.format = formatOf(bytes);
    startLibrary();
    const auto fail = [&photo](Failure failure) {
        photo.failure = failure;
        return photo;
    };
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context)
        return fail(Failure::NoMemory);
    // The bytes outlive the context, which is freed before this returns.
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                                  size_t(bytes.size()), nullptr);
    if (error.code != heif_error_Ok)
        return fail(failureOf(error));
    heif_image_handle *primary = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &primary);
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(primary);
    if (error.code != heif_error_Ok)
        return fail(failureOf(error));
    // The size once turned, which the cap is about: checked before a pixel is decoded.
    photo.size = QSize(heif_image_handle_get_width(primary), heif_image_handle_get_height(primary));
    if (photo.size.isEmpty())
        return fail(Failure::Corrupt);
    if (qint64(photo.size.width()) * photo.size.height() > maxPixels)
        return fail(Failure::TooLarge);
    // Every coded picture is held whole by its decoder, whatever size the header gives: one
    // larger than the cap is refused before any is decoded. Encoders pad a picture to whole
    // coding blocks, a few pixels each side; a sixteenth more covers that for any photo.
    const Coded coded = codedSizes(bytes);
    if (coded.overlapping)
        return fail(Failure::Corrupt);
    // A picture with no data, or whose data would start past the end, reaches the decoder as
    // nothing at all, which the AV1 decoder refuses without freeing what it was handed.
    if (coded.missing)
        return fail(Failure::CutShort);
    if (coded.empty)
        return fail(Failure::Corrupt);
    for (const QSize size : coded.sizes) {
        if (qint64(size.width()) * size.height() > maxPixels + maxPixels / 16) {
            photo.size = size;
            return fail(Failure::TooLarge);
        }
    }
    const bool alpha = heif_image_handle_has_alpha_channel(primary);

    const std::unique_ptr<heif_decoding_options, OptionsFree> options(
        heif_decoding_options_alloc());
    if (!options)
        return fail(Failure::NoMemory);
    // Turned and mirrored as the file says (the default); deeper colour brought to 8 bits; a
    // damaged stream refused rather than shown in part.
    options->ignore_transformations = 0;
    options->convert_hdr_to_8bit = 1;
    options->strict_decoding = 1;
    heif_image *decoded = nullptr;
    error = heif_decode_image(primary, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                              options.get());
    if (error.code != heif_error_Ok) {
        heif_image_release(decoded);
        return fail(failureOf(error));
    }
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    int stride = 0;
    uint8_t *pixels = heif_image_get_plane(decoded, heif_channel_interleaved, &stride);
    if (!pixels || width != photo.size.width() || height != photo.size.height() ||
        stride < 4 * width) {
        heif_image_release(decoded);
        return fail(Failure::Corrupt);
    }
    // Each RGBA pixel becomes, in the same place, the 32-bit opaque pixel Qt takes: a photo of
    // 48 megapixels is held once, not twice.
    for (int row = 0; row < height; ++row) {
        uint8_t *at = pixels + qsizetype(row) * stride;
        for (int column = 0; column < width; ++column, at += 4) {
            const QRgb pixel =
                alpha ? onBackdrop(qRgba(at[0], at[1], at[2], at[3])) : qRgb(at[0], at[1], at[2]);
            std::memcpy(at, &pixel, sizeof pixel);
        }
    }
    photo.image =
        QImage(pixels, width, height, stride, QImage::Format_RGB32, releaseImage, decoded);
    if (photo.image.isNull()) {
        heif_image_release(decoded);
        return fail(Failure::NoMemory);
    }
    return photo;
}

QStringList endings()
{
    QStringList found;
    if (heif_have_decoder_for_format(heif_compression_HEVC))
        found << QStringLiteral("heic") << QStringLiteral("heif");
    if (heif_have_decoder_for_format(heif_compression_AV1))
        found << QStringLiteral("avif");
    return found;
}

} // namespace picture::heif
