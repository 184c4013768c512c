// SPDX-License-Identifier: GPL-3.0-or-later
// The photo's way through the picture reader: what phones save, through libheif, and every
// photo's transparent parts laid on the backdrop. A library apart from the pictures for the
// frame, so that the game, which reads no photos, neither builds this nor needs libheif.
#include "photo_file.h"

#include "data_file.h"
#include "game_files.h"
#include "heif_photo.h"
#include "picture_checks.h"
#include "reasons.h"

#include <QImageReader>
#include <QRegularExpression>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

using reasons::tr;
using namespace picture::checks;

QString damaged()
{
    return tr("the photo is damaged (corrupt data)");
}

// The JPEG decoder goes on past damaged data, making up the rest, and says so only in warnings,
// which Qt logs. While a thread decodes a photo, the warnings that mean damage are counted here
// instead of logged, and those that mean memory ran out, which is no damage; every other message
// goes on to the handler there was before.
struct DecoderWarnings
{
    int damage = 0;
    int memory = 0;
};
thread_local DecoderWarnings *t_decoderWarnings = nullptr;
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
    if (t_decoderWarnings && context.category &&
        std::strcmp(context.category, "qt.gui.imageio.jpeg") == 0) {
        if (message.startsWith(QLatin1String("Insufficient memory")))
            ++t_decoderWarnings->memory;
        else if (meansDamage(message))
            ++t_decoderWarnings->damage;
        return;
    }
    if (const QtMessageHandler passOn = g_passOn.load())
        passOn(type, context, message);
}

// Counts what the decoders on this thread report while it lives.
class DamageWarnings
{
public:
    explicit DamageWarnings(DecoderWarnings *count)
    {
        static std::once_flag once;
        std::call_once(once, [] { g_passOn = qInstallMessageHandler(hearDecoders); });
        t_decoderWarnings = count;
    }
    ~DamageWarnings() { t_decoderWarnings = nullptr; }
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
    const picture::heif::Photo photo = picture::heif::decode(bytes, files::kLargestPicturePixels);
    switch (photo.failure) {
    case picture::heif::Failure::None:
        return photo.image;
    case picture::heif::Failure::NotHeif:
        *reason = tr("it is not a picture in a format the game can read");
        break;
    case picture::heif::Failure::Unsupported:
        *reason = unsupported(Kind::Photo, photo.format, picture::photoFormats());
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
        *reason = picture::notEnoughMemory();
        break;
    }
    return {};
}

} // namespace

QString picture::notEnoughMemory()
{
    return tr("not enough memory for this photo");
}

QRgb picture::onBackdrop(QRgb pixel)
{
    const int alpha = qAlpha(pixel);
    if (alpha == 255)
        return pixel;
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

QImage picture::decodePhoto(const QByteArray &bytes, QString *reason)
{
    if (heif::recognised(bytes))
        return decodeHeifPhoto(bytes, reason);
    BytesReader bytesReader(bytes);
    QImageReader &reader = bytesReader.reader();
    reader.setAutoTransform(true);
    if (!decodable(reader, bytes, reason, Kind::Photo, photoFormats()))
        return {};
    const QSize size = reader.size();
    DecoderWarnings heard;
    QImage photo;
    {
        const DamageWarnings warnings(&heard);
        photo = reader.read();
    }
    // A decoder short of memory gives up as on damage; a photo that was whole but for memory is
    // not called damaged. What the decoder needed at the least is tried again, to tell.
    if (photo.isNull() && (heard.memory > 0 || QImage(size, QImage::Format_RGB32).isNull())) {
        *reason = picture::notEnoughMemory();
        return {};
    }
    if (photo.isNull() || heard.damage > 0) {
        *reason = damaged();
        return {};
    }
    return laidOnBackdrop(std::move(photo));
}

QImage readPhoto(const QString &path, QString *reason)
{
    const std::optional<QByteArray> bytes = readDataFile(path, kLargestFileBytes, reason);
    if (!bytes)
        return {};
    return picture::decodePhoto(*bytes, reason);
}
