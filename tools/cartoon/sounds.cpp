// SPDX-License-Identifier: GPL-3.0-or-later
#include "sounds.h"

#include "wav_file.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace sounds {
namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
// Trailing silence keeps a player's last buffer from cutting off the end of the sound.
constexpr double kTailSeconds = 0.25;
constexpr double kPeak = 0.89; // about -1 dBFS

using Samples = std::vector<double>;

Samples silence(double seconds)
{
    return Samples(static_cast<std::size_t>(seconds * kRate), 0.0);
}

void normalise(Samples &samples)
{
    double peak = 0;
    for (double s : samples)
        peak = std::max(peak, std::abs(s));
    if (peak > 0)
        for (double &s : samples)
            s *= kPeak / peak;
}

// Fades at both ends, so the sound starts and stops without a click.
void fadeEdges(Samples &samples, double fadeIn, double fadeOut)
{
    const auto ramp = [&samples](double seconds, auto sampleAt) {
        const auto n = std::min(samples.size() / 2, static_cast<std::size_t>(seconds * kRate));
        for (std::size_t i = 0; i < n; ++i)
            sampleAt(i) *= static_cast<double>(i) / static_cast<double>(n);
    };
    ramp(fadeIn, [&samples](std::size_t i) -> double & { return samples[i]; });
    ramp(fadeOut,
         [&samples](std::size_t i) -> double & { return samples[samples.size() - 1 - i]; });
}

QByteArray wavFile(Samples samples)
{
    normalise(samples);
    const Samples tail = silence(kTailSeconds);
    samples.insert(samples.end(), tail.begin(), tail.end());

    wav::Sound sound;
    sound.format = wav::SampleFormat::Signed16;
    sound.channels = 1;
    sound.rate = kRate;
    sound.samples.resize(static_cast<qsizetype>(samples.size() * sizeof(qint16)));
    char *out = sound.samples.data();
    for (double s : samples) {
        qToLittleEndian(static_cast<qint16>(std::lround(std::clamp(s, -1.0, 1.0) * 32767)), out);
        out += sizeof(qint16);
    }
    return wav::encode(sound);
}

} // namespace

QByteArray punch()
{
    constexpr double kSeconds = 0.30;
    Samples samples = silence(kSeconds);
    std::mt19937 random(1234); // fixed, so every build makes the same sound
    std::uniform_real_distribution<double> noise(-1.0, 1.0);

    double phase = 0;
    double body = 0; // low-passed noise: the dull weight of the blow
    double slap = 0; // high-passed noise: the crack of the glove on skin
    double lastNoise = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double pitch = 45 + 110 * std::exp(-t / 0.035); // the thump falls in pitch
        phase += 2 * kPi * pitch / kRate;
        const double thump = std::sin(phase) * std::exp(-t / 0.09);

        const double white = noise(random);
        body += 0.05 * (white - body);
        const double bodyNoise = body * 4 * std::exp(-t / 0.05);

        slap = white - lastNoise;
        lastNoise = white;
        const double crack = 0.35 * slap * std::exp(-t / 0.012);

        samples[i] = thump + bodyNoise + crack;
    }
    fadeEdges(samples, 0.002, 0.06);
    return wavFile(std::move(samples));
}

QByteArray healing()
{
    constexpr double kSeconds = 0.66;
    constexpr double kNoteGap = 0.12;
    // C6, E6, G6, C7: a major arpeggio upwards.
    constexpr double kNotes[] = {1046.50, 1318.51, 1567.98, 2093.00};
    Samples samples = silence(kSeconds);
    for (std::size_t n = 0; n < std::size(kNotes); ++n) {
        const double start = kNoteGap * static_cast<double>(n);
        for (std::size_t i = static_cast<std::size_t>(start * kRate); i < samples.size(); ++i) {
            const double t = static_cast<double>(i) / kRate - start;
            const double envelope = std::min(1.0, t / 0.004) * std::exp(-t / 0.13);
            // A bell: the fundamental with a quieter octave and a faint inharmonic partial.
            const double f = kNotes[n];
            const double bell = std::sin(2 * kPi * f * t) + 0.3 * std::sin(2 * kPi * 2 * f * t) +
                                0.08 * std::sin(2 * kPi * 2.76 * f * t) * std::exp(-t / 0.05);
            samples[i] += 0.5 * envelope * bell;
        }
    }
    fadeEdges(samples, 0.004, 0.12);
    return wavFile(std::move(samples));
}

} // namespace sounds
