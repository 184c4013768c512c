// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The game's one reader and writer of RIFF WAVE files: linear PCM or float samples, as the
// sound server takes them, so a sound is never converted on its way to be played.
namespace wav {

enum class SampleFormat
{
    Unsigned8,
    Signed16,
    Signed24, // packed in three bytes
    Signed32,
    Float32
};

int bytesPerSample(SampleFormat format);

struct Sound
{
    SampleFormat format = SampleFormat::Signed16;
    int channels = 1;
    int rate = 44100;
    QByteArray samples; // interleaved, little-endian, exactly as in the file

    qsizetype frameBytes() const { return qsizetype(channels) * bytesPerSample(format); }
    qsizetype frames() const { return frameBytes() > 0 ? samples.size() / frameBytes() : 0; }
};

// The sound a file holds, or nothing after saying why in words a player can act on. The file
// may be anything at all: every size in it is checked against the bytes really there.
std::optional<Sound> decode(const QByteArray &fileBytes, QString *reason);

// A plain WAV file for the sound: a 16-byte format header, then its data.
QByteArray encode(const Sound &sound);

} // namespace wav
