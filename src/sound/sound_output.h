// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// The half of a sound player that needs the sound system. It is built as a module of its own,
// loaded on the sound thread by the first open(), so that the game's window never waits for
// the sound libraries to load. Only plain types cross into it.

// Samples ready to play, interleaved and little-endian. The caller keeps every byte alive for as
// long as the output lives.
struct SoundSamples
{
    enum Format
    {
        Unsigned8,
        Signed16,
        Signed24, // packed in three bytes
        Signed32,
        Float32
    };
    Format format;
    int channels;
    int rate;
    const void *samples;
    std::size_t bytes; // whole frames
};

// One sound to open: its file's own samples, which the output checks the server can take, and
// the names the server shows.
struct SoundSource
{
    const char *application; // as the sound server shows it
    const char *name;
    SoundSamples sound;
};

// Told why the sound cannot be played. It may come from any thread, after the output was
// opened; never once the output is deleted.
class SoundListener
{
public:
    // The sound can never be played, whatever the server: told once, and the output plays
    // nothing more.
    virtual void failed(const char *reason) = 0;
    // The sound server is not there, went away or refuses the sound: the output stays silent
    // until a later play finds it again. Told once for each such silence, however many plays
    // and tries it lasts.
    virtual void lost(const char *reason) = 0;

protected:
    ~SoundListener() = default;
};

// Used from one thread only, the one that opened it. Nothing in it waits on the sound server.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // Silences the sound now playing, so that the next play() starts from the first sample.
    virtual void rewind() = 0;
    // Plays the whole of the samples given, the source's own or any others of the same channels
    // and rate, unless a sound plays already. Once the server went away, or was not there at the
    // start, it connects again first, at most once every kReconnectSeconds.
    virtual void play(const SoundSamples &samples) = 0;
};

// How long the output waits after one try to reach the sound server before the next.
inline constexpr int kReconnectSeconds = 3;

// The module's one entry point: an output, or nullptr after telling the listener why it can never
// play (failed()). An output whose server is not there yet is still made, silent until found.
extern "C" SoundOutput *pugnaroOpenSoundOutput(const SoundSource *source, SoundListener *listener);
using OpenSoundOutput = decltype(&pugnaroOpenSoundOutput);
inline constexpr char kOpenSoundOutputSymbol[] = "pugnaroOpenSoundOutput";
