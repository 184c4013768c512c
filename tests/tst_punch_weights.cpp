// SPDX-License-Identifier: GPL-3.0-or-later
// The punch's versions for each pain band, from the game's own sound and from test sounds in
// every format the game reads: a slap at band 1 up to a knockout at the last band, never at full
// scale, never late.
#include "game_files.h"
#include "punch_weights.h"
#include "sound_figures.h"
#include "wav_file.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using wav::SampleFormat;

namespace {

// A blow as a test makes it: 10 ms of silence, then a thump falling from 150 to 50 Hz over a
// noise crack, peaking near full scale as the game's own does, half a second in all. The right
// channel's crack differs from the left's.
std::vector<std::vector<double>> testBlow(int channels, int rate)
{
    const auto frames = std::size_t(0.5 * rate);
    std::vector<std::vector<double>> blow(static_cast<std::size_t>(channels),
                                          std::vector<double>(frames));
    for (int channel = 0; channel < channels; ++channel) {
        std::mt19937 random(7 + channel);
        std::uniform_real_distribution<double> noise(-1.0, 1.0);
        double phase = 0;
        for (std::size_t i = std::size_t(0.01 * rate); i < frames; ++i) {
            const double t = double(i) / rate - 0.01;
            phase += 2 * M_PI * (50 + 100 * std::exp(-t / 0.03)) / rate;
            const double thump = std::sin(phase) * std::exp(-t / 0.08);
            const double crack = 0.4 * noise(random) * std::exp(-t / 0.01);
            blow[std::size_t(channel)][i] = 0.75 * (thump + crack);
        }
    }
    return blow;
}

// The samples in the format, any value beyond full scale clipped as a file can only hold it
// (a float file holds it as it is).
wav::Sound encoded(const std::vector<std::vector<double>> &channels, SampleFormat format, int rate)
{
    wav::Sound sound;
    sound.format = format;
    sound.channels = int(channels.size());
    sound.rate = rate;
    const std::size_t frames = channels.front().size();
    sound.samples.resize(qsizetype(frames) * sound.frameBytes());
    char *out = sound.samples.data();
    for (std::size_t i = 0; i < frames; ++i) {
        for (const auto &channel : channels) {
            const double value = channel[i];
            const double clipped = std::clamp(value, -1.0, 1.0);
            switch (format) {
            case SampleFormat::Unsigned8:
                *out = char(quint8(std::lround(128 + 127 * clipped)));
                break;
            case SampleFormat::Signed16:
                qToLittleEndian(qint16(std::lround(32767 * clipped)), out);
                break;
            case SampleFormat::Signed24: {
                const auto v = qint32(std::lround(8388607 * clipped));
                out[0] = char(v & 0xFF);
                out[1] = char((v >> 8) & 0xFF);
                out[2] = char((v >> 16) & 0xFF);
                break;
            }
            case SampleFormat::Signed32:
                qToLittleEndian(qint32(std::lround(2147483647.0 * clipped)), out);
                break;
            case SampleFormat::Float32:
                qToLittleEndian(float(value), out);
                break;
            }
            out += wav::bytesPerSample(format);
        }
    }
    return sound;
}

wav::Sound gameSound()
{
    QFile file(QString::fromLatin1(files::kPunchSound));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString reason;
    return wav::decode(file.readAll(), &reason).value_or(wav::Sound());
}

QByteArray said(const char *what, int band, double value, double against)
{
    return QByteArray(what) + " at band " + QByteArray::number(band) + ": " +
           QByteArray::number(value) + " against " + QByteArray::number(against);
}

// The loudest of the version's samples as they are stored, out of 32767.
int loudestSample(const wav::Sound &version)
{
    int loudest = 0;
    for (qsizetype at = 0; at + 1 < version.samples.size(); at += 2)
        loudest =
            std::max(loudest, std::abs(int(qFromLittleEndian<qint16>(version.samples.data() + at))));
    return loudest;
}

// The most samples of one channel in a row at the ceiling: a limiter that works meets a peak
// there only for a moment, where cutting samples off there would hold them flat.
int longestRunAtCeiling(const wav::Sound &version)
{
    const auto ceiling = int(std::lround(punchWeights::kCeiling * 32767));
    int longest = 0;
    for (int channel = 0; channel < version.channels; ++channel) {
        int run = 0;
        for (qsizetype frame = 0; frame < version.frames(); ++frame) {
            const char *at = version.samples.data() + (frame * version.channels + channel) * 2;
            run = std::abs(int(qFromLittleEndian<qint16>(at))) >= ceiling - 1 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

} // namespace

Q_DECLARE_METATYPE(wav::Sound)

class TestPunchWeights : public QObject
{
    Q_OBJECT

private slots:
    void heavierBandsSoundHeavier_data();
    void heavierBandsSoundHeavier();
    void pitchFollowsTheBand();
    void loudFloatStaysUnderFullScale();
    void longSoundsPlayAsTheyAre();
};

void TestPunchWeights::heavierBandsSoundHeavier_data()
{
    QTest::addColumn<wav::Sound>("sound");

    QTest::newRow("the game's own punch") << gameSound();
    QTest::newRow("8-bit mono, 8 kHz")
        << encoded(testBlow(1, 8000), SampleFormat::Unsigned8, 8000);
    QTest::newRow("16-bit stereo, 22050 Hz")
        << encoded(testBlow(2, 22050), SampleFormat::Signed16, 22050);
    QTest::newRow("24-bit mono, 96 kHz")
        << encoded(testBlow(1, 96000), SampleFormat::Signed24, 96000);
    QTest::newRow("32-bit integer mono, 44.1 kHz")
        << encoded(testBlow(1, 44100), SampleFormat::Signed32, 44100);
    QTest::newRow("32-bit float stereo, 48 kHz")
        << encoded(testBlow(2, 48000), SampleFormat::Float32, 48000);
}

// From band 1 to the last, each version is louder, deeper and longer than the one before; the
// last at least half as loud again as the first, its centroid at most 0.8 of the first's. None
// reaches full scale or starts later than the file, the middle band is as long as the file and
// the five together stay near five times the sound in 16 bits.
void TestPunchWeights::heavierBandsSoundHeavier()
{
    QFETCH(wav::Sound, sound);
    QVERIFY2(sound.frames() > 0, "the sound cannot be read");
    QVERIFY(punchWeights::weighs(sound));
    const soundFigures::Figures own = soundFigures::of(sound);

    constexpr int kBands = punchWeights::kBands;
    std::vector<soundFigures::Figures> figures(kBands + 1);
    std::vector<qsizetype> frames(kBands + 1);
    qsizetype bytes = 0;
    for (int band = 1; band <= kBands; ++band) {
        const wav::Sound version = punchWeights::weighted(sound, band);
        QCOMPARE(version.format, SampleFormat::Signed16);
        QCOMPARE(version.channels, sound.channels);
        QCOMPARE(version.rate, sound.rate);
        figures[band] = soundFigures::of(version);
        frames[band] = version.frames();
        bytes += version.samples.size();
        QVERIFY2(loudestSample(version) <= std::lround(punchWeights::kCeiling * 32767),
                 said("loudest sample", band, loudestSample(version), 32767));
        QVERIFY2(longestRunAtCeiling(version) <= 2,
                 said("samples in a row at the ceiling", band, longestRunAtCeiling(version), 2));
        QVERIFY2(figures[band].onsetSeconds <= own.onsetSeconds + 0.001,
                 said("onset", band, figures[band].onsetSeconds, own.onsetSeconds));
    }
    for (int band = 2; band <= kBands; ++band) {
        const soundFigures::Figures &lighter = figures[band - 1];
        const soundFigures::Figures &heavier = figures[band];
        QVERIFY2(heavier.loudestRms > lighter.loudestRms,
                 said("RMS", band, heavier.loudestRms, lighter.loudestRms));
        QVERIFY2(heavier.centroidHz < lighter.centroidHz,
                 said("centroid", band, heavier.centroidHz, lighter.centroidHz));
        QVERIFY2(heavier.heardSeconds > lighter.heardSeconds,
                 said("length heard", band, heavier.heardSeconds, lighter.heardSeconds));
    }
    QVERIFY2(figures[kBands].loudestRms >= 1.5 * figures[1].loudestRms,
             said("RMS", kBands, figures[kBands].loudestRms, figures[1].loudestRms));
    QVERIFY2(figures[kBands].centroidHz <= 0.8 * figures[1].centroidHz,
             said("centroid", kBands, figures[kBands].centroidHz, figures[1].centroidHz));

    // The middle band's version lasts as long as the file; the slap no less than 3/4 of it, the
    // knockout no more than 1.3 times it, and the slap dies away in at most half the file's time.
    QCOMPARE(frames[(kBands + 1) / 2], sound.frames());
    QVERIFY2(frames[1] >= 0.75 * double(sound.frames()), said("frames", 1, frames[1], 0));
    QVERIFY2(frames[kBands] <= 1.3 * double(sound.frames()), said("frames", kBands, 0, 0));
    QVERIFY2(figures[1].heardSeconds <= 0.5 * own.heardSeconds,
             said("length heard", 1, figures[1].heardSeconds, own.heardSeconds));
    QVERIFY2(double(bytes) <= 5.5 * double(sound.frames() * sound.channels * 2),
             QByteArray::number(bytes).constData());
}

// A tone played by band: higher at band 1, deeper at the last, by the band's semitones, as a tape
// played faster or slower; the middle band at the tone's own pitch.
void TestPunchWeights::pitchFollowsTheBand()
{
    constexpr int kRate = 44100;
    std::vector<std::vector<double>> tone(1, std::vector<double>(kRate / 2));
    for (std::size_t i = 0; i < tone[0].size(); ++i)
        tone[0][i] = 0.5 * std::sin(2 * M_PI * 440 * double(i) / kRate);
    const wav::Sound sound = encoded(tone, SampleFormat::Signed16, kRate);
    double previous = 1e9;
    for (int band = 1; band <= punchWeights::kBands; ++band) {
        const auto samples = soundFigures::channelsOf(punchWeights::weighted(sound, band))[0];
        // Upward zero crossings over the first 100 ms.
        int crossings = 0;
        for (std::size_t i = 1; i < std::size_t(0.1 * kRate); ++i)
            crossings += samples[i - 1] < 0 && samples[i] >= 0;
        const double hz = crossings / 0.1;
        const double expected = 440 * std::pow(2.0, punchWeights::weightOf(band).semitones / 12);
        QVERIFY2(std::abs(hz - expected) <= 20, said("pitch", band, hz, expected));
        QVERIFY2(hz < previous, said("pitch", band, hz, previous));
        previous = hz;
    }
}

// A float file may hold samples far beyond full scale, and values that are no number at all: its
// versions still stay under full scale, and the rest of the sound plays. (Its samples play at
// full scale where they go beyond it, flat as the sound server would play them.)
void TestPunchWeights::loudFloatStaysUnderFullScale()
{
    std::vector<std::vector<double>> blow = testBlow(2, 44100);
    for (auto &channel : blow)
        for (double &sample : channel)
            sample *= 4;
    blow[0][1000] = std::numeric_limits<double>::quiet_NaN();
    blow[1][1001] = std::numeric_limits<double>::infinity();
    const wav::Sound sound = encoded(blow, SampleFormat::Float32, 44100);
    for (int band = 1; band <= punchWeights::kBands; ++band) {
        const wav::Sound version = punchWeights::weighted(sound, band);
        QVERIFY2(loudestSample(version) <= std::lround(punchWeights::kCeiling * 32767),
                 said("loudest sample", band, loudestSample(version), 32767));
        QVERIFY(soundFigures::of(version).loudestRms > 0.1);
    }
}

// A song in the punch's place gets no versions: up to kMostSamples, all channels counted.
void TestPunchWeights::longSoundsPlayAsTheyAre()
{
    wav::Sound sound;
    sound.format = SampleFormat::Signed16;
    sound.channels = 2;
    sound.rate = 48000;
    sound.samples = QByteArray(qsizetype(punchWeights::kMostSamples) * 2, '\x10');
    QVERIFY(punchWeights::weighs(sound));
    sound.samples += QByteArray(4, '\x10');
    QVERIFY(!punchWeights::weighs(sound));
}

QTEST_MAIN(TestPunchWeights)
#include "tst_punch_weights.moc"
