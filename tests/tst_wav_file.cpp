// SPDX-License-Identifier: GPL-3.0-or-later
// The WAV reader takes whatever a player puts in the sound folder; the writer makes the game's
// own sounds and the test files.
#include "wav_file.h"

#include <QTest>
#include <QtEndian>

#include <optional>

using wav::SampleFormat;

namespace {

// Bytes that differ from frame to frame and channel to channel, so that a swap or a shift shows.
QByteArray sampleBytes(qsizetype count)
{
    // The array starts uninitialized because the loop below writes every byte of it. A count of 0
    // gives an empty array.
    QByteArray bytes(count, Qt::Uninitialized);
    // The seed is fixed, so each run gets the same bytes and a failing row fails again in the same
    // way.
    quint32 state = 12345;
    for (char &byte : bytes) {
        // Unsigned arithmetic wraps at 32 bits, and this step relies on that. The byte is taken
        // from bits 16 to 23 because the lowest bits of such a generator repeat quickly: its
        // lowest byte comes round again after at most 256 steps.
        state = state * 1103515245 + 12345;
        byte = char(state >> 16);
    }
    return bytes;
}

wav::Sound sound(SampleFormat format, int channels, int rate, qsizetype frames)
{
    wav::Sound sound;
    sound.format = format;
    sound.channels = channels;
    sound.rate = rate;
    // The size of a frame follows from the format and the channels, so both must be set before
    // frameBytes() is asked. For 16-bit mono a frame is 2 bytes, and 100 frames make 200 bytes.
    sound.samples = sampleBytes(frames * sound.frameBytes());
    return sound;
}

// A canonical file: 16-bit mono at 8 kHz, 100 frames. Its fields sit at fixed places.
QByteArray plainFile()
{
    // The result is 244 bytes long: 44 bytes of header and 200 bytes of samples. The rows that cut
    // or overwrite bytes count on this layout.
    return wav::encode(sound(SampleFormat::Signed16, 1, 8000, 100));
}

namespace at {
// These offsets hold only for a file whose 16-byte format header comes first and is followed
// directly by the data chunk, as in plainFile(). A chunk's body starts 8 bytes after its id, so
// the format body starts at 12 + 8 = 20 and the samples at 36 + 8 = 44.
constexpr qsizetype kFormatSize = 16;
constexpr qsizetype kEncoding = 20;
constexpr qsizetype kChannels = 22;
constexpr qsizetype kRate = 24;
constexpr qsizetype kBlockAlign = 32;
constexpr qsizetype kBits = 34;
constexpr qsizetype kDataSize = 40;
constexpr qsizetype kFormatChunk = 12;
constexpr qsizetype kDataChunk = 36;
} // namespace at

// The array is taken by value, so the caller's copy stays as it was and calls can be nested to
// change several fields. The type of the value decides how many bytes are written, and nothing
// checks that they lie inside the array.
QByteArray with16(QByteArray bytes, qsizetype at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

QByteArray with32(QByteArray bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

// The id must be exactly four bytes, because the size field is written at offset 4. That field
// counts the body without its pad byte: "LIST" with "abc" declares 3 but takes 8 + 3 + 1 = 12
// bytes.
QByteArray chunk(const QByteArray &id, const QByteArray &body, bool pad = true)
{
    QByteArray bytes = id;
    bytes.resize(8);
    qToLittleEndian(quint32(body.size()), bytes.data() + 4);
    bytes += body;
    if (pad && body.size() % 2)
        bytes += '\0';
    return bytes;
}

QByteArray riff(const QByteArray &chunks)
{
    // No pad is added here. With the data chunk of 201 bytes that lacks its own pad, the body is 4
    // + 24 + 209 = 237 bytes; padding it would put back the very byte that row leaves out.
    return chunk("RIFF", "WAVE" + chunks, false);
}

QByteArray formatChunkOf(const QByteArray &file)
{
    // 24 bytes are the chunk's 8-byte head and its 16-byte body.
    return file.mid(at::kFormatChunk, 24);
}

QByteArray dataChunkOf(const QByteArray &file)
{
    return file.mid(at::kDataChunk);
}

// The body of an extensible format header: the plain fields with the code 0xFFFE, then the
// valid bits, a channel mask and the sub-format GUID whose first two bytes are the real code.
QByteArray extensibleFormat(quint16 code, int channels, quint16 bits, quint16 validBits,
                            char guidEnd = '\x71')
{
    // For 24-bit stereo this is 2 * 24 / 8 = 6 bytes, and the byte rate below becomes 48000 * 6 =
    // 288000. Both follow the container's bits and not the valid bits.
    const int frameBytes = channels * bits / 8;
    QByteArray body = with16(QByteArray(40, '\0'), 0, 0xFFFE);
    body = with16(body, 2, quint16(channels));
    body = with32(body, 4, 48000);
    body = with32(body, 8, quint32(48000 * frameBytes));
    body = with16(body, 12, quint16(frameBytes));
    body = with16(body, 14, bits);
    // 22 is the number of bytes after this field: 2 for the valid bits, 4 for the channel mask,
    // which stays zero, and 16 for the GUID. With the 18 bytes before them they fill the body of
    // 40.
    body = with16(body, 16, 22);
    body = with16(body, 18, validBits);
    body = with16(body, 24, code);
    // The length is given because the bytes contain zeros. Without it the array would end at the
    // first zero, the body would shrink and index 39 below would lie outside it.
    body.replace(26, 13, QByteArray("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B", 13));
    body[39] = guidEnd;
    return body;
}

} // namespace

class TestWavFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs each test with the function of the same name ending in _data and runs the test
    // once for each row added there, so the two names must change together.
    void roundTrip_data();
    void roundTrip();
    void writesTheCanonicalHeader();
    void readsWhatOtherProgramsWrite_data();
    void readsWhatOtherProgramsWrite();
    void refusesDamage_data();
    void refusesDamage();
};

void TestWavFile::roundTrip_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("frames");

