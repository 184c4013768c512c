// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the fuzzers' seed corpora: CORPUS/picture, CORPUS/wav and CORPUS/photo. The files named
// after CORPUS (the game's own, as the build draws them) are copied in by their kind; small
// variants of each kind the readers take, and of a few they refuse, are written beside them. The
// photo seeds are the picture seeds behind the four bytes that place a face box on them.
#include "wav_file.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// False covers both a file that cannot be opened and one that takes fewer bytes than given. A seed
// left by an earlier run is emptied first, so no tail of a longer one stays behind the new bytes.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Draws in ARGB32 whatever the format asked for, and converts only at the end, so every variant
// comes from the same 48 by 64 drawing. The clear corners and the gradient's half-transparent end
// give the formats with alpha something to carry; the others lose it in the conversion.
QImage sample(QImage::Format format)
{
    QImage picture(48, 64, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 48, 64);
    gradient.setColorAt(0, Qt::darkCyan);
    gradient.setColorAt(1, QColor(255, 200, 0, 128));
    painter.setBrush(gradient);
    painter.drawEllipse(4, 4, 40, 56);
    // The painter has to let go of the picture before it is converted and returned.
    painter.end();
    return picture.convertToFormat(format);
}

// An empty array means that the writer failed, for instance for want of the format's plugin. The
// caller stores it all the same, and writeAll in main then stops the program with the seed's name.
QByteArray encoded(const QImage &picture, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(picture) ? bytes : QByteArray();
}

// A progressive JPEG of tiny empty scans: the reader refuses many of them over a large picture.
QByteArray emptyScans(int scans, quint16 side)
{
    QByteArray bytes = QByteArray::fromHex("ffd8ffdb004300") + QByteArray(64, 1) +
                       QByteArray::fromHex("ffc2000b08") + QByteArray(4, 0) +
                       QByteArray::fromHex("01011100ffc4001400010000000000000000000000000000"
                                           "0000");
    // The two sides overwrite the four zero bytes left for them above. The first piece is 7 + 64 =
    // 71 bytes, written here as 2 + 69, and five bytes of frame header follow, so the height lies
    // at 76 and the width at 78. A change to the pieces before them moves both offsets.
    qToBigEndian(side, bytes.data() + 2 + 69 + 5);
    qToBigEndian(side, bytes.data() + 2 + 69 + 7);
    // Each scan adds 11 bytes but stands for a pass over the whole picture: with 12 scans and a
    // side of 4000 the file is 240 bytes long and asks for 12 passes over 16 million pixels.
    for (int scan = 0; scan < scans; ++scan)
        bytes += QByteArray::fromHex("ffda000801010000000000");
    return bytes + QByteArray::fromHex("ffd9");
}

QMap<QString, QByteArray> pictures()
{
    QMap<QString, QByteArray> made;
    const QImage colour = sample(QImage::Format_RGB32);
    made["baseline.jpg"] = encoded(colour, "JPEG");
    made["progressive.jpg"] = encoded(colour, "JPEG", true);
    made["grey.jpg"] = encoded(sample(QImage::Format_Grayscale8), "JPEG");
    // Has to come after progressive.jpg is made: operator[] on a missing key would give an empty
    // array, and its half would be empty too.
    made["cut-short.jpg"] = made["progressive.jpg"].left(made["progressive.jpg"].size() / 2);
    made["empty-scans.jpg"] = emptyScans(12, 4000);
    made["rgb.png"] = encoded(colour, "PNG");
    made["alpha.png"] = encoded(sample(QImage::Format_ARGB32), "PNG");
    made["deep.png"] = encoded(sample(QImage::Format_RGBA64), "PNG");
    made["grey.png"] = encoded(sample(QImage::Format_Grayscale8), "PNG");
    made["indexed.png"] = encoded(sample(QImage::Format_Indexed8), "PNG");
    made["picture.bmp"] = encoded(colour, "BMP");
    made["picture.ppm"] = encoded(colour, "PPM");
    made["picture.pgm"] = encoded(sample(QImage::Format_Grayscale8), "PGM");
    made["picture.pbm"] = encoded(sample(QImage::Format_Mono), "PBM");
    made["picture.xbm"] = encoded(sample(QImage::Format_Mono), "XBM");
    made["picture.xpm"] = encoded(sample(QImage::Format_Indexed8), "XPM");
    made["picture.ico"] = encoded(sample(QImage::Format_ARGB32), "ICO");
    return made;
}

