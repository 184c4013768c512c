// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever is wrong with a picture, the game names the file and the reason and ends cleanly,
// and no picture holds the window for long; whatever is wrong with a sound, the game stays
// silent for it and plays on; whatever stands in a file's place, EXIT ends the game at once.
#include "game_fixture.h"

#include "game_files.h"
#include "photo_file.h"
#include "picture_file.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <cerrno>

#include <signal.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

enum class Damage
{
    Missing,
    Empty,
    Truncated,
    Text,
    RandomBytes,
    Folder,
    Unreadable,
    Huge,
    Photo35Megapixels,
    ManyScans
};

// What stands in place of a picture or a sound.
enum class Stand
{
    Pipe,            // a named pipe that no one writes to
    CharacterDevice, // the null device
    EndlessDevice,   // a symlink to /dev/zero
    OverTheCap,      // a sparse file of the row's size
};

QByteArray validJpeg()
{
    QImage picture(250, 341, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    return bytes;
}

// A valid JPEG whose frame header claims 30000 x 30000 pixels.
// A valid JPEG whose header claims another size; its data is still that of a small picture.
QByteArray jpegClaiming(quint16 width, quint16 height)
{
    QByteArray bytes = validJpeg();
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    if (frame >= 0) {
        qToBigEndian<quint16>(height, bytes.data() + frame + 5);
        qToBigEndian<quint16>(width, bytes.data() + frame + 7);
    }
    return bytes;
}

QByteArray hugeJpeg()
{
    return jpegClaiming(30000, 30000);
}

// A smooth 7000 x 5000 photo: above the 128 MB that Qt decodes by default, within our cap.
QByteArray photo35Megapixels()
{
    static const QByteArray bytes = [] {
        QImage picture(7000, 5000, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 7000, 5000);
        gradient.setColorAt(0, Qt::darkCyan);
        gradient.setColorAt(1, Qt::yellow);
        painter.fillRect(picture.rect(), gradient);
        painter.end();
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG");
        return encoded;
    }();
    return bytes;
}

QByteArray manyScans()
{
    return progressiveJpegOfEmptyScans(500);
}

QByteArray littleEndian(quint32 value, int bytes)
{
    QByteArray encoded(4, '\0');
    qToLittleEndian(value, encoded.data());
    return encoded.left(bytes);
}

constexpr int kSmallWidth = 60;
constexpr int kSmallHeight = 40;

// A 60 x 40 GIF whose rows are dark cyan and yellow in turn. A clear code before every pair of
// pixels keeps each code three bits wide.
QByteArray stripedGif()
{
    QByteArray bytes = "GIF89a" + littleEndian(kSmallWidth, 2) + littleEndian(kSmallHeight, 2) +
                       QByteArray::fromHex("810000"                    // four colours
                                           "008b8bffff00000000ffffff"  // dark cyan, yellow
                                           "2c00000000") +             // the image, at 0, 0
                       littleEndian(kSmallWidth, 2) + littleEndian(kSmallHeight, 2) +
                       QByteArray::fromHex("0002");                    // code size 2
    QByteArray codes;
    quint32 pending = 0;
    int bits = 0;
    const auto put = [&](quint32 code) {
        pending |= code << bits;
        for (bits += 3; bits >= 8; bits -= 8, pending >>= 8)
            codes += char(pending & 0xFF);
    };
    constexpr quint32 kClear = 4;
    constexpr quint32 kEnd = 5;
    for (int pixel = 0; pixel < kSmallWidth * kSmallHeight; ++pixel) {
        if (pixel % 2 == 0)
            put(kClear);
        put(quint32(pixel / kSmallWidth % 2));
    }
    put(kEnd);
    if (bits > 0)
        codes += char(pending);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        bytes += char(block.size()) + block;
    }
    return bytes + QByteArray::fromHex("003b"); // the last block's end, the trailer
}

// A 60 x 40 BMP of run-length coded rows, dark cyan and yellow in turn, each starting with three
// pixels given one by one.
QByteArray runLengthBmp()
{
    QByteArray pixels;
    for (int row = 0; row < kSmallHeight; ++row) {
        const char colour = char(row % 2);
        const char other = char(1 - colour);
        pixels += QByteArray("\0\3", 2) + colour + other + colour + '\0'; // padded to even
        pixels += char(kSmallWidth - 3) + QByteArray(1, colour);           // a run
        pixels += QByteArray("\0\0", 2);                                   // end of row
    }
    pixels += QByteArray("\0\1", 2); // end of picture
    const QByteArray header = littleEndian(40, 4) + littleEndian(kSmallWidth, 4) +
                              littleEndian(kSmallHeight, 4) + littleEndian(1, 2) +
                              littleEndian(8, 2) + littleEndian(1, 4) /* 8-bit runs */ +
                              littleEndian(quint32(pixels.size()), 4) + littleEndian(2835, 4) +
                              littleEndian(2835, 4) + littleEndian(2, 4) + littleEndian(0, 4);
    const QByteArray palette = QByteArray::fromHex("8b8b000000ffff00");
    const quint32 dataAt = quint32(14 + header.size() + palette.size());
    return "BM" + littleEndian(dataAt + quint32(pixels.size()), 4) + littleEndian(0, 4) +
           littleEndian(dataAt, 4) + header + palette + pixels;
}

