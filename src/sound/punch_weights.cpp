// SPDX-License-Identifier: GPL-3.0-or-later
#include "punch_weights.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace punchWeights {
namespace {

using Channel = std::vector<float>;
using Channels = std::vector<Channel>; // one per channel of the sound, each as long

constexpr double kPi = 3.14159265358979323846;
// The body of a blow, its thump, lies under this: the corner of the low shelf.
constexpr double kShelfHz = 200;
// The sound starts where a sample first comes within 40 dB of its loudest one: what comes
// before is kept as it is, so that no band delays the blow.
constexpr double kOnsetLevel = 0.01;
// The limiter sees this far ahead of each sample and turns its gain down over as long, so that a
// peak is met without a click.
constexpr double kLimiterAttackSeconds = 0.002;
// It lets the gain back up this slowly: a driven blow's tail stays loud, which gives it weight.
constexpr double kLimiterReleaseSeconds = 0.06;
// Each version ends with a fade this long, so that a file cut off loud ends without a click.
constexpr double kEndFadeSeconds = 0.002;

double fromDecibels(double decibels)
{
    return std::pow(10.0, decibels / 20);
}

// One sample as a number where full scale is 1. A float sample beyond full scale is played at
// full scale, as the sound server would, and one that is no number at all as silence.
float sampleAt(wav::SampleFormat format, const char *at)
{
    switch (format) {
    case wav::SampleFormat::Unsigned8:
        return float(int(quint8(*at)) - 128) / 128.0f;
    case wav::SampleFormat::Signed16:
        return float(qFromLittleEndian<qint16>(at)) / 32768.0f;
    case wav::SampleFormat::Signed24: {
        // The three bytes at the top of 32 bits, so that the sign comes with them.
        const auto top = quint32(quint8(at[0])) << 8 | quint32(quint8(at[1])) << 16 |
                         quint32(quint8(at[2])) << 24;
        return float(double(qint32(top)) / 2147483648.0);
    }
    case wav::SampleFormat::Signed32:
        return float(double(qFromLittleEndian<qint32>(at)) / 2147483648.0);
    case wav::SampleFormat::Float32: {
        const float value = qFromLittleEndian<float>(at);
        return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    }
    }
    return 0;
}

Channels decoded(const wav::Sound &sound)
{
    const auto frames = std::size_t(sound.frames());
    Channels channels(std::size_t(sound.channels), Channel(frames));
    const int bytes = wav::bytesPerSample(sound.format);
    const char *in = sound.samples.constData();
    for (std::size_t i = 0; i < frames; ++i) {
        for (Channel &channel : channels) {
            channel[i] = sampleAt(sound.format, in);
            in += bytes;
        }
    }
    return channels;
}

// The loudest sample of each frame, over all channels.
std::vector<float> framePeaks(const Channels &channels)
{
    std::vector<float> peaks(channels.front().size(), 0.0f);
    for (const Channel &channel : channels)
        for (std::size_t i = 0; i < channel.size(); ++i)
            peaks[i] = std::max(peaks[i], std::abs(channel[i]));
    return peaks;
}

std::size_t onsetOf(const Channels &channels)
{
    const std::vector<float> peaks = framePeaks(channels);
    const float loudest = *std::max_element(peaks.begin(), peaks.end());
    const auto first = std::find_if(peaks.begin(), peaks.end(), [loudest](float peak) {
        return peak > 0 && peak >= kOnsetLevel * loudest;
    });
    return first == peaks.end() ? 0 : std::size_t(first - peaks.begin());
}

// Plays the channel faster by speed, or slower below 1, as a tape does: higher and shorter, or
// deeper and longer. The samples before the onset keep their pace. Between two samples it reads
// the Catmull-Rom curve through the four round them.
Channel varispeed(const Channel &in, std::size_t onset, double speed)
{
    const auto at = [&in](long long i) {
        return i >= 0 && i < (long long)in.size() ? double(in[std::size_t(i)]) : 0.0;
    };
    const auto stretched = std::size_t(std::ceil(double(in.size() - onset) / speed));
    Channel out(onset + stretched);
    std::copy(in.begin(), in.begin() + long(onset), out.begin());
    for (std::size_t k = 0; k < stretched; ++k) {
        const double position = double(onset) + double(k) * speed;
        const auto i = (long long)position;
        const double t = position - double(i);
        const double p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // The cubic through p1 at t = 0 and p2 at t = 1, with the slopes p0 and p3 give them.
        const double c1 = 0.5 * (p2 - p0);
        const double c2 = p0 - 2.5 * p1 + 2 * p2 - 0.5 * p3;
        const double c3 = 0.5 * (p3 - p0) + 1.5 * (p1 - p2);
        out[onset + k] = float(((c3 * t + c2) * t + c1) * t + p1);
    }
    return out;
}

// Raises (or cuts, below 0 dB) everything under kShelfHz by the decibels given and leaves the
// highs as they are: the low shelf of the Audio EQ Cookbook, with a slope of 1.
void lowShelf(Channel &channel, int rate, double decibels)
{
    const double a = std::pow(10.0, decibels / 40);
    const double w0 = 2 * kPi * std::min(kShelfHz, 0.25 * rate) / rate;
    const double cosine = std::cos(w0);
    const double rootTwoAAlpha = std::sin(w0) * std::sqrt(a); // 2 sqrt(A) alpha, for S = 1
    const double a0 = (a + 1) + (a - 1) * cosine + rootTwoAAlpha;
    const double b0 = a * ((a + 1) - (a - 1) * cosine + rootTwoAAlpha) / a0;
    const double b1 = 2 * a * ((a - 1) - (a + 1) * cosine) / a0;
    const double b2 = a * ((a + 1) - (a - 1) * cosine - rootTwoAAlpha) / a0;
    const double a1 = -2 * ((a - 1) + (a + 1) * cosine) / a0;
    const double a2 = ((a + 1) + (a - 1) * cosine - rootTwoAAlpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float &sample : channel) {
        const double x = sample;
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        sample = float(y);
    }
}

// A faster fade after the loudest frame: a light blow dies away sooner.
void shortenDecay(Channels &channels, int rate, double decaySeconds)
{
    const std::vector<float> peaks = framePeaks(channels);
    const auto loudest = std::size_t(std::max_element(peaks.begin(), peaks.end()) - peaks.begin());
    const double perFrame = std::exp(-1.0 / (decaySeconds * rate));
    for (Channel &channel : channels) {
        double fade = 1;
        for (std::size_t i = loudest + 1; i < channel.size(); ++i) {
            fade *= perFrame;
            channel[i] = float(channel[i] * fade);
        }
    }
}

// Holds every sample under kCeiling, all channels by one gain. It works on the whole sound at
// once, so it looks ahead without delaying anything: each frame's gain is the average, over the
// attack window behind it, of the least gain needed anywhere in the window ahead of each of
// those frames, which is never more than the frame itself needs and turns down smoothly before
// a peak. Then the gain comes back up no faster than the release lets it.
void limit(Channels &channels, int rate)
{
    const std::vector<float> peaks = framePeaks(channels);
    const std::size_t frames = peaks.size();
    const auto window = std::max<std::size_t>(1, std::size_t(kLimiterAttackSeconds * rate));
    const auto needed = [&peaks](std::size_t i) {
        return peaks[i] > kCeiling ? kCeiling / double(peaks[i]) : 1.0;
    };

    // The least gain needed over each frame and the window - 1 frames after it.
    std::vector<double> ahead(frames);
    std::deque<std::size_t> least; // frames whose needed gain only rises from front to back
    for (std::size_t i = frames; i-- > 0;) {
        while (!least.empty() && needed(least.back()) >= needed(i))
            least.pop_back();
        least.push_back(i);
        if (least.front() >= i + window)
            least.pop_front();
        ahead[i] = needed(least.front());
    }

    const double rise = 1 - std::exp(-1.0 / (kLimiterReleaseSeconds * rate));
    double sum = 0;
    double gain = 1;
    for (std::size_t i = 0; i < frames; ++i) {
        sum += ahead[i];
        if (i >= window)
            sum -= ahead[i - window];
        const double smooth = std::min(ahead[i], sum / double(std::min(i + 1, window)));
        gain = std::min(smooth, gain + (1 - gain) * rise);
        for (Channel &channel : channels)
            channel[i] = float(std::clamp(channel[i] * gain, -kCeiling, kCeiling));
    }
}

void fadeEnd(Channels &channels, int rate)
{
    for (Channel &channel : channels) {
        const std::size_t n = std::min(channel.size(), std::size_t(kEndFadeSeconds * rate) + 1);
        for (std::size_t k = 0; k < n; ++k)
            channel[channel.size() - 1 - k] *= float(k) / float(n);
    }
}

wav::Sound encoded(const Channels &channels, int rate)
{
    wav::Sound sound;
    sound.format = wav::SampleFormat::Signed16;
    sound.channels = int(channels.size());
    sound.rate = rate;
    const std::size_t frames = channels.front().size();
    sound.samples.resize(qsizetype(frames * channels.size() * 2));
    char *out = sound.samples.data();
    for (std::size_t i = 0; i < frames; ++i) {
        for (const Channel &channel : channels) {
            qToLittleEndian(qint16(std::lround(channel[i] * 32767.0)), out);
            out += 2;
        }
    }
    return sound;
}

} // namespace

