// SPDX-License-Identifier: GPL-3.0-or-later
#include "wav_file.h"

#include "reasons.h"

#include <QtEndian>

namespace wav {
namespace {

constexpr quint16 kPcm = 1;
constexpr quint16 kFloat = 3;
constexpr quint16 kExtensible = 0xFFFE;
// What follows the format code in an extensible header's sub-format GUID.
constexpr char kGuidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
// Taken from the array, less the literal's closing zero: the bytes hold zeros themselves, so a
// string length would stop at once.
constexpr qsizetype kGuidTailBytes = sizeof(kGuidTail) - 1;
// The sound server's own limit.
constexpr quint32 kHighestRate = 384000;

using reasons::tr;

// Checks no bounds: the caller makes sure that both bytes exist. The offset need not be aligned.
quint16 u16(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Picks the format by code and container width together: 32 bits mean Float32 under kFloat but
// Signed32 under kPcm. A kExtensible code that readFormat could not resolve ends here as nothing.
std::optional<SampleFormat> sampleFormat(quint16 encoding, quint16 bits)
{
    if (encoding == kFloat)
        return bits == 32 ? std::optional(SampleFormat::Float32) : std::nullopt;
    if (encoding != kPcm)
        return std::nullopt;
    switch (bits) {
    case 8:
        return SampleFormat::Unsigned8;
    case 16:
        return SampleFormat::Signed16;
    case 24:
        return SampleFormat::Signed24;
    case 32:
        return SampleFormat::Signed32;
    default:
        return std::nullopt;
    }
}

// The format header's sound description, or nothing after saying why.
std::optional<Sound> readFormat(const QByteArray &bytes, qint64 body, qint64 size, QString *reason)
{
    const QString cutShort = tr("its format header is cut short");
    // Both checks are needed: the chunk may state fewer than 16 bytes, or state enough in a file
    // that ends sooner. They cover every read up to body + 15.
    if (size < 16 || body + 16 > bytes.size()) {
        *reason = cutShort;
        return std::nullopt;
    }
    quint16 encoding = u16(bytes, body);
    const quint16 channels = u16(bytes, body + 2);
    const quint32 rate = u32(bytes, body + 4);
    const quint16 blockAlign = u16(bytes, body + 12);
    const quint16 bits = u16(bytes, body + 14);
    if (encoding == kExtensible) {
        // The extensible fields end at body + 40, where the 14 bytes of the GUID's tail end too.
        if (size < 40 || body + 40 > bytes.size()) {
            *reason = cutShort;
            return std::nullopt;
        }
        // Valid bits fewer than the container's sit at its top, so the container's format
        // plays them as they are.
        const quint16 validBits = u16(bytes, body + 18);
        const quint16 subFormat = u16(bytes, body + 24);
        const bool knownGuid = bytes.mid(body + 26, kGuidTailBytes) ==
                               QByteArray::fromRawData(kGuidTail, kGuidTailBytes);
        // Otherwise the code stays kExtensible, which sampleFormat refuses, and the message names
        // that code.
        if (knownGuid && validBits <= bits)
            encoding = subFormat;
    }
    const std::optional<SampleFormat> format = sampleFormat(encoding, bits);
    if (!format) {
        *reason = tr("its encoding is not supported (format %1, %2 bits)").arg(encoding).arg(bits);
        return std::nullopt;
    }
    if (channels != 1 && channels != 2) {
        *reason = tr("it has %1 sound channels; only mono or stereo can be played").arg(channels);
        return std::nullopt;
    }
    if (rate == 0 || rate > kHighestRate) {
        *reason = tr("its sample rate of %1 Hz cannot be played").arg(rate);
        return std::nullopt;
    }
    Sound sound;
    sound.format = *format;
    sound.channels = channels;
    sound.rate = int(rate);
    // Samples must be packed without gaps, as frameBytes() assumes: 24-bit stereo has to state 2 *
    // 3 = 6, and samples padded to four bytes, stating 8, are refused.
    if (blockAlign != sound.frameBytes()) {
        *reason = tr("its format header does not add up (%1 bytes a frame, not %2)")
                      .arg(blockAlign)
                      .arg(sound.frameBytes());
        return std::nullopt;
    }
    return sound;
}

} // namespace

int bytesPerSample(SampleFormat format)
{
    switch (format) {
    case SampleFormat::Unsigned8:
        return 1;
    case SampleFormat::Signed16:
        return 2;
    case SampleFormat::Signed24:
        return 3;
    case SampleFormat::Signed32:
    case SampleFormat::Float32:
        return 4;
    }
    // Reached only by a value outside the enum; Sound::frames() then gives 0 instead of dividing
    // by zero.
    return 0;
}

// Walks the chunks from byte 12 and stops at the first data chunk, which needs an accepted format
// header before it. The size in the RIFF header is not consulted.
std::optional<Sound> decode(const QByteArray &bytes, QString *reason)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        *reason = tr("it is not a WAV file");
        return std::nullopt;
    }
    // Sizes are 32-bit and untrusted; in 64 bits no sum of them can overflow.
    std::optional<Sound> sound;
    for (qint64 at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 size = u32(bytes, at + 4);
        const qint64 body = at + 8;
        // A further format header falls through and is skipped like an unknown chunk, so the first
        // one holds.
        if (id == "fmt " && !sound) {
            sound = readFormat(bytes, body, size, reason);
            if (!sound)
                return std::nullopt;
        } else if (id == "data") {
            if (!sound) {
                *reason = tr("its sound data comes before its format header");
                return std::nullopt;
            }
            if (body + size > bytes.size()) {
                *reason = tr("its sound data is cut short");
                return std::nullopt;
            }
            // Drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 a frame, keep 8. The
            // divisor is not zero, since readFormat accepts only known formats with one or two
            // channels.
            const qint64 whole = size - size % sound->frameBytes();
            if (whole == 0) {
                *reason = tr("it holds no sound");
                return std::nullopt;
            }
            sound->samples = bytes.mid(body, whole);
            return sound;
        }
        // Chunks start at even offsets, so an odd size has a pad byte after it that the size
        // leaves out: size 5 moves on by 6. Each round advances by at least the 8 header bytes, so
        // the loop ends.
        at = body + size + (size & 1);
    }
    *reason = sound ? tr("it holds no sound") : tr("it has no format header");
    return std::nullopt;
}