// Gives the bare sample bytes, little-endian as WAV stores them. The wave goes into the first
// channel only; a second one keeps the zero bytes of the fill.
QByteArray samples(wav::SampleFormat format, int channels, int frames)
{
    wav::Sound sound;
    sound.format = format;
    sound.channels = channels;
    sound.samples.fill('\0', qsizetype(frames) * sound.frameBytes());
    for (int frame = 0; frame < frames; ++frame) {
        const double value = std::sin(frame * 0.3);
        char *at = sound.samples.data() + qsizetype(frame) * sound.frameBytes();
        switch (format) {
        // 8-bit WAV samples are unsigned with their middle at 128, so the wave runs from 28 to
        // 228. Frame 1, with sin(0.3) about 0.296, becomes 157.
        case wav::SampleFormat::Unsigned8:
            *at = char(128 + 100 * value);
            break;
        case wav::SampleFormat::Signed16:
            qToLittleEndian(qint16(20000 * value), at);
            break;
        // There is no 24-bit integer type, so the value is written as 32 bits and its low three
        // bytes are kept. The sign survives because 4,000,000 stays below 2^23 = 8,388,608; a
        // larger peak than that would wrap.
        case wav::SampleFormat::Signed24: {
            char wide[4];
            qToLittleEndian(qint32(4'000'000 * value), wide);
            std::copy(wide, wide + 3, at);
            break;
        }
        case wav::SampleFormat::Signed32:
            qToLittleEndian(qint32(1'000'000'000 * value), at);
            break;
        case wav::SampleFormat::Float32:
            qToLittleEndian(float(0.5 * value), at);
            break;
        }
    }
    return sound.samples;
}

QMap<QString, QByteArray> sounds()
{
    const struct
    {
        wav::SampleFormat format;
        const char *name;
    } formats[] = {{wav::SampleFormat::Unsigned8, "u8"},
                   {wav::SampleFormat::Signed16, "s16"},
                   {wav::SampleFormat::Signed24, "s24"},
                   {wav::SampleFormat::Signed32, "s32"},
                   {wav::SampleFormat::Float32, "f32"}};
    QMap<QString, QByteArray> made;
    // Five formats by two channel counts make ten files, from u8-1.wav to f32-2.wav. The variants
    // further down are cut from these by name.
    for (const auto &f : formats) {
        for (int channels : {1, 2}) {
            wav::Sound sound;
            sound.format = f.format;
            sound.channels = channels;
            sound.rate = 22050;
            // The odd count of 33 frames gives the mono 8-bit and 24-bit sounds 33 and 99 bytes,
            // so data of odd size is among the seeds.
            sound.samples = samples(f.format, channels, 33);
            made[QString::asprintf("%s-%d.wav", f.name, channels)] = wav::encode(sound);
        }
    }
    // The extensible header, 24-bit samples in a 32-bit container, and a chunk of odd size
    // before the data.
    QByteArray extensible = made["s32-2.wav"];
    // Puts a 48-byte format chunk in place of the plain 24-byte one that follows the 12-byte RIFF
    // header. The samples stay as they are, so the new chunk must keep to s32-2's two channels,
    // its rate of 22050 and its 8 bytes a frame.
    extensible.replace(12, 24,
                       QByteArray::fromHex("666d742028000000feff02002256000010b1020008002000"
                                           "16001800030000000100000000001000800000aa00389b71"));
    // The RIFF size counts everything after its own first 8 bytes, and the file has just grown by
    // 24.
    qToLittleEndian(quint32(extensible.size() - 8), extensible.data() + 4);
    made["extensible.wav"] = extensible;
    QByteArray padded = made["s16-1.wav"];
    // Offset 36 is the end of the format chunk, 12 + 24. The chunk declares 3 bytes, and the zero
    // after "abc" is the padding that the size leaves out. The length of 12 is given because the
    // text holds zeros, and the literal is split because "\x00abc" would be read as one hex
    // escape.
    padded.insert(36, QByteArray("LIST\x03\x00\x00\x00"
                                 "abc\x00",
                                 12));
    qToLittleEndian(quint32(padded.size() - 8), padded.data() + 4);
    made["odd-chunk.wav"] = padded;
    // A stereo frame of 32-bit samples is 8 bytes, so taking off 5 leaves a broken frame at the
    // end, while the header still declares the full size.
    made["cut-short.wav"] = made["f32-2.wav"].left(made["f32-2.wav"].size() - 5);
    return made;
}

// A small HEIC, translucent at one corner, as phones save photos; made by heif-enc (from
// libheif-examples), or none where it is missing.
QMap<QString, QByteArray> heicPictures()
{
    QMap<QString, QByteArray> made;
    // The folder goes away with this object, so each result is read into memory before the
    // function returns.
    QTemporaryDir work;
    QImage picture(64, 48, QImage::Format_ARGB32);
    QPainter painter(&picture);
    QLinearGradient shade(0, 0, 64, 48);
    shade.setColorAt(0, Qt::darkCyan);
    shade.setColorAt(1, QColor(255, 255, 0, 96));
    painter.fillRect(picture.rect(), shade);
    painter.end();
    const QString png = work.filePath(QStringLiteral("small.png"));
    const QString heic = work.filePath(QStringLiteral("small.heic"));
    // execute() waits for the program and gives a negative number if it cannot start or crashes,
    // so the one test covers a missing tool as well as a failed run. The empty map returned then
    // is no error to main.
    if (!picture.save(png) ||
        QProcess::execute(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("50"),
                                                       png, QStringLiteral("-o"), heic}) != 0) {
        std::fprintf(stderr, "fuzz_seeds: no HEIC seed without heif-enc\n");
        return made;
    }
    QFile file(heic);
    if (file.open(QIODevice::ReadOnly))
        made[QStringLiteral("small.heic")] = file.readAll();

    // A HEIC and an AVIF whose headers ('ispe') claim a tenth of the size coded in them, the
    // shape of a photo that would pass the cap by its header alone.
    QImage flat(640, 480, QImage::Format_RGB32);
    flat.fill(QColor(0x60, 0x70, 0x80));
    const QString flatPng = work.filePath(QStringLiteral("flat.png"));
    if (!flat.save(flatPng))
        return made;
    for (const bool avif : {false, true}) {
        const QString name = avif ? QStringLiteral("understated.avif")
                                  : QStringLiteral("understated.heic");
        const QString out = work.filePath(name);
        QStringList arguments{QStringLiteral("-q"), QStringLiteral("10"), flatPng,
                              QStringLiteral("-o"), out};
        if (avif)
            arguments.prepend(QStringLiteral("-A"));
        QFile coded(out);
        if (QProcess::execute(QStringLiteral("heif-enc"), arguments) != 0 ||
            !coded.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "fuzz_seeds: no %s seed\n", qPrintable(name));
            // One format failing, as AVIF does where the tool has no encoder for it, does not cost
            // the other its seed.
            continue;
        }
        QByteArray bytes = coded.readAll();
        bool claimed = false;
        // Every 'ispe' is changed, as a file may hold several. From the name on, the box has 4
        // bytes of name, 4 of version and flags, then width and height, hence the offsets 8 and 12
        // and the 16 bytes that must be there. The test for at least 4 also ends the loop on the
        // -1 of a failed search.
        for (qsizetype at = bytes.indexOf("ispe"); at >= 4 && at + 16 <= bytes.size();
             at = bytes.indexOf("ispe", at + 4)) {
            qToBigEndian(quint32(64), bytes.data() + at + 8);
            qToBigEndian(quint32(48), bytes.data() + at + 12);
            claimed = true;
        }
        // A file in which no size was found is left out, since it would not be what its name says.
        if (claimed)
            made[name] = bytes;
    }
    return made;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS [FILE...]\n");
        return 2;
    }
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    const QString pictureFolder = corpus.filePath(QStringLiteral("picture"));
    const QString soundFolder = corpus.filePath(QStringLiteral("wav"));
    if (!QDir().mkpath(pictureFolder) || !QDir().mkpath(soundFolder))
        return 1;
    for (int i = 2; i < argc; ++i) {
        const QFileInfo file(QString::fromLocal8Bit(argv[i]));
        // The suffix is compared as written, so anything but a lower-case "wav" goes to the
        // pictures.
        const QString folder = file.suffix() == QLatin1String("wav") ? soundFolder : pictureFolder;
        const QString copy = QDir(folder).filePath(file.fileName());
        // QFile::copy() never overwrites, so without this a second run over the same corpus would
        // fail.
        QFile::remove(copy);
        if (!QFile::copy(file.filePath(), copy))
            return 1;
    }
    // An empty entry counts as a failure, but an empty map does not, which lets the program go on
    // without the HEIC seeds.
    const auto writeAll = [](const QString &folder, const QMap<QString, QByteArray> &files) {
        for (auto made = files.begin(); made != files.end(); ++made) {
            if (made->isEmpty() || !writeFile(QDir(folder).filePath(made.key()), *made)) {
                std::fprintf(stderr, "cannot make %s\n", qPrintable(made.key()));
                return false;
            }
        }
        return true;
    };
    if (!writeAll(pictureFolder, pictures()) || !writeAll(pictureFolder, heicPictures()) ||
        !writeAll(soundFolder, sounds()))
        return 1;
    // A box a third of the photo's side, a little left of and above its middle.
    const QByteArray faceBox("\x50\x40\x55\x60", 4);
    QMap<QString, QByteArray> photos;
    // Reads the folder back rather than the maps, so the files copied from the command line become
    // photo seeds too. It must therefore run after all the pictures are written.
    for (const QFileInfo &picture : QDir(pictureFolder).entryInfoList(QDir::Files)) {
        QFile in(picture.filePath());
        if (!in.open(QIODevice::ReadOnly))
            return 1;
        // The four bytes go in front, where fuzz_photo takes them off again. There 0x55 is 85/255,
        // a third of the shorter side, as the box's width, 0x60 makes the height about 1.19 times
        // that, and 0x50 and 0x40 put the corner at about 0.31 and 0.25 of the room left.
        photos[picture.fileName()] = faceBox + in.readAll();
    }
    const QString photoFolder = corpus.filePath(QStringLiteral("photo"));
    return QDir().mkpath(photoFolder) && writeAll(photoFolder, photos) ? 0 : 1;
}