    const auto row = [](const char *name, SampleFormat format, int channels, int rate, int frames) {
        // The values must be streamed in the order the columns were added, with the same types.
        // The format travels as an int and is cast back in roundTrip().
        QTest::newRow(name) << int(format) << channels << rate << frames;
    };
    row("unsigned 8-bit mono, an odd length padded", SampleFormat::Unsigned8, 1, 8000, 101);
    row("unsigned 8-bit stereo", SampleFormat::Unsigned8, 2, 11025, 100);
    row("signed 16-bit mono", SampleFormat::Signed16, 1, 44100, 100);
    row("signed 16-bit stereo", SampleFormat::Signed16, 2, 48000, 100);
    row("signed 24-bit mono, packed, an odd length padded", SampleFormat::Signed24, 1, 96000, 101);
    row("signed 24-bit stereo, packed", SampleFormat::Signed24, 2, 44100, 100);
    row("signed 32-bit mono", SampleFormat::Signed32, 1, 22050, 100);
    row("signed 32-bit stereo", SampleFormat::Signed32, 2, 192000, 100);
    row("32-bit float mono", SampleFormat::Float32, 1, 384000, 100);
    row("32-bit float stereo", SampleFormat::Float32, 2, 1, 100);
}

void TestWavFile::roundTrip()
{
    QFETCH(int, format);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, frames);

    const wav::Sound written = sound(SampleFormat(format), channels, rate, frames);
    const QByteArray file = wav::encode(written);
    QCOMPARE(file.size() % 2, 0); // every chunk padded to an even length
    QString reason;
    const std::optional<wav::Sound> read = wav::decode(file, &reason);
    // A failed check returns from the test here, so the lines below can use the result without
    // finding it empty.
    QVERIFY2(read, qPrintable(reason));
    QCOMPARE(int(read->format), format);
    QCOMPARE(read->channels, channels);
    QCOMPARE(read->rate, rate);
    // The pad byte must not be taken for sound: 101 frames of 8-bit mono, with the pad counted,
    // would come back as 102.
    QCOMPARE(read->frames(), qsizetype(frames));
    QCOMPARE(read->samples, written.samples);
}

void TestWavFile::writesTheCanonicalHeader()
{
    // The 44-byte header every player reads: the game's own sounds are written this way.
    const QByteArray file = wav::encode(sound(SampleFormat::Signed16, 1, 44100, 3));
    // Numbers are little-endian. The RIFF size 0x2a is 42, the file's 50 bytes less the first 8;
    // 0xac44 is the rate, 44100; and 0x15888 is 88200 bytes a second, 2 for each of 44100 frames.
    // Three 16-bit frames make the 6 bytes of data.
    const QByteArray header = QByteArray::fromHex("52494646"
                                                  "2a000000"
                                                  "57415645" // RIFF, WAVE
                                                  "666d7420"
                                                  "10000000" // fmt, 16
                                                  "0100"
                                                  "0100"
                                                  "44ac0000" // PCM, mono
                                                  "88580100"
                                                  "0200"
                                                  "1000" // 16-bit
                                                  "64617461"
                                                  "06000000"); // data, 6
    QCOMPARE(file.left(44).toHex(), header.toHex());
    QCOMPARE(file.size(), 50);
}