QByteArray encode(const Sound &sound)
{
    const auto dataBytes = quint32(sound.samples.size());
    const quint32 pad = dataBytes & 1;
    QByteArray bytes;
    bytes.reserve(44 + sound.samples.size() + pad);
    const auto put16 = [&bytes](quint16 value) {
        char raw[2];
        qToLittleEndian(value, raw);
        bytes.append(raw, 2);
    };
    const auto put32 = [&bytes](quint32 value) {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes.append(raw, 4);
    };
    const auto frameBytes = quint16(sound.frameBytes());
    bytes.append("RIFF");
    // Everything after these first 8 bytes: 4 for WAVE, 24 for the format chunk, 8 for the data
    // chunk's header, then samples and pad. Five sample bytes give 36 + 5 + 1 = 42 in a file of
    // 50.
    put32(36 + dataBytes + pad);
    bytes.append("WAVEfmt ");
    put32(16);
    // The integer formats share one code; the bits written below tell them apart when decode reads
    // the file back.
    put16(sound.format == SampleFormat::Float32 ? kFloat : kPcm);
    put16(quint16(sound.channels));
    put32(quint32(sound.rate));
    put32(quint32(sound.rate) * frameBytes);
    put16(frameBytes);
    put16(quint16(8 * bytesPerSample(sound.format)));
    bytes.append("data");
    // Leaves out the pad byte, so decode does not take it for sound.
    put32(dataBytes);
    bytes.append(sound.samples);
    if (pad)
        bytes.append('\0');
    return bytes;
}

} // namespace wav