QByteArray plainBmp()
{
    QImage picture(kSmallWidth, kSmallHeight, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

QString picturePath(int picture)
{
    return QString::fromLatin1(picture == 0 ? files::kIntactPicture
                                            : files::kBandPictures[picture - 1]);
}

struct ProbeRun
{
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString errors;
    qint64 peakKb = 0;
    qint64 heldMs = -1; // the longest the punch or the heal held the window's thread
    qint64 milliseconds = 0;
};

// Runs the probe in the folder; as root, under an unprivileged user so that file permissions
// hold for it too.
ProbeRun runProbe(const GameFolder &folder, int picture)
{
    const QString probe = QDir(folder.path()).filePath(QStringLiteral("fatal_probe"));
    if (!QFile::exists(probe))
        QFile::copy(QStringLiteral(FATAL_PROBE), probe);
    QStringList command{probe, QString::number(picture)};
    if (geteuid() == 0)
        command = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups"), QStringLiteral("--")} +
                  command;
    QProcess process;
    process.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    if (geteuid() == 0)
        process.start(QStringLiteral("setpriv"), command);
    else
        process.start(command.takeFirst(), command);
    ProbeRun run;
    if (!process.waitForFinished(30000))
        return run;
    run.milliseconds = clock.elapsed();
    run.exitCode = process.exitCode();
    run.exitStatus = process.exitStatus();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    const QRegularExpression peak(QStringLiteral("peak (\\d+)"));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    run.peakKb = peak.match(output).captured(1).toLongLong();
    const QRegularExpression held(QStringLiteral("held (\\d+)"));
    const QRegularExpressionMatch heldMatch = held.match(output);
    if (heldMatch.hasMatch())
        run.heldMs = heldMatch.captured(1).toLongLong();
    return run;
}

// Puts something that is no file the game reads in place of the file at the relative path.
void putInPlace(GameFolder &folder, const QString &relative, Stand stand, qint64 sparseBytes)
{
    const QString full = QDir(folder.path()).filePath(relative);
    const QByteArray name = QFile::encodeName(full);
    folder.remove(relative);
    switch (stand) {
    case Stand::Pipe:
        QCOMPARE(::mkfifo(name.constData(), 0644), 0);
        break;
    case Stand::CharacterDevice:
        // The null device's own numbers where this user may make a device, a symlink otherwise.
        if (::mknod(name.constData(), S_IFCHR | 0644, makedev(1, 3)) != 0)
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), full));
        break;
    case Stand::EndlessDevice:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), full));
        break;
    case Stand::OverTheCap: {
        folder.write(relative, {});
        QFile sparse(full);
        QVERIFY(sparse.resize(sparseBytes));
        break;
    }
    }
}

// A game folder that an unprivileged user may enter and read.
void openToAll(const GameFolder &folder)
{
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QDir root(folder.path());
    for (const QString &path :
         {root.path(), root.filePath(QString::fromLatin1(files::kPictureFolder)),
          root.filePath(QString::fromLatin1(files::kSoundFolder))})
        QFile::setPermissions(path, everyone);
}

} // namespace

class TestBadData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureShowsOrEndsTheGameWithItsReason_data();
    void pictureShowsOrEndsTheGameWithItsReason();
    void cleanupTestCase();
    void largestPicturesDecode_data();
    void largestPicturesDecode();
    void tooLargeSaysBothSizes_data();
    void tooLargeSaysBothSizes();
    void cutShortPicturesAreRefused_data();
    void cutShortPicturesAreRefused();
    void largestPhotosDecodeWhole();
    void stoppedReadGivesUp_data();
    void stoppedReadGivesUp();
    void damagedSoundsLeaveTheGamePlaying();
    void noDataFoldersAtAll();
    void unreadableTargetFallsBackSilently_data();
    void unreadableTargetFallsBackSilently();
    void noFileInPlaceOfData_data();
    void noFileInPlaceOfData();
    void exitEndsTheGameWhateverStandsInPlace_data();
    void exitEndsTheGameWhateverStandsInPlace();
    void endedOtherwiseLeavesNothing_data();
    void endedOtherwiseLeavesNothing();

