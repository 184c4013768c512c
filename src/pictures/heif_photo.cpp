// SPDX-License-Identifier: GPL-3.0-or-later
#include "heif_photo.h"

#include "picture_file.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace picture::heif {

namespace {

void startLibrary()
{
    // Counted by the library; held for the whole run, as photos are read at any time.
    static std::once_flag once;
    // The first caller does the set-up while callers on other threads wait here until it has
    // finished; later calls pass straight through.
    std::call_once(once, [] { heif_init(nullptr); });
}

} // namespace

QString formatOf(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    // Capped before the narrowing to int, so a huge file cannot overflow it: 300 bytes give 300,
    // ten million give 4096. The brands stand at the very start of a file.
    const int length = int(std::min<qsizetype>(bytes.size(), 4096));
    // Asked first, so a file that lists both avif and heic brands is called AVIF. Comparing with 1
    // makes the library's negative error results count as no.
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
    // The library reports its own size limits under the memory code too; only the subcode tells an
    // oversized photo from memory running out.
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

// Has the signature QImage wants for its cleanup function; it runs when the last QImage sharing
// the pixels goes.
void releaseImage(void *image)
{
    heif_image_release(static_cast<heif_image *>(image));
}

} // namespace

bool recognised(const QByteArray &bytes)
{
    // With fewer than 12 bytes the major brand is incomplete and the library may answer "maybe",
    // which the test below would take as a yes.
    if (bytes.size() < 12)
        return false;
    // Anything but a plain no passes, so a HEIF file this machine cannot decode fails later as
    // Unsupported, not as NotHeif.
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
    // Returns a copy of photo as filled in so far, so a late failure still carries the format and,
    // once read, the size.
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
    // Owned before the error is looked at, so each return below releases it. Declared after the
    // context, it is also released before it.
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(primary);
    if (error.code != heif_error_Ok)
        return fail(failureOf(error));
    // The size once turned, which the cap is about: checked before a pixel is decoded.
    photo.size = QSize(heif_image_handle_get_width(primary), heif_image_handle_get_height(primary));
    if (photo.size.isEmpty())
        return fail(Failure::Corrupt);
    // Widened before multiplying: 50000 x 50000 is 2,500,000,000, more than an int holds. A photo
    // of exactly maxPixels passes.
    if (qint64(photo.size.width()) * photo.size.height() > maxPixels)
        return fail(Failure::TooLarge);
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
    // The loop below trusts these numbers. A row may be padded but never shorter than its pixels:
    // 100 pixels need a stride of at least 400.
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
            // The four bytes are read before they are overwritten. Red 200, green 100, blue 50
            // without alpha becomes 0xFFC86432.
            const QRgb pixel = alpha ? onBackdrop(qRgba(at[0], at[1], at[2], at[3]))
                                     : qRgb(at[0], at[1], at[2]);
            std::memcpy(at, &pixel, sizeof pixel);
        }
    }
    // QImage copies nothing here: it keeps pointing into decoded, which from now on lives as long
    // as the image does.
    photo.image =
        QImage(pixels, width, height, stride, QImage::Format_RGB32, releaseImage, decoded);
    // A null QImage took no ownership and will not call releaseImage, so decoded is released by
    // hand.
    if (photo.image.isNull()) {
        heif_image_release(decoded);
        return fail(Failure::NoMemory);
    }
    return photo;
}

QStringList endings()
{
    QStringList found;
    // One HEVC decoder serves both endings; with neither decoder present the list stays empty.
    if (heif_have_decoder_for_format(heif_compression_HEVC))
        found << QStringLiteral("heic") << QStringLiteral("heif");
    if (heif_have_decoder_for_format(heif_compression_AV1))
        found << QStringLiteral("avif");
    return found;
}

} // namespace picture::heif