void TestWavFile::readsWhatOtherProgramsWrite_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("frames");

    const QByteArray plain = plainFile();
    const QByteArray format = formatChunkOf(plain);
    const QByteArray data = dataChunkOf(plain);
    const int s16 = int(SampleFormat::Signed16);
    // The chunk declares 3 bytes and takes 4. A reader that moved on by 3 would look for the next
    // id one byte too early and miss the data.
    QTest::newRow("an odd-sized chunk before the data is skipped with its pad byte")
        << riff(format + chunk("LIST", "abc") + data) << s16 << 1 << 100;
    QTest::newRow("a longer format header, its extra bytes skipped")
        << riff(chunk("fmt ", format.mid(8) + QByteArray(2, '\0')) + data) << s16 << 1 << 100;
    QTest::newRow("chunks after the data are ignored")
        << riff(format + data + chunk("LIST", QByteArray(1000, 'x'))) << s16 << 1 << 100;
    QTest::newRow("a later format header is ignored")
        << riff(format + chunk("fmt ", QByteArray(16, '\xff')) + data) << s16 << 1 << 100;
    // 201 bytes hold 100 frames of 2 bytes, with 1 byte over. The stereo rows leave 402 - 400 = 2
    // and 603 - 600 = 3 bytes over, so cutting to whole samples alone would not be enough.
    QTest::newRow("data that ends in part of a frame is cut to whole frames")
        << riff(format + chunk("data", QByteArray(201, '\x11'))) << s16 << 1 << 100;
    QTest::newRow("stereo data that ends in part of a frame is cut to whole frames")
        << riff(chunk("fmt ", extensibleFormat(1, 2, 16, 16)) + chunk("data", QByteArray(402, 1)))
        << s16 << 2 << 100;
    QTest::newRow("24-bit stereo data that ends in part of a frame is cut to whole frames")
        << riff(chunk("fmt ", extensibleFormat(1, 2, 24, 24)) + chunk("data", QByteArray(603, 1)))
        << int(SampleFormat::Signed24) << 2 << 100;
    QTest::newRow("the last chunk's pad byte may be missing")
        << riff(format + chunk("data", QByteArray(201, '\x11'), false)) << s16 << 1 << 100;
    QTest::newRow("extensible integer samples")
        << riff(chunk("fmt ", extensibleFormat(1, 2, 16, 16)) + chunk("data", QByteArray(400, 1)))
        << s16 << 2 << 100;
    QTest::newRow("extensible float samples")
        << riff(chunk("fmt ", extensibleFormat(3, 1, 32, 32)) + chunk("data", QByteArray(400, 1)))
        << int(SampleFormat::Float32) << 1 << 100;
    // The container sets the frame size, not the valid bits: 400 bytes at 4 a frame are 100
    // frames. In the next row 300 bytes at 3 a frame give the same count.
    QTest::newRow("extensible 24 valid bits at the top of 32 play as 32-bit samples")
        << riff(chunk("fmt ", extensibleFormat(1, 1, 32, 24)) + chunk("data", QByteArray(400, 1)))
        << int(SampleFormat::Signed32) << 1 << 100;
    QTest::newRow("extensible 20 valid bits at the top of 24 play as 24-bit samples")
        << riff(chunk("fmt ", extensibleFormat(1, 1, 24, 20)) + chunk("data", QByteArray(300, 1)))
        << int(SampleFormat::Signed24) << 1 << 100;
}

void TestWavFile::readsWhatOtherProgramsWrite()
{
    QFETCH(QByteArray, file);
    QFETCH(int, format);
    QFETCH(int, channels);
    QFETCH(int, frames);

    QString reason;
    const std::optional<wav::Sound> read = wav::decode(file, &reason);
    QVERIFY2(read, qPrintable(reason));
    QCOMPARE(int(read->format), format);
    QCOMPARE(read->channels, channels);
    QCOMPARE(read->frames(), qsizetype(frames));
    // The leftover bytes must be gone from the samples too, not just from the frame count: 201
    // bytes come back as 200.
    QCOMPARE(read->samples.size(), frames * read->frameBytes());
}