private:
    qint64 m_healthyPeakKb = 0;
    qint64 m_slowestMs = 0;
    qint64 m_longestHeldMs = 0;
    qint64 m_mostExtraKb = 0;
};

void TestBadData::initTestCase()
{
    GameFolder folder;
    openToAll(folder);
    const ProbeRun healthy = runProbe(folder, 5);
    QCOMPARE(healthy.exitCode, 0);
    QVERIFY(healthy.peakKb > 0);
    m_healthyPeakKb = healthy.peakKb;
}

// An empty reason: the picture shows and the bout goes on.
void TestBadData::pictureShowsOrEndsTheGameWithItsReason_data()
{
    QTest::addColumn<int>("picture");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("reason");

    struct Case
    {
        Damage damage;
        const char *name;
        const char *reason;
    };
    const Case cases[] = {
        {Damage::Missing, "missing", "the file does not exist"},
        {Damage::Empty, "empty", "the file is empty"},
        {Damage::Truncated, "truncated", "the JPEG data is cut short"},
        {Damage::Text, "text", "it is not a picture in a format the game can read"},
        {Damage::RandomBytes, "random bytes", "it is not a picture in a format the game can read"},
        {Damage::Folder, "a folder", "it is a folder, not a file"},
        {Damage::Unreadable, "unreadable", "you have no permission to read the file"},
        {Damage::Huge, "30000 x 30000", "the picture is too large: 900 megapixels, at most 50"},
        {Damage::Photo35Megapixels, "35-megapixel photo shows", ""},
        {Damage::ManyScans, "500 progressive scans",
         "the JPEG is saved in too many passes (500) for its size"},
    };
    for (int picture = 0; picture <= 5; ++picture) {
        for (const Case &c : cases) {
            const QString row = picturePath(picture) + u' ' + QString::fromLatin1(c.name);
            QTest::newRow(qPrintable(row)) << picture << c.damage << QString::fromLatin1(c.reason);
        }
    }
}

void TestBadData::pictureShowsOrEndsTheGameWithItsReason()
{
    QFETCH(int, picture);
    QFETCH(Damage, damage);
    QFETCH(QString, reason);

    GameFolder folder;
    const QString path = picturePath(picture);
    const QString full = QDir(folder.path()).filePath(path);
    switch (damage) {
    case Damage::Missing:
        folder.remove(path);
        break;
    case Damage::Empty:
        folder.write(path, {});
        break;
    case Damage::Truncated:
        folder.write(path, validJpeg().left(validJpeg().size() / 2));
        break;
    case Damage::Text:
        folder.write(path, "This is not a picture.\n");
        break;
    case Damage::RandomBytes:
        folder.write(path, randomBytes(4096));
        break;
    case Damage::Folder:
        folder.remove(path);
        QVERIFY(QDir().mkpath(full));
        break;
    case Damage::Unreadable:
        QVERIFY(QFile::setPermissions(full, QFile::WriteOwner));
        break;
    case Damage::Huge:
        folder.write(path, hugeJpeg());
        break;
    case Damage::Photo35Megapixels:
        folder.write(path, photo35Megapixels());
        break;
    case Damage::ManyScans:
        folder.write(path, manyScans());
        break;
    }
    openToAll(folder);

    const ProbeRun run = runProbe(folder, picture);
    QCOMPARE(run.exitStatus, QProcess::NormalExit); // no signal, no abort
    if (reason.isEmpty()) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QVERIFY2(!run.errors.contains(QLatin1String("Cannot load")), qPrintable(run.errors));
    } else {
        QCOMPARE(run.exitCode, 1);
        const QString line =
            QStringLiteral("Cannot load the picture \"%1\": %2.").arg(full, reason);
        QVERIFY2(run.errors.contains(line), qPrintable(run.errors));
    }
    QVERIFY(run.peakKb > 0);
    // Generous: what counts is that no picture keeps the window from answering for seconds.
    qInfo("the punch or heal held the window's thread for %lld ms", run.heldMs);
    m_longestHeldMs = std::max(m_longestHeldMs, run.heldMs);
    QVERIFY2(run.heldMs < 1000, qPrintable(QStringLiteral("held %1 ms").arg(run.heldMs)));
    m_slowestMs = std::max(m_slowestMs, run.milliseconds);
    m_mostExtraKb = std::max(m_mostExtraKb, run.peakKb - m_healthyPeakKb);
    QVERIFY2(
        run.peakKb - m_healthyPeakKb < 5 * 1024,
        qPrintable(
            QStringLiteral("%1 kB more than a healthy bout").arg(run.peakKb - m_healthyPeakKb)));
}

