// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

// The half of a sound player that needs the sound system. It is built as a module of its own,
// loaded on the sound thread by the first "open", so that the game's window never waits for
// the sound libraries to load.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // Silences the voice now playing, so that the next play starts from the first sample.
    virtual void rewind() = 0;
    virtual void play() = 0;
};

// Why the sound cannot be played. It may come after the output was opened, and more than once.
using SoundFailure = std::function<void(const QString &reason)>;

// The module's one entry point.
inline constexpr char kOpenSoundOutputSymbol[] = "pugnaroOpenSoundOutput";

// An output for a WAV file already checked as playable, given by its absolute path, for use on
// the calling thread only; or nullptr, after telling failed why.
extern "C" SoundOutput *pugnaroOpenSoundOutput(const QString &path, const SoundFailure &failed);
using OpenSoundOutput = decltype(&pugnaroOpenSoundOutput);
