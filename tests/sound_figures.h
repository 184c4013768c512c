// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a sound measures, as the tests check it and bench/punch_weights prints it: its loudness,
// peak, spectral centroid and length. Decoded here on its own, apart from the game's code.

#include "wav_file.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace soundFigures {

struct Figures
{
    double seconds = 0;      // the whole sound
    double loudestRms = 0;   // over its loudest 100 ms, all channels; full scale 1
    double peak = 0;         // its loudest sample; full scale 1
    double centroidHz = 0;   // the spectral centroid of its channels mixed, weighted by power
    double halfPowerHz = 0;  // the frequency under which half that power lies
    double onsetSeconds = 0; // its first sample within 40 dB of its peak
    double heardSeconds = 0; // from there to its last such sample
};

// Each frame's samples, full scale 1, channel after channel.
inline std::vector<std::vector<double>> channelsOf(const wav::Sound &sound)
{
    std::vector<std::vector<double>> channels(std::size_t(sound.channels));
    const int bytes = wav::bytesPerSample(sound.format);
    const char *at = sound.samples.constData();
    for (qsizetype i = 0; i < sound.frames(); ++i) {
        for (auto &channel : channels) {
            double value = 0;
            switch (sound.format) {
            case wav::SampleFormat::Unsigned8:
                value = (quint8(*at) - 128) / 128.0;
                break;
            case wav::SampleFormat::Signed16:
                value = qFromLittleEndian<qint16>(at) / 32768.0;
                break;
            case wav::SampleFormat::Signed24: {
                int v = quint8(at[0]) | quint8(at[1]) << 8 | quint8(at[2]) << 16;
                if (v >= 1 << 23)
                    v -= 1 << 24;
                value = v / 8388608.0;
                break;
            }
            case wav::SampleFormat::Signed32:
                value = qFromLittleEndian<qint32>(at) / 2147483648.0;
                break;
            case wav::SampleFormat::Float32:
                value = qFromLittleEndian<float>(at);
                break;
            }
            channel.push_back(value);
            at += bytes;
        }
    }
    return channels;
}

// In place, for a size that is a power of two.
inline void fft(std::vector<std::complex<double>> &x)
{
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * M_PI / double(length));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> turn = 1;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = x[start + k];
                const std::complex<double> odd = x[start + k + length / 2] * turn;
                x[start + k] = even + odd;
                x[start + k + length / 2] = even - odd;
                turn *= step;
            }
        }
    }
}

inline Figures of(const wav::Sound &sound)
{
    const auto channels = channelsOf(sound);
    const std::size_t frames = channels.front().size();
    Figures figures;
    figures.seconds = double(frames) / sound.rate;

    std::vector<double> mixed(frames, 0.0);
    for (const auto &channel : channels) {
        for (std::size_t i = 0; i < frames; ++i) {
            mixed[i] += channel[i] / double(channels.size());
            figures.peak = std::max(figures.peak, std::abs(channel[i]));
        }
    }

    // The loudest 100 ms, by a window sliding a frame at a time.
    const std::size_t window = std::min(frames, std::size_t(0.1 * sound.rate));
    double sum = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        for (const auto &channel : channels)
            sum += channel[i] * channel[i];
        if (i >= window)
            for (const auto &channel : channels)
                sum -= channel[i - window] * channel[i - window];
        if (i + 1 >= window)
            figures.loudestRms =
                std::max(figures.loudestRms,
                         std::sqrt(std::max(0.0, sum) / double(window * channels.size())));
    }

    std::size_t size = 1;
    while (size < frames)
        size <<= 1;
    std::vector<std::complex<double>> spectrum(mixed.begin(), mixed.end());
    spectrum.resize(size);
    fft(spectrum);
    double weighted = 0, total = 0;
    for (std::size_t k = 1; k <= size / 2; ++k) {
        const double power = std::norm(spectrum[k]);
        weighted += power * double(k) * sound.rate / double(size);
        total += power;
    }
    figures.centroidHz = total > 0 ? weighted / total : 0;
    double below = 0;
    for (std::size_t k = 1; k <= size / 2 && below < total / 2; ++k) {
        below += std::norm(spectrum[k]);
        figures.halfPowerHz = double(k) * sound.rate / double(size);
    }

    std::size_t first = frames, last = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        for (const auto &channel : channels) {
            if (figures.peak > 0 && std::abs(channel[i]) >= 0.01 * figures.peak) {
                first = std::min(first, i);
                last = i;
            }
        }
    }
    if (first < frames) {
        figures.onsetSeconds = double(first) / sound.rate;
        figures.heardSeconds = double(last + 1 - first) / sound.rate;
    }
    return figures;
}

} // namespace soundFigures