void TestBadData::cleanupTestCase()
{
    qInfo("damaged pictures: slowest run %lld ms, at most %lld kB above a healthy bout's peak "
          "of %lld kB, the window's thread held at most %lld ms",
          m_slowestMs, m_mostExtraKb, m_healthyPeakKb, m_longestHeldMs);
}

// Qt's own limit on a decoded picture lies below the game's cap; a picture within the cap
// decodes, however much memory its format takes for it.
void TestBadData::largestPicturesDecode_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");

    QTest::newRow("PNG, decoded whole") << QByteArray("PNG") << QSize(7000, 5000);
    QTest::newRow("JPEG, decoded as far as the frame shows")
        << QByteArray("JPEG") << QSize(10000, 5000);
}

void TestBadData::largestPicturesDecode()
{
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);

    QImage photo(size, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(photo.save(&buffer, format.constData()));
    photo = QImage();

    QString reason;
    QElapsedTimer clock;
    clock.start();
    const QImage shown = picture::decode(bytes, QSize(250, 341), &reason);
    qInfo("decoded in %lld ms", clock.elapsed());
    QVERIFY2(!shown.isNull(), qPrintable(reason));
    QCOMPARE(shown.size(), QSize(250, 341));
    QCOMPARE(shown.pixelColor(125, 170).rgb() & 0xF0F0F0, QColor(Qt::darkCyan).rgb() & 0xF0F0F0);
}

void TestBadData::tooLargeSaysBothSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("reason");

    QTest::newRow("5000 pixels over the cap count as a megapixel more")
        << 10001 << 5000 << "the picture is too large: 51 megapixels, at most 50";
    QTest::newRow("far over the cap") << 30000 << 30000
                                      << "the picture is too large: 900 megapixels, at most 50";
}

// The refusal names the picture's size rounded up, so that a picture just over the cap never
// reads as within it.
void TestBadData::tooLargeSaysBothSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, reason);
    QString said;
    const QImage shown =
        picture::decode(jpegClaiming(quint16(width), quint16(height)), QSize(250, 341), &said);
    QVERIFY(shown.isNull());
    QCOMPARE(said, reason);
}

// Where a decoder would quietly make up the part of a picture that is missing, grey, black or the
// background, the picture is refused instead: for the frame and as a photo alike.
void TestBadData::cutShortPicturesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason"); // empty: it shows

    const QByteArray jpeg = validJpeg();
    const QByteArray gif = stripedGif();
    const QByteArray bmp = plainBmp();
    const QByteArray runs = runLengthBmp();
    const auto fivePercent = [](const QByteArray &bytes) { return bytes.left(bytes.size() / 20); };
    QTest::newRow("a JPEG cut to 5 %") << fivePercent(jpeg) << "the JPEG data is cut short";
    QTest::newRow("a whole GIF shows") << gif << QString();
    QTest::newRow("a GIF without its trailer shows: its picture is whole")
        << gif.chopped(1) << QString();
    QTest::newRow("a GIF that ends in its last block of picture data")
        << gif.chopped(3) << "the GIF data is cut short";
    QTest::newRow("a GIF cut in half") << gif.left(gif.size() / 2) << "the GIF data is cut short";
    QTest::newRow("a whole BMP shows") << bmp << QString();
    QTest::newRow("a BMP a byte short of its pixels") << bmp.chopped(1) << "the BMP data is cut short";
    QTest::newRow("a BMP cut to 5 %") << fivePercent(bmp) << "the BMP data is cut short";
    QTest::newRow("a whole run-length BMP shows") << runs << QString();
    QTest::newRow("a run-length BMP cut in half")
        << runs.left(runs.size() / 2) << "the BMP data is cut short";
}

void TestBadData::cutShortPicturesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);

    QString framed;
    const QImage shown = picture::decode(bytes, QSize(250, 341), &framed);
    QString asPhoto;
    const QImage photo = picture::decodePhoto(bytes, &asPhoto);
    QCOMPARE(framed, reason);
    // A photo's refusal speaks of a photo, whatever its format.
    QCOMPARE(asPhoto,
             reason.isEmpty() ? QString() : QStringLiteral("the photo is damaged (cut short)"));
    QCOMPARE(shown.isNull(), !reason.isEmpty());
    QCOMPARE(photo.isNull(), !reason.isEmpty());
    if (reason.isEmpty()) {
        // Every row shows, the last as well as the first.
        QCOMPARE(photo.size(), QSize(kSmallWidth, kSmallHeight));
        QCOMPARE(shown, photo);
        QCOMPARE(photo.pixelColor(kSmallWidth - 1, kSmallHeight - 1).rgb() & 0xF0F0F0,
                 QColor(bytes.startsWith("GIF") ? Qt::yellow : Qt::darkCyan).rgb() & 0xF0F0F0);
    }
}