Weight weightOf(int band)
{
    // From -1 for the lightest band through 0 for the middle one to 1 for the heaviest.
    const double heavier = kBands > 1 ? 2.0 * (band - 1) / (kBands - 1) - 1 : 0;
    Weight weight;
    // A third of an octave either way at the ends: a light blow rings higher and dies sooner, a
    // heavy one lower and longer, and a tape's speed does both at once.
    weight.semitones = -4 * heavier;
    // The lows carry the weight: cut for a slap, whose crack then stands out, raised for a
    // knockout.
    weight.lowShelfDb = heavier < 0 ? 4 * heavier : 6 * heavier;
    // A slap a little quieter; a knockout driven into the limiter, which holds its peaks at the
    // ceiling and, letting go slowly, its body up: louder without going higher.
    weight.gainDb = heavier < 0 ? 2 * heavier : 4 * heavier;
    // A slap's ring cut short: 60 ms at band 1, 120 ms at band 2, not at all from the middle on.
    weight.decaySeconds = heavier < 0 ? 0.06 / -heavier : 0;
    return weight;
}

bool weighs(const wav::Sound &sound)
{
    const long long samples = (long long)sound.frames() * sound.channels;
    return samples > 0 && samples <= kMostSamples;
}

wav::Sound weighted(const wav::Sound &sound, int band)
{
    const Weight weight = weightOf(band);
    Channels channels = decoded(sound);
    const std::size_t onset = onsetOf(channels);
    const double speed = std::pow(2.0, weight.semitones / 12);
    const double gain = fromDecibels(weight.gainDb);
    for (Channel &channel : channels) {
        channel = varispeed(channel, onset, speed);
        lowShelf(channel, sound.rate, weight.lowShelfDb);
        for (float &sample : channel)
            sample = float(sample * gain);
    }
    if (weight.decaySeconds > 0)
        shortenDecay(channels, sound.rate, weight.decaySeconds);
    fadeEnd(channels, sound.rate);
    limit(channels, sound.rate);
    return encoded(channels, sound.rate);
}

} // namespace punchWeights