void TestWavFile::refusesDamage_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");

    const QByteArray plain = plainFile();
    const QByteArray format = formatChunkOf(plain);
    const QByteArray data = dataChunkOf(plain);
    const QString notWav = QStringLiteral("it is not a WAV file");
    const QString formatCutShort = QStringLiteral("its format header is cut short");
    const QString noSound = QStringLiteral("it holds no sound");
    const QString dataCutShort = QStringLiteral("its sound data is cut short");

    // The RIFF header is 12 bytes, so 11 is one short. The row that keeps exactly 12 gets past
    // this check and fails later, for want of a format header.
    QTest::newRow("shorter than a RIFF header") << plain.left(11) << notWav;
    QTest::newRow("another RIFF form") << QByteArray(plain).replace(8, 4, "AVI ") << notWav;
    QTest::newRow("big-endian RIFX") << QByteArray(plain).replace(0, 4, "RIFX") << notWav;
    // The format body starts at byte 20, so a file of 30 bytes holds only 10 of its 16.
    QTest::newRow("format header cut off by the file's end") << plain.left(30) << formatCutShort;
    QTest::newRow("format header declared under 16 bytes")
        << with32(plain, at::kFormatSize, 14) << formatCutShort;
    QTest::newRow("extensible format header without its extension")
        << with16(plain, at::kEncoding, 0xFFFE) << formatCutShort;
    QTest::newRow("no format header") << riff(chunk("LIST", "abcd")) << "it has no format header";
    QTest::newRow("nothing after the RIFF header") << plain.left(12) << "it has no format header";
    QTest::newRow("data before the format header")
        << riff(data + format) << "its sound data comes before its format header";
    // The size reads as 0xFFFFFFFE. Added to the 8 bytes of the chunk's head in 32 bits it would
    // wrap round to 6 and send the reader back into the file, so the skip has to run past the end.
    QTest::newRow("a huge chunk hides the format header")
        << riff(chunk("junk", "ab").replace(4, 4, "\xfe\xff\xff\xff") + format + data)
        << "it has no format header";
    QTest::newRow("a huge chunk hides the data")
        << riff(format + chunk("junk", "ab").replace(4, 4, "\xfe\xff\xff\xff") + data) << noSound;
    QTest::newRow("no data chunk") << riff(format) << noSound;
    QTest::newRow("empty data") << riff(format + chunk("data", {})) << noSound;
    QTest::newRow("data shorter than one frame") << riff(format + chunk("data", "x")) << noSound;
    // The data chunk still declares 200 bytes, but only 190 are left.
    QTest::newRow("data cut off by the file's end") << plain.chopped(10) << dataCutShort;
    QTest::newRow("huge declared data size")
        << with32(plain, at::kDataSize, 0xFFFFFFFF) << dataCutShort;
    QTest::newRow("compressed encoding")
        << with16(plain, at::kEncoding, 2) << "its encoding is not supported (format 2, 16 bits)";
    QTest::newRow("12-bit samples")
        << with16(plain, at::kBits, 12) << "its encoding is not supported (format 1, 12 bits)";
    // The frame size is left at 2, which does not suit 64-bit samples either. The expected reason
    // shows that the encoding is judged before the frame size.
    QTest::newRow("64-bit float samples") << with16(with16(plain, at::kEncoding, 3), at::kBits, 64)
                                          << "its encoding is not supported (format 3, 64 bits)";
    QTest::newRow("extensible with a sub-format of another family")
        << riff(chunk("fmt ", extensibleFormat(1, 1, 16, 16, '\x70')) + data)
        << "its encoding is not supported (format 65534, 16 bits)";
    QTest::newRow("extensible with more valid bits than its container")
        << riff(chunk("fmt ", extensibleFormat(1, 1, 16, 24)) + data)
        << "its encoding is not supported (format 65534, 16 bits)";
    // The frame size is changed with the channel count, 3 * 2 = 6, so that the channels are the
    // one thing wrong.
    QTest::newRow("three channels") << with16(with16(plain, at::kChannels, 3), at::kBlockAlign, 6)
                                    << "it has 3 sound channels; only mono or stereo can be played";
    QTest::newRow("no channels") << with16(plain, at::kChannels, 0)
                                 << "it has 0 sound channels; only mono or stereo can be played";
    QTest::newRow("zero sample rate")
        << with32(plain, at::kRate, 0) << "its sample rate of 0 Hz cannot be played";
    QTest::newRow("absurd sample rate")
        << with32(plain, at::kRate, 4000000) << "its sample rate of 4000000 Hz cannot be played";
    // One channel of 16 bits needs 2 bytes a frame; the header claims 4.
    QTest::newRow("frame size that disagrees with the samples")
        << with16(plain, at::kBlockAlign, 4)
        << "its format header does not add up (4 bytes a frame, not 2)";
}

void TestWavFile::refusesDamage()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);

    QString given;
    QVERIFY(!wav::decode(file, &given));
    // The whole text is compared, so a change of wording in the reader needs the same change in
    // these rows.
    QCOMPARE(given, reason);
}

// This main creates no application object, so nothing tested here may depend on one.
QTEST_APPLESS_MAIN(TestWavFile)
#include "tst_wav_file.moc"