// A photo is read whole, at any size within the game's cap, whatever Qt's own limit on a
// decoded picture; that limit is raised as far as the cap needs and no further.
void TestBadData::largestPhotosDecodeWhole()
{
    QImage made(7000, 5000, QImage::Format_RGB32);
    made.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(made.save(&buffer, "PNG"));
    made = QImage();

    QString reason;
    const QImage photo = picture::decodePhoto(bytes, &reason);
    QVERIFY2(!photo.isNull(), qPrintable(reason));
    QCOMPARE(photo.size(), QSize(7000, 5000));
    QCOMPARE(photo.pixelColor(6999, 4999).rgb() & 0xF0F0F0, QColor(Qt::darkCyan).rgb() & 0xF0F0F0);
    // Eight bytes a pixel, the deepest format Qt decodes to, over the cap's pixels.
    const qint64 capBytes = files::kLargestPicturePixels * 8;
    QCOMPARE(qint64(QImageReader::allocationLimit()), (capBytes + (1 << 20) - 1) >> 20);
}

// As the game ends, a read under way is stopped, so that no picture holds the end: the decoder
// reads no more of the bytes and gives up.
void TestBadData::stoppedReadGivesUp_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QImage made(1000, 1000, QImage::Format_RGB32);
    made.fill(Qt::darkCyan);
    const auto encoded = [&made](const char *format, bool progressive = false) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setProgressiveScanWrite(progressive);
        writer.write(made);
        return bytes;
    };
    QTest::newRow("PNG") << encoded("PNG");
    QTest::newRow("JPEG") << encoded("JPEG");
    QTest::newRow("progressive JPEG") << encoded("JPEG", true);
}

void TestBadData::stoppedReadGivesUp()
{
    QFETCH(QByteArray, bytes);

    std::atomic<bool> stop = false;
    QString reason;
    QVERIFY2(!picture::decode(bytes, QSize(250, 341), &reason, &stop).isNull(), qPrintable(reason));
    stop = true;
    QVERIFY(picture::decode(bytes, QSize(250, 341), &reason, &stop).isNull());
    QVERIFY(!reason.isEmpty());
}

void TestBadData::damagedSoundsLeaveTheGamePlaying()
{
    Game game(
        [](GameFolder &folder) {
            folder.write(QString::fromLatin1(files::kPunchSound), randomBytes(512));
            folder.remove(QString::fromLatin1(files::kHealingSound));
        },
        Sounds::Real);
    QTRY_COMPARE(game.silenced, 2);
    for (int bout = 0; bout < 3; ++bout) {
        game.clickOn(game.distance);
        game.tickPower(5);
        const int band = bout::painBand(game.values().distance + game.power->text().toInt());
        game.clickOn(game.power);
        QCOMPARE(game.phase(), Phase::Result);
        QCOMPARE(game.bandShown(), band);
        game.clickOn(game.healing);
        QCOMPARE(game.phase(), Phase::Aiming);
    }
    QVERIFY(game.failures.isEmpty());
}

void TestBadData::noDataFoldersAtAll()
{
    Game game([](GameFolder &folder) {
        for (const char *data : {files::kPictureFolder, files::kSoundFolder})
            QVERIFY(QDir(folder.path() + u'/' + QString::fromLatin1(data)).removeRecursively());
    });
    QCOMPARE(game.bandShown(), -1); // the built-in portrait
    game.clickOn(game.distance);
    game.tickPower(1);
    game.clickOn(game.power);
    QCOMPARE(game.failures, QStringList{QStringLiteral("Cannot load the picture \"%1\": the file "
                                                       "does not exist.")
                                            .arg(QDir(game.folder.path()).filePath(
                                                QString::fromLatin1(files::kBandPictures[0])))});
}

void TestBadData::unreadableTargetFallsBackSilently_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: the file is missing
    QTest::newRow("missing target picture") << QByteArray();
    QTest::newRow("target picture that is text") << QByteArray("not a picture\n");
}

void TestBadData::unreadableTargetFallsBackSilently()
{
    QFETCH(QByteArray, content);
    Game game([&content](GameFolder &folder) {
        const QString target = QString::fromLatin1(files::kIntactPicture);
        if (content.isEmpty())
            folder.remove(target);
        else
            folder.write(target, content);
    });
    QCOMPARE(game.target->picture(), QImage(QString::fromLatin1(files::kBuiltInPortrait)));
    QVERIFY(game.failures.isEmpty());
    QCOMPARE(game.phase(), Phase::Aiming);
}

