// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game_files.h"
#include "wav_file.h"

// How hard a punch sounds. From the one punch sound a target brings, whatever its format, a
// version for each pain band: band 1 a slap, lighter, shorter and higher; the last band a
// knockout, heavier, longer and deeper; the middle band the file as it is; the bands between in
// proportion. Plain arithmetic on the decoded samples, which the sound thread does the first
// time a band is played.
namespace punchWeights {

// One pain band for each picture of a band in the table of the game's files.
inline constexpr int kBands = int(files::kBandPictures.size());

// No version's sample goes above this, -1 dBFS, the peak of the game's own sounds: never full
// scale, however loud the file or the band.
inline constexpr double kCeiling = 0.891;

// A sound of more samples than this, 5 s of 48 kHz stereo, is a song or a speech rather than a
// blow: it gets no versions, and every band plays it as its file holds it. So no version takes
// more than about 10 ms to make, nor the five more than about 5 MB.
inline constexpr long long kMostSamples = 5 * 48000 * 2;

// What one band does to the sound, in the order it is done.
struct Weight
{
    double semitones;    // played faster and higher above 0, as a tape; slower and deeper below
    double lowShelfDb;   // the body of the blow, the lows under 200 Hz, raised or cut
    double gainDb;       // the level into the limiter, which holds the peaks at kCeiling
    double decaySeconds; // a fade after the loudest sample, with this time constant; 0 for none
};

// The band's weight: the middle band leaves the sound as it is, the others go by the band's
// distance from it.
Weight weightOf(int band);

// Whether the sound gets versions at all: a sound of at most kMostSamples, all channels counted.
bool weighs(const wav::Sound &sound);

// The sound as a blow of the band, 1 to kBands: 16-bit samples at the sound's own rate and
// channels, starting at the sound's own first sample.
wav::Sound weighted(const wav::Sound &sound, int band);

} // namespace punchWeights
