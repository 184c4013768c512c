// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>

// One of the game's sounds, driven with three commands as the game has always driven its sound
// players: open() once, then rewind() and play() each time it sounds. Each call returns at once;
// the sound plays on in the background. After open(), rewind() then play() always plays the
// sound from its first sample, whether or not it is still playing.
class SoundEffect
{
public:
    virtual ~SoundEffect() = default;

    virtual void open() = 0;
    virtual void rewind() = 0;
    // The sound as its file holds it.
    virtual void play() = 0;
    // The sound as a blow of the pain band, from 1, a slap (lighter, shorter, higher), to the
    // last band, a knockout (heavier, longer, deeper). A band outside them plays as play() does.
    virtual void play(int band) = 0;
};

// Makes the effect for a sound file, given by its absolute path.
using SoundFactory = std::function<std::unique_ptr<SoundEffect>(const QString &file)>;

// For a window shown without sound, by a tool that measures or probes it.
class SilentSound final : public SoundEffect
{
public:
    void open() override {}
    void rewind() override {}
    void play() override {}
    void play(int) override {}
};

inline std::unique_ptr<SoundEffect> silentSound(const QString &)
{
    return std::make_unique<SilentSound>();
}