// Only regular files are read, at once: whatever else stands in a picture's or a sound's place
// is refused with its reason, as an unreadable file is. The intact target then falls back to
// the built-in portrait until the heal reports it, a band's picture ends the game, and a sound
// stays silent while the game plays on.
void TestBadData::noFileInPlaceOfData_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Stand>("stand");
    QTest::addColumn<qint64>("sparseBytes");
    QTest::addColumn<QString>("reason");

    struct Case
    {
        Stand stand;
        const char *name;
        const char *reason;
    };
    const Case cases[] = {
        {Stand::Pipe, "a pipe no one writes to", "it is a pipe, not a file"},
        {Stand::CharacterDevice, "a character device", "it is a device, not a file"},
        {Stand::EndlessDevice, "a symlink to /dev/zero", "it is a device, not a file"},
    };
    const QString pictures[] = {QString::fromLatin1(files::kIntactPicture),
                                QString::fromLatin1(files::kBandPictures[0])};
    const QString sounds[] = {QString::fromLatin1(files::kPunchSound),
                              QString::fromLatin1(files::kHealingSound)};
    for (const QString &file : {pictures[0], pictures[1], sounds[0], sounds[1]}) {
        for (const Case &c : cases)
            QTest::newRow(qPrintable(file + u' ' + QLatin1String(c.name)))
                << file << c.stand << qint64(0) << QString::fromLatin1(c.reason);
    }
    // The caps on a file's size: 64 MB for a picture, 16 MB for a sound.
    constexpr qint64 kMegabyte = 1024 * 1024;
    for (const QString &file : pictures)
        QTest::newRow(qPrintable(file + QLatin1String(" a sparse 65 MB file, over the cap")))
            << file << Stand::OverTheCap << 65 * kMegabyte
            << "the file is too large (65 MB, at most 64 MB)";
    for (const QString &file : sounds)
        QTest::newRow(qPrintable(file + QLatin1String(" a sparse 17 MB file, over the cap")))
            << file << Stand::OverTheCap << 17 * kMegabyte
            << "the file is too large (17 MB, at most 16 MB)";
}

void TestBadData::noFileInPlaceOfData()
{
    QFETCH(QString, file);
    QFETCH(Stand, stand);
    QFETCH(qint64, sparseBytes);
    QFETCH(QString, reason);

    const bool intact = file == QLatin1String(files::kIntactPicture);
    const bool band = file == QLatin1String(files::kBandPictures[0]);
    const bool sound = !intact && !band;
    // The one line a sound says when it gives up.
    if (sound)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Sound \".*/%1\" stays silent: %2\\.$")
                                                    .arg(QRegularExpression::escape(file),
                                                         QRegularExpression::escape(reason))));
    Game game([&](GameFolder &folder) { putInPlace(folder, file, stand, sparseBytes); },
              sound ? Sounds::Real : Sounds::Logged);
    // The window names every file by its full path.
    const QString full = QDir(game.folder.path()).filePath(file);
    const QStringList cannotLoad{
        QStringLiteral("Cannot load the picture \"%1\": %2.").arg(full, reason)};
    if (intact)
        QCOMPARE(game.target->picture(), QImage(QString::fromLatin1(files::kBuiltInPortrait)));
    if (sound)
        QTRY_VERIFY2(game.silences.contains(full + QLatin1String(": ") + reason),
                     qPrintable(game.silences.join(u'\n')));
    QVERIFY(game.failures.isEmpty());

    // A bout to the first band's picture, then healed back to the intact one.
    game.clickOn(game.distance);
    game.tickPower(1);
    game.clickOn(game.power);
    if (band) {
        QCOMPARE(game.failures, cannotLoad);
        return;
    }
    QCOMPARE(game.phase(), Phase::Result);
    QCOMPARE(game.bandShown(), 1);
    game.clickOn(game.healing);
    if (intact) {
        QCOMPARE(game.failures, cannotLoad);
        return;
    }
    QCOMPARE(game.phase(), Phase::Aiming);
    QCOMPARE(game.bandShown(), 0);
    QVERIFY(game.failures.isEmpty());
    // It gave up once, however often it was played.
    QCOMPARE(game.silences.filter(full + QLatin1String(": ")).size(), 1);
}

