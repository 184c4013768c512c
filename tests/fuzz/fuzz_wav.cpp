// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds anything at all to the WAV decoder. Beyond not crashing: a refusal says why, and an
// accepted sound holds exactly the whole frames its data chunk declares, as read here on its own,
// and comes back the same through the writer. Then the punch's lightest and heaviest versions of
// it, as the sound thread makes them for a punch sound: 16-bit, of the sound's channels and
// rate, and under full scale.
#include "punch_weights.h"
#include "wav_file.h"

#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void violated(const char *what)
{
    std::fprintf(stderr, "violated: %s\n", what);
    std::abort();
}

// The body of the first data chunk, found by walking the chunks; an empty array if there is none.
QByteArray dataChunk(const QByteArray &bytes)
{
    for (qint64 at = 12; at + 8 <= bytes.size();) {
        const qint64 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        if (bytes.mid(at, 4) == "data")
            return bytes.mid(at + 8, size);
        at += 8 + size + (size & 1);
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString reason;
    const std::optional<wav::Sound> sound = wav::decode(bytes, &reason);
    if (!sound) {
        if (reason.isEmpty())
            violated("a sound refused without a reason");
        return 0;
    }
    const QByteArray declared = dataChunk(bytes);
    const qsizetype frameBytes = sound->frameBytes();
    if (frameBytes <= 0 || sound->frames() == 0)
        violated("a sound accepted without a frame");
    if (sound->samples.size() != sound->frames() * frameBytes)
        violated("a sound of part of a frame");
    if (sound->frames() != declared.size() / frameBytes ||
        sound->samples != declared.left(sound->samples.size()))
        violated("the samples differ from the data chunk's whole frames");
    QString again;
    const std::optional<wav::Sound> rewritten = wav::decode(wav::encode(*sound), &again);
    if (!rewritten || rewritten->format != sound->format ||
        rewritten->channels != sound->channels || rewritten->rate != sound->rate ||
        rewritten->samples != sound->samples)
        violated("the sound changes through the writer");
    if (!punchWeights::weighs(*sound))
        return 0;
    const auto ceiling = qint16(std::lround(punchWeights::kCeiling * 32767));
    for (const int band : {1, punchWeights::kBands}) {
        const wav::Sound version = punchWeights::weighted(*sound, band);
        if (version.format != wav::SampleFormat::Signed16 || version.channels != sound->channels ||
            version.rate != sound->rate || version.frames() == 0)
            violated("a version of another format, or empty");
        for (qsizetype at = 0; at + 1 < version.samples.size(); at += 2) {
            const qint16 sample = qFromLittleEndian<qint16>(version.samples.constData() + at);
            if (sample > ceiling || sample < -ceiling)
                violated("a version's sample above the ceiling");
        }
    }
    return 0;
}