// No thread of the game is left waiting on a file: with a pipe that no one writes to in place of
// a picture or a sound, the game ends at once when EXIT is chosen, or when a punch reports the
// picture. Run as the program runs, in a process of its own, timed on this test's clock.
namespace {

// Whether the process pid has ended: gone, or a zombie that nobody reaped, which runs no more.
bool processEnded(pid_t pid)
{
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state < line.size() && line.at(state) == 'Z';
}

// The game as the program starts it, with probe's arguments, where the session's own folder is
// the target folder's; "playing" once it says so.
class GameRun
{
public:
    GameRun(const GameFolder &folder, const QStringList &arguments,
            const QProcessEnvironment &extra = {})
    {
        m_game.setWorkingDirectory(folder.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        // No sound server to reach: nothing is heard from a test.
        environment.insert(QStringLiteral("PULSE_SERVER"),
                           QStringLiteral("unix:/nonexistent/pugnaro-test/native"));
        // These runs are judged by their exit status; under the sanitizers, the leak check at
        // exit (which the other probes make) would turn a rare report from the toolkit's own
        // teardown into another status.
        if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                   QStringLiteral(":detect_leaks=0"));
        environment.insert(extra);
        m_game.setProcessEnvironment(environment);
        m_game.start(QStringLiteral(EXIT_PROBE), arguments);
    }
    ~GameRun()
    {
        if (m_game.state() != QProcess::NotRunning) {
            m_game.kill();
            m_game.waitForFinished();
        }
    }
    // Generous: the start is never what a test times.
    bool waitUntilPlaying()
    {
        QByteArray out;
        const QDeadlineTimer startUp(60000);
        while (!out.contains("playing\n") && m_game.state() != QProcess::NotRunning &&
               !startUp.hasExpired()) {
            m_game.waitForReadyRead(100);
            out += m_game.readAllStandardOutput();
        }
        return out.contains("playing\n");
    }
    QProcess &process() { return m_game; }

private:
    QProcess m_game;
};

} // namespace

void TestBadData::exitEndsTheGameWhateverStandsInPlace_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // On stderr, with the file's full path for %1; empty: no picture is reported.
    QTest::addColumn<QString>("says");
    // What the desktop's gsettings does, after it writes its process id; empty: the system's.
    QTest::addColumn<QByteArray>("gsettings");

    const QString intact = QString::fromLatin1(files::kIntactPicture);
    const QString band = QString::fromLatin1(files::kBandPictures[0]);
    QTest::newRow("a pipe for the intact picture: the portrait stands in, EXIT ends the game")
        << intact << QStringList() << 0 << QString() << QByteArray();
    QTest::newRow("a pipe for a band's picture: the punch reports it and ends the game")
        << band << QStringList{QStringLiteral("punch")} << 1
        << QStringLiteral("Cannot load the picture \"%1\": it is a pipe, not a file.")
        << QByteArray();
    for (const char *name : {files::kPunchSound, files::kHealingSound}) {
        const QString sound = QString::fromLatin1(name);
        QTest::newRow(qPrintable(QStringLiteral("a pipe for %1: silent, EXIT ends the game")
                                     .arg(sound)))
            << sound << QStringList{QStringLiteral("silent"), sound} << 0
            << QStringLiteral("Sound \"%1\" stays silent: it is a pipe, not a file.")
            << QByteArray();
    }
    // The desktop is asked about motion as the window comes up, and EXIT may come before its
    // answer.
    const QString silentSound = QString::fromLatin1(files::kPunchSound);
    const QStringList afterTheQuestion{QStringLiteral("silent"), silentSound};
    const QString saysSilent =
        QStringLiteral("Sound \"%1\" stays silent: it is a pipe, not a file.");
    QTest::newRow("a gsettings that hangs: EXIT neither waits for it nor leaves it running")
        << silentSound << afterTheQuestion << 0 << saysSilent << QByteArray("exec /bin/sleep 60");
    QTest::newRow("a gsettings that answers at once: EXIT ends the game")
        << silentSound << afterTheQuestion << 0 << saysSilent << QByteArray("echo false");
}

void TestBadData::exitEndsTheGameWhateverStandsInPlace()
{
    QFETCH(QString, file);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    QFETCH(QByteArray, gsettings);

    GameFolder folder;
    putInPlace(folder, file, Stand::Pipe, 0);
    const QDir there(folder.path());
    const QString pidFile = there.filePath(QStringLiteral("gsettings.pid"));
    QProcessEnvironment environment;
    if (!gsettings.isEmpty()) {
        // EXIT comes once gsettings is running.
        arguments << QStringLiteral("asked") << pidFile;
        QVERIFY(there.mkpath(QStringLiteral("bin")));
        const QString program = there.filePath(QStringLiteral("bin/gsettings"));
        folder.writeFile(program, "#!/bin/sh\necho $$ > '" + QFile::encodeName(pidFile) + "'\n" +
                                      gsettings + '\n');
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        environment.insert(QStringLiteral("PATH"),
                           there.filePath(QStringLiteral("bin")) + u':' +
                               QProcessEnvironment::systemEnvironment().value(
                                   QStringLiteral("PATH")));
        // No settings file answers first.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), there.filePath(QStringLiteral("bin")));
    }
    GameRun run(folder, arguments, environment);
    QProcess &game = run.process();
    QVERIFY2(run.waitUntilPlaying(), "the game was never ready to be played");
    QElapsedTimer clock;
    clock.start();
    // A few seconds, far beyond the moment EXIT takes, for a busy machine.
    const bool ended = game.state() == QProcess::NotRunning || game.waitForFinished(5000);
    const qint64 took = clock.elapsed();
    QVERIFY2(ended, qPrintable(QStringLiteral("still running %1 ms on").arg(took)));
    qInfo("the game ended %lld ms after it was played", took);
    const QString errors = QString::fromUtf8(game.readAllStandardError());
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QVERIFY2(game.exitCode() == exitCode, qPrintable(errors));
    if (says.isEmpty())
        QVERIFY2(!errors.contains(QLatin1String("Cannot load")), qPrintable(errors));
    else
        QVERIFY2(errors.contains(says.arg(QDir(folder.path()).filePath(file))),
                 qPrintable(errors));
    // Whatever the game asked is over with it, asked or not by the time EXIT came.
    QVERIFY2(!errors.contains(QLatin1String("Destroyed while process")), qPrintable(errors));
    QFile pid(pidFile);
    if (!gsettings.isEmpty()) {
        QVERIFY(pid.open(QIODevice::ReadOnly));
        const auto asked = pid_t(pid.readAll().trimmed().toLongLong());
        QVERIFY(asked > 0);
        QVERIFY2(processEnded(asked), "gsettings still runs");
    }
}

void TestBadData::endedOtherwiseLeavesNothing_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM, as at logout: the game quits as EXIT does") << int(SIGTERM);
    QTest::newRow("SIGHUP, as its terminal closes: the same") << int(SIGHUP);
    QTest::newRow("SIGKILL: the maker ends, and the next start sweeps the copy") << int(SIGKILL);
}

// The game ended while the target maker is open on a pasted photo, by a signal rather than EXIT:
// the maker ends with it, and the game's private copy of the photo does not outlive it.
void TestBadData::endedOtherwiseLeavesNothing()
{
    QFETCH(int, signal);
    GameFolder folder;
    const QDir there(folder.path());
    const QString makerPid = there.filePath(QStringLiteral("maker.pid"));
    const QString maker = there.filePath(QStringLiteral("maker"));
    folder.writeFile(maker, "#!/bin/sh\necho $$ > '" + QFile::encodeName(makerPid) +
                                "'\nexec /bin/sleep 600\n");
    QVERIFY(QFile::setPermissions(maker, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QDir copies(there.filePath(QStringLiteral("pugnaro-photos")));
    const auto copiesLeft = [&copies] { return copies.entryList(QDir::Files | QDir::Hidden); };

    {
        GameRun game(folder, {QStringLiteral("paste"), maker, QStringLiteral("asked"), makerPid,
                              QStringLiteral("hold")});
        QVERIFY2(game.waitUntilPlaying(), "the maker never started on the pasted photo");
        QCOMPARE(copiesLeft().size(), 1);
        QVERIFY(copiesLeft().first().startsWith(QLatin1String("pugnaro-photo-")));
        QVERIFY(::kill(pid_t(game.process().processId()), signal) == 0);
        QVERIFY(game.process().waitForFinished(10000));
        if (signal == SIGKILL) {
            QCOMPARE(game.process().exitStatus(), QProcess::CrashExit);
        } else {
            QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
            QCOMPARE(game.process().exitCode(), 0);
        }
    }
    QFile pid(makerPid);
    QVERIFY(pid.open(QIODevice::ReadOnly));
    const auto makerRun = pid_t(pid.readAll().trimmed().toLongLong());
    QVERIFY(makerRun > 0);
    QTRY_VERIFY2_WITH_TIMEOUT(processEnded(makerRun), "the maker outlived the game", 10000);

    if (signal == SIGKILL) {
        QCOMPARE(copiesLeft().size(), 1); // nothing ran to remove it
        GameRun next(folder, {});
        QVERIFY(next.waitUntilPlaying());
        QVERIFY(next.process().waitForFinished(10000));
        QCOMPARE(next.process().exitCode(), 0);
    }
    QCOMPARE(copiesLeft(), QStringList());
}

QTEST_MAIN(TestBadData)
#include "tst_bad_data.moc"
