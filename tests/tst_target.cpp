// SPDX-License-Identifier: GPL-3.0-or-later
// pugnaro-target as a player runs it: real and made-up photos in, targets the game can punch
// out, and bad input refused without a file written.
#include "cartoon.h"
#include "face_finder.h"
#include "fitting.h"
#include "game_files.h"
#include "game_fixture.h"
#include "injuries.h"
#include "photo_file.h"
#include "target_key.h"
#include "target_store.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

struct Run
{
    int status = -1;
    QString out;
    QStringList errorLines;
    QStringList leftInTemporary; // what the run left in its temporary folder, where none belongs
};

// childSetup runs in the tool's process before it starts.
Run runTool(const QStringList &arguments, const QString &dataHome,
            const std::function<void()> &childSetup = {})
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    // A temporary folder of its own, empty: the tool stages a target beside the targets, never
    // there, where on another file system no rename would put it in place.
    const QTemporaryDir temporary;
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    tool.setProcessEnvironment(environment);
    if (childSetup)
        tool.setChildProcessModifier(childSetup);
    tool.start(QStringLiteral(PUGNARO_TARGET), arguments);
    Run run;
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.errorLines =
        QString::fromUtf8(tool.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.leftInTemporary =
        QDir(temporary.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return run;
}

// Mean absolute difference over all channels, 0 to 255.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column)
            sum += std::abs(qRed(p[column]) - qRed(q[column])) +
                   std::abs(qGreen(p[column]) - qGreen(q[column])) +
                   std::abs(qBlue(p[column]) - qBlue(q[column]));
    }
    return sum / (3.0 * x.width() * x.height());
}

// The first pixel of the frame's outer ring where a damaged picture differs from the unharmed one
// by more than JPEG's own noise: a mark that reaches the edge, likely cut by it. In brightness
// alone: JPEG smears colour over 16 pixels, brightness over 8, and every mark is outlined in ink.
std::optional<QPoint> markAtEdge(const QImage &damaged, const QImage &unharmed)
{
    constexpr int kRing = 2;
    constexpr int kNoise = 40; // of 255
    const QImage a = damaged.convertToFormat(QImage::Format_RGB32);
    const QImage b = unharmed.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (x >= kRing && y >= kRing && x < a.width() - kRing && y < a.height() - kRing)
                continue;
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > kNoise)
                return QPoint(x, y);
        }
    return std::nullopt;
}

// A JPEG whose EXIF orientation 6 asks a viewer to turn it a quarter clockwise.
QByteArray sidewaysJpeg(const QImage &upright)
{
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        upright.transformed(QTransform().rotate(-90)).save(&buffer, "JPEG", 92);
    }
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    const auto le16 = [&](quint16 v) { tiff.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto le32 = [&](quint32 v) { le16(quint16(v & 0xffff)), le16(quint16(v >> 16)); };
    le16(1);                        // one entry
    le16(0x0112), le16(3), le32(1); // Orientation, SHORT, one value
    le16(6), le16(0);
    le32(0); // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xff));
    return jpeg.insert(2, segment + payload);
}

// Soft shapes with no face among them, so that the photo's upper middle is used.
QImage facelessPhoto(QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x30, 0x60, 0xa0));
    sky.setColorAt(1, QColor(0xe0, 0xc0, 0x80));
    p.fillRect(photo.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x80, 0x40));
    p.drawEllipse(
        QRectF(-0.2 * size.width(), 0.7 * size.height(), 1.4 * size.width(), 0.6 * size.height()));
    return photo;
}

// A faceless photo whose left half is cut out: fully transparent, over a colour that must not
// show.
QImage cutOutPhoto(QSize size)
{
    QImage photo = facelessPhoto(size).convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < size.height(); ++row)
        for (int column = 0; column < size.width() / 2; ++column)
            photo.setPixel(column, row, qRgba(0xff, 0x00, 0x00, 0x00));
    return photo;
}

// A photo as the tool is to see it: its transparent parts over the backdrop.
QImage onBackdrop(const QImage &photo)
{
    QImage laid(photo.size(), QImage::Format_RGB32);
    laid.fill(picture::kPhotoBackdrop);
    QPainter(&laid).drawImage(0, 0, photo);
    return laid;
}

// Makes a HEIC photo with libheif's own encoder, as a phone would save it.
bool writeHeic(const QImage &photo, const QString &heic)
{
    const QString png = heic + QStringLiteral(".png");
    if (!photo.save(png))
        return false;
    QProcess encoder;
    encoder.start(QStringLiteral("heif-enc"),
                  {QStringLiteral("-q"), QStringLiteral("85"), png, QStringLiteral("-o"), heic});
    return encoder.waitForFinished(120000) && encoder.exitStatus() == QProcess::NormalExit &&
           encoder.exitCode() == 0 && QFile::remove(png);
}

// A flat grey photo of the given size as a HEIC or an AVIF, made with libheif's own encoder at
// its fastest, as a large photo is otherwise slow to make.
bool writeFlatHeif(QSize size, const QString &file, bool avif)
{
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(QColor(0x80, 0x80, 0x80));
    const QString png = file + QStringLiteral(".png");
    if (!photo.save(png))
        return false;
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("10"), QStringLiteral("-p"),
                          avif ? QStringLiteral("speed=9") : QStringLiteral("preset=ultrafast")};
    if (avif)
        arguments << QStringLiteral("-A");
    QProcess encoder;
    encoder.start(QStringLiteral("heif-enc"), arguments << png << QStringLiteral("-o") << file);
    return encoder.waitForFinished(120000) && encoder.exitStatus() == QProcess::NormalExit &&
           encoder.exitCode() == 0 && QFile::remove(png);
}

// The file with every picture's header size ('ispe') set to the one given, the coded pictures
// left as they are; empty if it has no such header.
QByteArray withHeaderSize(QByteArray heif, QSize claimed)
{
    bool found = false;
    for (qsizetype at = heif.indexOf("ispe"); at >= 4 && at + 16 <= heif.size();
         at = heif.indexOf("ispe", at + 4)) {
        for (int i = 0; i < 4; ++i) {
            heif[at + 8 + i] = char(quint32(claimed.width()) >> (24 - 8 * i));
            heif[at + 12 + i] = char(quint32(claimed.height()) >> (24 - 8 * i));
        }
        found = true;
    }
    return found ? heif : QByteArray();
}

// Reads and writes the boxes of a HEIF file of the layout heif-enc writes: the meta box's
// version 0 parts, the pictures' data after the meta box, found by offsets in the file.
class HeifBoxes
{
public:
    explicit HeifBoxes(QByteArray &bytes) : m_bytes(bytes) {}

    quint64 read(qsizetype at, int size) const
    {
        quint64 value = 0;
        for (int i = 0; i < size && at + i < m_bytes.size(); ++i)
            value = value << 8 | quint8(m_bytes[at + i]);
        return value;
    }

    void write(qsizetype at, int size, quint64 value)
    {
        for (int i = size - 1; i >= 0; --i, value >>= 8)
            m_bytes[at + i] = char(value & 0xff);
    }

    // The boxes from start to end by their types, each where it starts.
    QMap<QByteArray, qsizetype> in(qsizetype start, qsizetype end) const
    {
        QMap<QByteArray, qsizetype> found;
        for (qsizetype at = start; at + 8 <= end && read(at, 4) >= 8; at += qsizetype(read(at, 4)))
            found.insert(m_bytes.mid(at + 4, 4), at);
        return found;
    }

    qsizetype meta() const { return in(0, m_bytes.size()).value("meta", -1); }

    // The meta box's parts (pitm, iloc, iprp...); empty without a meta box.
    QMap<QByteArray, qsizetype> inMeta() const
    {
        const qsizetype at = meta();
        return at < 0 ? QMap<QByteArray, qsizetype>() : in(at + 12, at + qsizetype(read(at, 4)));
    }

    // Where each picture's data is said to start, as (where, how many bytes): its item's base
    // offset where that is given, else each of its extents' offsets. Empty for another layout.
    // extentCounts, when given, gets where each item says how many extents it has (2 bytes).
    QList<std::pair<qsizetype, int>> dataOffsets(QList<qsizetype> *extentCounts = nullptr) const
    {
        const qsizetype iloc = inMeta().value("iloc", -1);
        if (iloc < 0 || read(iloc + 8, 1) != 0)
            return {};
        const int offsetSize = int(read(iloc + 12, 1) >> 4),
                  lengthSize = int(read(iloc + 12, 1) & 15),
                  baseSize = int(read(iloc + 13, 1) >> 4);
        QList<std::pair<qsizetype, int>> found;
        qsizetype at = iloc + 16;
        for (quint64 item = 0, items = read(iloc + 14, 2); item < items; ++item) {
            const qsizetype base = at + 4; // past the item's number and its data reference
            const bool fromBase = read(base, baseSize) != 0;
            if (fromBase)
                found.append({base, baseSize});
            const quint64 extents = read(base + baseSize, 2);
            if (extentCounts)
                extentCounts->append(base + baseSize);
            at = base + baseSize + 2;
            for (quint64 extent = 0; extent < extents; ++extent, at += offsetSize + lengthSize)
                if (!fromBase)
                    found.append({at, offsetSize});
        }
        return found;
    }

private:
    QByteArray &m_bytes;
};

// A HEIC as a phone saves a photo taken sideways: its primary picture carries an 'irot'
// property, quarter turns anticlockwise that a viewer makes, which heif-enc cannot set. Takes
// the layout heif-enc writes; empty for any other.
QByteArray withRotation(QByteArray heic, int quarters)
{
    HeifBoxes boxes(heic);
    const qsizetype meta = boxes.meta();
    const auto inMeta = boxes.inMeta();
    const qsizetype pitm = inMeta.value("pitm", -1), iprp = inMeta.value("iprp", -1);
    const auto offsets = boxes.dataOffsets();
    if (pitm < 0 || iprp < 0 || offsets.isEmpty() || boxes.read(pitm + 8, 1) != 0)
        return {};
    const auto inIprp = boxes.in(iprp + 8, iprp + qsizetype(boxes.read(iprp, 4)));
    const qsizetype ipco = inIprp.value("ipco", -1), ipma = inIprp.value("ipma", -1);
    if (ipco < 0 || ipma < ipco || boxes.read(ipma + 8, 4) != 0)
        return {};
    const qsizetype properties = boxes.in(ipco + 8, ipco + qsizetype(boxes.read(ipco, 4))).size();
    constexpr int kAdded = 10; // the irot box, 9 bytes, and the byte that gives it the picture

    // The pictures' data lies after the meta box, which grows.
    for (const auto &[at, size] : offsets)
        boxes.write(at, size, boxes.read(at, size) + kAdded);
    qsizetype association = -1;
    qsizetype at = ipma + 16;
    for (quint64 entry = 0, entries = boxes.read(ipma + 12, 4); entry < entries; ++entry) {
        const quint64 count = boxes.read(at + 2, 1);
        if (boxes.read(at, 2) == boxes.read(pitm + 12, 2)) {
            heic[at + 2] = char(count + 1);
            association = at + 3 + qsizetype(count);
        }
        at += 3 + qsizetype(count);
    }
    if (association < 0 || properties >= 127)
        return {};
    heic.insert(association, char(0x80 | (properties + 1))); // essential: the next property
    heic.insert(ipco + qsizetype(boxes.read(ipco, 4)),
                QByteArray("\0\0\0\x09irot", 8) + char(quarters & 3));
    boxes.write(ipma + 9, 4, boxes.read(ipma + 9, 4) + 1); // behind the irot box now
    boxes.write(ipco, 4, boxes.read(ipco, 4) + 9);
    boxes.write(iprp, 4, boxes.read(iprp, 4) + kAdded);
    boxes.write(meta, 4, boxes.read(meta, 4) + kAdded);
    return heic;
}

// The file with every picture's data said to start at its end, as when a copy stopped short;
// empty for a layout other than heif-enc's.
QByteArray withDataPastEnd(QByteArray heif)
{
    HeifBoxes boxes(heif);
    const auto offsets = boxes.dataOffsets();
    for (const auto &[at, size] : offsets)
        boxes.write(at, size, quint64(heif.size()));
    return offsets.isEmpty() ? QByteArray() : heif;
}

// The file with no data at all for any picture: each item says it has no extents, and what
// followed stays in place, as a damaged or hand-made file may have it.
QByteArray withoutData(QByteArray heif)
{
    HeifBoxes boxes(heif);
    QList<qsizetype> counts;
    boxes.dataOffsets(&counts);
    for (const qsizetype at : counts)
        boxes.write(at, 2, 0);
    return counts.isEmpty() ? QByteArray() : heif;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The upright photo's files the target was made from, as the tool would read them.
QString dataFolder()
{
    return QDir::current().filePath(QStringLiteral("test-photos"));
}

QStringList snapshot(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << info.filePath() + QLatin1Char(' ') + QString::number(info.size()) +
                       QLatin1Char(' ') + QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

// Every entry under root and what it holds: a file's bytes, a link's target, or a mark for a
// folder.
QMap<QString, QByteArray> contents(const QString &root)
{
    QMap<QString, QByteArray> found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QFile file(info.filePath());
        found[QDir(root).relativeFilePath(info.filePath())] =
            info.isSymLink()                 ? "link to " + info.symLinkTarget().toUtf8()
            : info.isDir()                   ? QByteArray("folder")
            : file.open(QIODevice::ReadOnly) ? file.readAll()
                                             : QByteArray("unreadable");
    }
    return found;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The hidden entries of the targets folder: staging folders, made or left.
QStringList hiddenEntries(const QString &targets)
{
    QStringList hidden =
        QDir(targets).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    hidden.removeIf([](const QString &name) { return !name.startsWith(QLatin1Char('.')); });
    return hidden;
}

} // namespace

class TestTarget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menuEntryStartsFromAnyFolder_data();
    void menuEntryStartsFromAnyFolder();
    void photos_data();
    void photos();
    void skinMarksStayOnTheFace_data();
    void skinMarksStayOnTheFace();
    void badInput_data();
    void badInput();
    void shortOfMemory_data();
    void shortOfMemory();
    void folderNames_data();
    void folderNames();
    void replaceListAndRemove();
    void names_data();
    void names();
    void mirroredEdgesTold_data();
    void mirroredEdgesTold();
    void sharpPictures_data();
    void sharpPictures();
    void failedReplace_data();
    void failedReplace();
    void staleStaging_data();
    void staleStaging();
    void killedAtAnyStepThenRunAgain_data();
    void killedAtAnyStepThenRunAgain();
    void targetPlaysInTheGame();

private:
    QTemporaryDir m_made; // photos the tests make
    QString path(const QString &name) const { return QDir(m_made.path()).filePath(name); }
    std::unique_ptr<FaceFinder> m_finder;
};

void TestTarget::initTestCase()
{
    QVERIFY(m_made.isValid());
    QString error;
    m_finder = FaceFinder::load(&error);
    QVERIFY2(m_finder, qPrintable(error));
    const QImage astronaut(QDir(dataFolder()).filePath(QStringLiteral("astronaut.png")));
    QVERIFY(!astronaut.isNull());

    QFile sideways(path(QStringLiteral("sideways.jpg")));
    QVERIFY(sideways.open(QIODevice::WriteOnly));
    sideways.write(sidewaysJpeg(astronaut));
    sideways.close();
    QVERIFY(astronaut.scaled(3000, 3000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .save(path(QStringLiteral("large.jpg")), "JPEG", 90));
    // Photos of faces as players have them, made of the real portrait: a close-up, a wide strip,
    // a small photo, and a group of three heads, the largest in the middle.
    QVERIFY(astronaut.copy(148, 40, 150, 180).save(path(QStringLiteral("close-up.png"))));
    QVERIFY(astronaut.copy(0, 40, 512, 150).save(path(QStringLiteral("face-strip.png"))));
    QVERIFY(astronaut.copy(0, 55, 512, 110).save(path(QStringLiteral("face-band.png"))));
    QVERIFY(astronaut.scaled(160, 160, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .save(path(QStringLiteral("small-face.png"))));
    QImage group(900, 400, QImage::Format_RGB32);
    group.fill(QColor(0x80, 0x90, 0xa0));
    {
        const QImage head = astronaut.copy(123, 20, 200, 240).convertToFormat(QImage::Format_RGB32);
        // Each in a tint of its own, so that a picture tells which of them it shows.
        const auto tinted = [&head](int red, int green, int blue) {
            QImage copy = head;
            for (int y = 0; y < copy.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(copy.scanLine(y));
                for (int x = 0; x < copy.width(); ++x)
                    line[x] = qRgb(qRed(line[x]) * red / 100, qGreen(line[x]) * green / 100,
                                   qBlue(line[x]) * blue / 100);
            }
            return copy;
        };
        QPainter p(&group);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(40, 100, 150, 180), tinted(100, 75, 75));
        p.drawImage(QRect(300, 60, 250, 300), tinted(75, 100, 75));
        p.drawImage(QRect(650, 90, 180, 216), tinted(75, 75, 100));
    }
    QVERIFY(group.save(path(QStringLiteral("group.png"))));
    // Harder ones, where a detector that goes by size or by eyes alone takes the wrong face or
    // none: a head tilted 25 degrees, her face 200 pixels wide in a 4000 x 3000 scene, dim, in
    // black and white, and two people, the one in front in dark glasses.
    QVERIFY(astronaut.transformed(QTransform().rotate(25), Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32)
                .save(path(QStringLiteral("tilted.png"))));
    {
        QImage scene = facelessPhoto({4000, 3000});
        QPainter p(&scene);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(2600, 1500, 1100, 1100), astronaut); // her face about 190 wide
        p.end();
        QVERIFY(scene.save(path(QStringLiteral("wide-scene.jpg")), "JPEG", 90));
    }
    {
        QImage dim = astronaut.convertToFormat(QImage::Format_RGB32);
        QImage grey = dim.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < dim.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(dim.scanLine(y));
            for (int x = 0; x < dim.width(); ++x)
                line[x] =
                    qRgb(qRed(line[x]) * 3 / 10, qGreen(line[x]) * 3 / 10, qBlue(line[x]) * 3 / 10);
        }
        QVERIFY(dim.save(path(QStringLiteral("dim.png"))));
        QVERIFY(grey.save(path(QStringLiteral("black-and-white.png"))));
    }
    {
        QImage two(800, 600, QImage::Format_RGB32);
        two.fill(QColor(0x70, 0x80, 0x60));
        QPainter p(&two);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(540, 20, 240, 240), astronaut); // behind: her face about 45 wide
        p.drawImage(QRect(20, 60, 520, 520), astronaut);  // in front: about 90 wide
        // Tinted lenses in a thin frame, through which her eyes barely show.
        const qreal s = 520.0 / 512;
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2 * s));
        p.setBrush(QColor(0x10, 0x10, 0x14, 200));
        p.setRenderHint(QPainter::Antialiasing);
        for (const QPointF eye : {QPointF(197, 103), QPointF(252, 105)})
            p.drawRoundedRect(
                QRectF(QPointF(20, 60) + (eye - QPointF(15, 9)) * s, QSizeF(30, 18) * s), 6 * s,
                6 * s);
        p.drawLine(QPointF(20, 60) + QPointF(212, 103) * s,
                   QPointF(20, 60) + QPointF(237, 104) * s);
        p.end();
        QVERIFY(two.save(path(QStringLiteral("dark-glasses.png"))));
    }
    QVERIFY(facelessPhoto({60, 80}).save(path(QStringLiteral("small.png"))));
    QVERIFY(facelessPhoto({500, 682}).save(path(QStringLiteral("plain.png"))));
    QVERIFY(facelessPhoto({512, 512}).save(path(QStringLiteral("square.png"))));
    // The least that fills the frame enlarged 8 times, and a column short of it.
    QVERIFY(facelessPhoto({32, 43}).save(path(QStringLiteral("tiny.png"))));
    QVERIFY(facelessPhoto({31, 43}).save(path(QStringLiteral("too-tiny.png"))));
    // Thin strips, small files, which would be enlarged hundreds of times.
    QVERIFY(facelessPhoto({10000, 1}).save(path(QStringLiteral("wide-strip.png"))));
    QVERIFY(facelessPhoto({1, 10000}).save(path(QStringLiteral("tall-strip.png"))));
    QVERIFY(facelessPhoto({7000, 5000}).save(path(QStringLiteral("35mp.jpg")), "JPEG", 90));
    QVERIFY(facelessPhoto({8000, 6000}).save(path(QStringLiteral("48mp.jpg")), "JPEG", 90));
    // A face the tool draws on, as large: what it draws with then takes threads of its own.
    QVERIFY(astronaut.scaled(7000, 7000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .save(path(QStringLiteral("49mp-face.jpg")), "JPEG", 90));
    QVERIFY(cutOutPhoto({500, 682}).save(path(QStringLiteral("cut-out.png"))));
    // heif-enc comes with the test packages (scripts/setup.sh).
    QVERIFY2(writeHeic(astronaut, path(QStringLiteral("astronaut.heic"))), "heif-enc failed");
    // Stored turned a quarter anticlockwise; three more quarters stand it up.
    QVERIFY(writeHeic(astronaut.transformed(QTransform().rotate(-90)),
                      path(QStringLiteral("turned.heic"))));
    const QByteArray turned = withRotation(fileBytes(path(QStringLiteral("turned.heic"))), 3);
    QVERIFY2(!turned.isEmpty(), "heif-enc wrote a HEIC of another layout");
    writeFile(path(QStringLiteral("turned.heic")), turned);
    // Coded at 7800 x 7000, over the cap, while their headers claim 4000 x 4000, under it.
    for (const char *name : {"understated.heic", "understated.avif"}) {
        const QString file = path(QString::fromLatin1(name));
        QVERIFY2(writeFlatHeif({7800, 7000}, file, file.endsWith(QLatin1String(".avif"))),
                 "heif-enc failed");
        const QByteArray claimed = withHeaderSize(fileBytes(file), {4000, 4000});
        QVERIFY2(!claimed.isEmpty(), "heif-enc wrote a file without a header size");
        writeFile(file, claimed);
    }
    // Small ones whose pictures' data would start where the file ends, as a copy stopped short.
    for (const char *name : {"past-end.heic", "past-end.avif"}) {
        const QString file = path(QString::fromLatin1(name));
        QVERIFY2(writeFlatHeif({64, 64}, file, file.endsWith(QLatin1String(".avif"))),
                 "heif-enc failed");
        const QByteArray cut = withDataPastEnd(fileBytes(file));
        QVERIFY2(!cut.isEmpty(), "heif-enc wrote a HEIF of another layout");
        writeFile(file, cut);
    }
    QVERIFY2(writeFlatHeif({64, 64}, path(QStringLiteral("no-data.avif")), true),
             "heif-enc failed");
    const QByteArray noData = withoutData(fileBytes(path(QStringLiteral("no-data.avif"))));
    QVERIFY2(!noData.isEmpty(), "heif-enc wrote a HEIF of another layout");
    writeFile(path(QStringLiteral("no-data.avif")), noData);
    if (QImageWriter::supportedImageFormats().contains("webp"))
        QVERIFY(facelessPhoto({500, 682}).save(path(QStringLiteral("plain.webp")), "WEBP", 95));
}

void TestTarget::photos_data()
{
    QTest::addColumn<QString>("photo");
    QTest::addColumn<QStringList>("more"); // further arguments
    QTest::addColumn<int>("faces");        // how many --faces lists
    QTest::addColumn<QString>("says");     // the first line; {N} is the box --faces gives face N
    QTest::addColumn<QRectF>("chosenAt");  // where the face used has its centre; null: no face
    QTest::addColumn<bool>("soft");        // whether it says the target will look soft
    const QDir real(dataFolder());
    const auto made = [this](const char *name) { return path(QString::fromLatin1(name)); };
    const QString one = QStringLiteral("found 1 face, at {1}; --face X,Y,W,H marks another");
    const QString none =
        QStringLiteral("no face found: the upper middle is used; --face X,Y,W,H marks it");
    const QRectF astronautFace(190, 80, 70, 70); // round her face's centre, upright
    QTest::newRow("a real portrait: its face is found and put in the cartoon's place")
        << real.filePath(QStringLiteral("astronaut.png")) << QStringList() << 1 << one
        << astronautFace << false;
    QTest::newRow("a cat: no human face, the upper middle is used")
        << real.filePath(QStringLiteral("chelsea.png")) << QStringList() << 0 << none << QRectF()
        << false;
    // A detector that ranks by size alone also takes his shoulder for a face.
    QTest::newRow("a footballer before a crowd: his face alone is taken for one")
        << real.filePath(QStringLiteral("messi5.jpg")) << QStringList() << 1 << one
        << QRectF(200, 60, 65, 80) << true;
    QTest::newRow("a group: the likeliest face is used, and the others offered")
        << made("group.png") << QStringList() << 3
        << "found 3 faces, used the likeliest (1): sure to be a face, and near the camera; "
           "--face 2 or 3 picks another"
        << QRectF(300, 60, 250, 300) << false;
    QTest::newRow("a group: --face 2 picks the second face listed")
        << made("group.png") << QStringList{"--face", "2"} << 3 << "used face 2 of 3, at {2}"
        << QRectF(650, 90, 180, 216) << false;
    QTest::newRow("a group: --face 3 picks the third face listed")
        << made("group.png") << QStringList{"--face", "3"} << 3 << "used face 3 of 3, at {3}"
        << QRectF(40, 100, 150, 180) << false;
    QTest::newRow("a close-up: the photo is cropped, its face larger than the singer's")
        << made("close-up.png") << QStringList() << 1 << one << QRectF(45, 40, 60, 60) << false;
    QTest::newRow("a wide strip: its face is enlarged for the photo to cover the frame")
        << made("face-strip.png") << QStringList() << 1 << one << QRectF(190, 40, 70, 70) << false;
    QTest::newRow("a head tilted 25 degrees is found, and its face used")
        << made("tilted.png") << QStringList() << 1 << one << QRectF(320, 160, 90, 90) << false;
    QTest::newRow("a face 190 pixels wide in a 4000 x 3000 scene is found")
        << made("wide-scene.jpg") << QStringList() << 1 << one << QRectF(2950, 1650, 250, 250)
        << false;
    QTest::newRow("a dim photo: its face is found")
        << made("dim.png") << QStringList() << 1 << one << astronautFace << false;
    QTest::newRow("a black-and-white photo: its face is found")
        << made("black-and-white.png") << QStringList() << 1 << one << astronautFace << false;
    QTest::newRow("two people: the one in front in dark glasses is used, not the eyes behind")
        << made("dark-glasses.png") << QStringList() << 2
        << "found 2 faces, used the likeliest (1): sure to be a face, and near the camera; "
           "--face 2 picks another"
        << QRectF(190, 110, 130, 130) << false;
    QTest::newRow("a face under 64 pixels wide is made, and said to look soft")
        << made("small-face.png") << QStringList() << 1 << one << QRectF(58, 24, 24, 24) << true;
    QTest::newRow("EXIF orientation: a sideways JPEG is stood up first")
        << made("sideways.jpg") << QStringList() << 1 << one << astronautFace << false;
    QTest::newRow("a large photo is scaled down to the frame")
        << made("large.jpg") << QStringList() << 1 << one << QRectF(1100, 450, 420, 420) << false;
    QTest::newRow("a 35-megapixel photo, above Qt's own limit and within the game's")
        << made("35mp.jpg") << QStringList() << 0 << none << QRectF() << false;
    QTest::newRow("a 48-megapixel photo, a phone's full resolution")
        << made("48mp.jpg") << QStringList() << 0 << none << QRectF() << false;
    QTest::newRow("HEIC, what phones save, read through libheif")
        << made("astronaut.heic") << QStringList() << 1 << one << astronautFace << false;
    QTest::newRow("a HEIC saved sideways is stood up as its irot property says")
        << made("turned.heic") << QStringList() << 1 << one << astronautFace << false;
    QTest::newRow("a transparent PNG: the cut-out half lies on the light backdrop")
        << made("cut-out.png") << QStringList() << 0 << none << QRectF() << false;
    QTest::newRow("a photo smaller than the frame is scaled up to fill it")
        << made("small.png") << QStringList() << 0 << none << QRectF() << false;
    QTest::newRow("a photo of 32 x 43 fills the frame at the largest scale")
        << made("tiny.png") << QStringList() << 0 << none << QRectF() << false;
    // Its marks would reach past the frame's top and left: they are kept kMarkMargin inside.
    QTest::newRow("a face box in the photo's corner: the marks pressed to the frame keep off it")
        << made("plain.png") << QStringList{"--face", "0,0,200,200"} << 0
        << "used the face given at 0,0,200,200" << QRectF() << false;
    QTest::newRow("PNG without a face")
        << made("plain.png") << QStringList() << 0 << none << QRectF() << false;
    QTest::newRow("WebP, where Qt reads it")
        << made("plain.webp") << QStringList() << 0 << none << QRectF() << false;
}

void TestTarget::photos()
{
    QFETCH(QString, photo);
    QFETCH(QStringList, more);
    QFETCH(int, faces);
    QFETCH(QString, says);
    QFETCH(QRectF, chosenAt);
    QFETCH(bool, soft);
    if (!QFile::exists(photo))
        QSKIP("Qt writes no WebP here (qt6-image-formats-plugins)");
    QTemporaryDir dataHome;

    // --faces lists them in the upright photo's pixels, and writes nothing.
    const Run listed = runTool({photo, QStringLiteral("--faces")}, dataHome.path());
    QCOMPARE(listed.status, 0);
    const QStringList boxes = listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(boxes.size(), faces);
    const QRegularExpression line(QStringLiteral("^(\\d+): ((\\d+),(\\d+),(\\d+),(\\d+))$"));
    QStringList boxTexts;
    QList<QRectF> found;
    for (int i = 0; i < boxes.size(); ++i) {
        const QRegularExpressionMatch match = line.match(boxes[i]);
        QVERIFY2(match.hasMatch() && match.captured(1).toInt() == i + 1, qPrintable(boxes[i]));
        boxTexts << match.captured(2);
        found << QRectF(match.captured(3).toInt(), match.captured(4).toInt(),
                        match.captured(5).toInt(), match.captured(6).toInt());
    }
    QCOMPARE(snapshot(dataHome.path()), QStringList());

    const Run run =
        runTool(QStringList{photo, QStringLiteral("--name"), QStringLiteral("Test Target")} + more,
                dataHome.path());
    QVERIFY2(run.status == 0, qPrintable(run.errorLines.join(QLatin1Char('\n'))));
    QCOMPARE(run.leftInTemporary, QStringList());
    QString said = says;
    for (int i = 0; i < boxTexts.size(); ++i)
        said.replace(QStringLiteral("{%1}").arg(i + 1), boxTexts[i]);
    QCOMPARE(run.out.section(QLatin1Char('\n'), 0, 0), said);
    QCOMPARE(run.out.contains(QLatin1String("the target will look soft")), soft);
    // The face used is the one expected, where this photo shows it.
    if (!chosenAt.isNull()) {
        const QRegularExpressionMatch number =
            QRegularExpression(QStringLiteral("face (\\d+) of")).match(said);
        const QRectF chosen = found.value(number.hasMatch() ? number.captured(1).toInt() - 1 : 0);
        QVERIFY2(chosenAt.contains(chosen.center()), qPrintable(QStringLiteral("face used at %1,%2")
                                                                    .arg(chosen.center().x())
                                                                    .arg(chosen.center().y())));
    }

    const QDir folder(dataHome.filePath(QStringLiteral("pugnaro/targets/test-target")));
    QList<QImage> pictures{QImage(folder.filePath(QLatin1String(files::kIntactPicture)))};
    for (const char *band : files::kBandPictures)
        pictures << QImage(folder.filePath(QLatin1String(band)));
    for (const QImage &picture : pictures)
        QCOMPARE(picture.size(), QSize(250, 341));
    // Of faces in tints of their own, the picture shows the one the tool says it used: the
    // colour of its face spot is that face's in the photo more than any other's.
    if (found.size() > 1 && QFileInfo(photo).fileName() == QLatin1String("group.png")) {
        const auto meanColour = [](const QImage &image, const QRectF &area) {
            const QImage part = image.copy(area.toRect())
                                    .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            return QColor(part.pixel(0, 0));
        };
        const QColor shown = meanColour(pictures[0], cartoon::portraitFace().box);
        const QImage original(photo);
        const QRegularExpressionMatch number =
            QRegularExpression(QStringLiteral("face (\\d+) of")).match(said);
        const qsizetype used = number.hasMatch() ? number.captured(1).toInt() - 1 : 0;
        const auto distance = [&](qsizetype face) {
            const QColor there = meanColour(original, found[face]);
            return std::abs(there.red() - shown.red()) + std::abs(there.green() - shown.green()) +
                   std::abs(there.blue() - shown.blue());
        };
        for (qsizetype face = 0; face < found.size(); ++face)
            if (face != used)
                QVERIFY2(distance(used) < distance(face),
                         qPrintable(QStringLiteral("the picture's face looks like face %1, not %2")
                                        .arg(face + 1)
                                        .arg(used + 1)));
    }

    // Each punch leaves more on the face than the one before, and no mark is cut by the frame:
    // the frame's outer pixels are as the unharmed picture has them.
    double previous = 0;
    for (int band = 1; band < pictures.size(); ++band) {
        const double difference = meanDifference(pictures[band], pictures[0]);
        QVERIFY2(
            difference > previous,
            qPrintable(
                QStringLiteral("band %1: %2 after %3").arg(band).arg(difference).arg(previous)));
        previous = difference;
        const std::optional<QPoint> cut = markAtEdge(pictures[band], pictures[0]);
        QVERIFY2(!cut, qPrintable(QStringLiteral("band %1: a mark reaches the frame's edge at "
                                                 "%2,%3")
                                      .arg(band)
                                      .arg(cut ? cut->x() : 0)
                                      .arg(cut ? cut->y() : 0)));
    }

    const QRectF spot = cartoon::portraitFace().box;
    if (faces > 0) {
        // The unharmed picture still shows a face where the cartoon's face is, as large or, from
        // a close-up, larger.
        const std::vector<FaceFinder::Face> shown = m_finder->findFaces(pictures[0]);
        QVERIFY2(std::any_of(shown.begin(), shown.end(),
                             [&](const FaceFinder::Face &face) {
                                 return spot.contains(face.box.center()) &&
                                        face.box.width() > spot.width() * 0.7;
                             }),
                 qPrintable(QStringLiteral("%1 faces in the picture, the first %2 wide")
                                .arg(shown.size())
                                .arg(shown.empty() ? 0 : shown.front().box.width())));
    } else if (!more.contains(QLatin1String("--face"))) {
        // A faceless photo of about the frame's shape fills the frame, scaled and unchanged but
        // for its transparent parts, which lie on the light backdrop.
        const QImage original = onBackdrop(QImage(photo));
        const QImage scaled =
            original.scaled(QSize(250, 341), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (std::abs(original.width() * 341.0 / original.height() - 250) < 10)
            QVERIFY2(meanDifference(pictures[0], scaled) < 6,
                     qPrintable(QString::number(meanDifference(pictures[0], scaled))));
    }

    // The game's own sounds, byte for byte, as the build made them.
    for (const char *sound : {files::kPunchSound, files::kHealingSound}) {
        QFile made(folder.filePath(QLatin1String(sound)));
        QFile built{QString::fromLatin1(sound)};
        QVERIFY(made.open(QIODevice::ReadOnly) && built.open(QIODevice::ReadOnly));
        QCOMPARE(made.readAll(), built.readAll());
    }
}

void TestTarget::skinMarksStayOnTheFace_data()
{
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QPointF>("eyeLeft");
    QTest::addColumn<QPointF>("eyeRight");
    QTest::addColumn<QRectF>("outline"); // the face's own outline, an ellipse
    // A box as a detector draws it; on a turned head the eyes sit to one side of it.
    QTest::newRow("a head turned to the viewer's left: no glow past its cheek")
        << QRectF(100, 100, 100, 100) << QPointF(112, 137) << QPointF(148, 137)
        << QRectF(100, 90, 100, 130);
    QTest::newRow("a head turned to the viewer's right: no glow past its cheek")
        << QRectF(100, 100, 100, 100) << QPointF(152, 137) << QPointF(188, 137)
        << QRectF(100, 90, 100, 130);
    QTest::newRow("a narrow face: no bruise on the background beside the jaw")
        << QRectF(110, 100, 80, 100) << QPointF(130, 137) << QPointF(170, 137)
        << QRectF(110, 90, 80, 130);
}

void TestTarget::skinMarksStayOnTheFace()
{
    QFETCH(QRectF, box);
    QFETCH(QPointF, eyeLeft);
    QFETCH(QPointF, eyeRight);
    QFETCH(QRectF, outline);
    QImage plain(300, 320, QImage::Format_RGB32);
    plain.fill(QColor(200, 160, 130)); // skin, as marks on a grey photo are grey
    // Band 4: both black eyes and every bruise, and nothing else bruised: darkened to red-violet.
    const QImage damaged =
        maker::Injuries(plain, {box, eyeLeft, eyeRight, {}}, maker::kMarkMargin).band(4);
    const auto purple = [](QRgb c) {
        return qRed(c) < 170 && qGreen(c) < qRed(c) * 0.72 && qBlue(c) + 14 > qGreen(c);
    };
    QPainterPath face;
    face.addEllipse(outline.adjusted(-1, -1, 1, 1)); // the edge's smoothing
    int inside = 0;
    for (int y = 0; y < damaged.height(); ++y)
        for (int x = 0; x < damaged.width(); ++x) {
            if (!purple(damaged.pixel(x, y)))
                continue;
            QVERIFY2(face.contains(QPointF(x + 0.5, y + 0.5)),
                     qPrintable(QStringLiteral("purple at %1,%2").arg(x).arg(y)));
            ++inside;
        }
    QVERIFY(inside > 500); // the black eyes are there
}

void TestTarget::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    QTest::addColumn<bool>("unwritableData");

    const QString photo = path(QStringLiteral("plain.png"));
    const QString text = path(QStringLiteral("notes.txt"));
    QFile notes(text);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture\n");
    notes.close();
    const QString huge = path(QStringLiteral("huge.pgm"));
    QFile header(huge); // 8000 x 7000 by its header alone, no pixels behind it
    QVERIFY(header.open(QIODevice::WriteOnly));
    header.write("P5\n8000 7000\n255\n");
    header.close();
    const auto write = [](const QString &file, const QByteArray &bytes) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), bytes.size());
    };
    QFile large(path(QStringLiteral("large.jpg")));
    QVERIFY(large.open(QIODevice::ReadOnly));
    const QByteArray whole = large.readAll();
    const QString cut = path(QStringLiteral("cut.jpg"));
    write(cut, whole.left(whole.size() / 20));
    const QString scans = path(QStringLiteral("scans.jpg"));
    write(scans, progressiveJpegOfEmptyScans(20000));
    const QString cutLate = path(QStringLiteral("cut-late.jpg"));
    write(cutLate, whole.left(whole.size() * 9 / 10));
    // Zeros over a stretch of the coded data, which the decoder stumbles on and guesses past.
    const QString zeroed = path(QStringLiteral("zeroed.jpg"));
    write(zeroed, QByteArray(whole).replace(whole.size() / 2, 4000, QByteArray(4000, '\0')));
    const QByteArray heic = fileBytes(path(QStringLiteral("astronaut.heic")));
    const QString heicCut = path(QStringLiteral("cut.heic"));
    write(heicCut, heic.left(heic.size() * 9 / 10));
    const QString empty = path(QStringLiteral("empty.jpg"));
    write(empty, {});
    const QString locked = path(QStringLiteral("locked.jpg"));
    write(locked, whole);
    QVERIFY(QFile::setPermissions(locked, QFile::WriteOwner));
    const QString layered = path(QStringLiteral("layers.psd"));
    write(layered, QByteArray("8BPS\0\x01", 6) + QByteArray(64, '\0'));
    const QString pipe = path(QStringLiteral("pipe.jpg"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = QStringLiteral("/dev/zero");
    const auto refused = [](const QString &file, const char *reason) {
        return QStringLiteral("cannot read %1: %2").arg(file, QLatin1String(reason));
    };
    const auto named = [](const QString &name, const QString &file, QStringList more = {}) {
        return QStringList{file, QStringLiteral("--name"), name} + more;
    };

    QTest::newRow("a missing file")
        << named("A", path("missing.jpg"))
        << refused(path("missing.jpg"), "the file does not exist") << false;
    QTest::newRow("a file that is no picture")
        << named("A", text) << refused(text, "it is not a picture in a format the game can read")
        << false;
    QTest::newRow("a folder") << named("A", m_made.path())
                              << refused(m_made.path(), "it is a folder, not a file") << false;
    QTest::newRow("an empty file")
        << named("A", empty) << refused(empty, "the file is empty") << false;
    QTest::newRow("a file the player may not read")
        << named("A", locked) << refused(locked, "you have no permission to read the file")
        << false;
    QTest::newRow("a format the game does not read, named with those it does")
        << named("A", layered)
        << refused(layered, "it is a Photoshop photo, a format the game cannot read; it reads "
                            "JPEG, PNG, HEIC, HEIF")
        << false;
    QTest::newRow("an empty name") << named("", photo) << "the name is empty" << false;
    QTest::newRow("no name at all") << QStringList{photo} << "--name" << false;
    QTest::newRow("a slash in the name") << named("a/b", photo) << "slashes" << false;
    QTest::newRow("a name climbing up with ..") << named("..", photo) << "\"..\"" << false;
    QTest::newRow("a control character in the name")
        << named(QStringLiteral("a\x01") + QStringLiteral("b"), photo) << "control" << false;
    QTest::newRow("a name longer than the game reads back")
        << named(QString(201, u'x'), photo) << "longer than 200 characters" << false;
    QTest::newRow("a name that turns the direction of text")
        << named(QStringLiteral("\u202Elive"), photo) << "turn the direction of text" << false;
    QTest::newRow("a name in two lines")
        << named(QStringLiteral("Tom\u2028Jerry"), photo) << "line breaks" << false;
    QTest::newRow("a name with nothing to name a folder by")
        << named("!!!", photo) << "no letters or digits" << false;
    QTest::newRow("--face N where no face is found")
        << named("A", photo, {"--face", "1"}) << "--face 1: no face was found in the photo"
        << false;
    QTest::newRow("--face N past the faces found")
        << named("A", path(QStringLiteral("group.png")), {"--face", "4"})
        << "--face 4: the photo has faces 1 to 3" << false;
    QTest::newRow("a face box outside the photo")
        << named("A", photo, {"--face", "400,600,200,200"}) << "not inside" << false;
    QTest::newRow("a face box that is no box")
        << named("A", photo, {"--face", "1,2,3"}) << "X,Y,W,H" << false;
    const QString square = path(QStringLiteral("square.png"));
    QTest::newRow("a face box wholly outside the photo")
        << named("A", square, {"--face", "600,100,50,50"}) << "not inside the 512 x 512" << false;
    QTest::newRow("a face box starting left of the photo")
        << named("A", square, {"--face", "-10,100,50,50"}) << "not inside" << false;
    QTest::newRow("a face box whose far side passes the largest int")
        << named("A", square, {"--face", "2147483000,0,1000,1000"}) << "not inside" << false;
    QTest::newRow("a face box of one pixel: a face is 16 pixels a side at least")
        << named("A", square, {"--face", "0,0,1,1"}) << "is 1 x 1 pixels; a face needs at least 16"
        << false;
    QTest::newRow("a face box one pixel short of 16 on one side")
        << named("A", square, {"--face", "100,100,40,15"}) << "is 40 x 15 pixels" << false;
    QTest::newRow("a 10000 x 1 strip would be enlarged more than 8 times")
        << named("A", path(QStringLiteral("wide-strip.png"))) << "enlarged 341 times, and 8 is"
        << false;
    QTest::newRow("a 1 x 10000 strip would be enlarged more than 8 times")
        << named("A", path(QStringLiteral("tall-strip.png"))) << "enlarged 250 times, and 8 is"
        << false;
    QTest::newRow("a photo one column short of filling the frame 8 times enlarged")
        << named("A", path(QStringLiteral("too-tiny.png"))) << "cannot fill the game's 250 x 341"
        << false;
    QTest::newRow("a photo over 50 megapixels by its header: its size and the cap")
        << named("A", huge)
        << refused(huge, "the photo is too large: 8000 x 7000 pixels (56 megapixels), at most 50 "
                         "megapixels")
        << false;
    // Within 1 GB of address space (badInput sets it by these rows' names): refused before the
    // decoder makes the coded picture, whatever the header claims.
    const QString understatedHeic = path(QStringLiteral("understated.heic"));
    QTest::newRow("a HEIC whose header understates its coded size")
        << named("A", understatedHeic)
        << refused(understatedHeic, "the photo is too large: 7808 x 7008 pixels (55 megapixels), "
                                    "at most 50 megapixels")
        << false;
    const QString understatedAvif = path(QStringLiteral("understated.avif"));
    QTest::newRow("an AVIF whose header understates its coded size")
        << named("A", understatedAvif)
        << refused(understatedAvif, "the photo is too large: 7800 x 7000 pixels (55 megapixels), "
                                    "at most 50 megapixels")
        << false;
    for (const char *name : {"past-end.heic", "past-end.avif"}) {
        const QString file = path(QString::fromLatin1(name));
        QTest::newRow(
            qPrintable(QStringLiteral("a %1 whose picture's data starts past its end")
                           .arg(file.endsWith(QLatin1String(".avif")) ? QStringLiteral("AVIF")
                                                                      : QStringLiteral("HEIC"))))
            << named("A", file) << refused(file, "the photo is damaged (cut short)") << false;
    }
    // Refused by the decoder too, but only after it leaks what it was handed, which the
    // sanitizers' run of this row shows.
    const QString noData = path(QStringLiteral("no-data.avif"));
    QTest::newRow("an AVIF whose picture has no data at all")
        << named("A", noData) << refused(noData, "the photo is damaged (corrupt data)") << false;
    // Read as the game reads its pictures, with the same caps and checks.
    QTest::newRow("a photo cut to 5 %")
        << named("A", cut) << refused(cut, "the photo is damaged (cut short)") << false;
    QTest::newRow("a photo cut to 90 %, which the decoder would fill with grey")
        << named("A", cutLate) << refused(cutLate, "the photo is damaged (cut short)") << false;
    QTest::newRow("a photo with zeros over its middle")
        << named("A", zeroed) << refused(zeroed, "the photo is damaged (corrupt data)") << false;
    QTest::newRow("a HEIC photo cut to 90 %")
        << named("A", heicCut) << refused(heicCut, "the photo is damaged (cut short)") << false;
    QTest::newRow("a progressive JPEG of 20,000 empty scans")
        << named("A", scans)
        << refused(scans, "the JPEG is saved in too many passes (20000) for its size") << false;
    QTest::newRow("a pipe in place of the photo, which no one writes to")
        << named("A", pipe) << refused(pipe, "it is a pipe, not a file") << false;
    QTest::newRow("a device that never ends in place of the photo")
        << named("A", zero) << refused(zero, "it is a device, not a file") << false;
    QTest::newRow("a target of that name exists") << named("Taken", photo) << "--replace" << false;
    QTest::newRow("--replace never takes the place of another name of the same folder name")
        << named("TAKEN!", photo, {QStringLiteral("--replace")}) << "is another and stays" << false;
    const QString list = QStringLiteral("--list");
    const QString remove = QStringLiteral("--remove");
    QTest::newRow("--list with a photo")
        << QStringList{list, photo} << "--list cannot go with a photo" << false;
    QTest::newRow("--list with --remove") << QStringList{list, remove, QStringLiteral("Taken")}
                                          << "--list cannot go with --remove" << false;
    QTest::newRow("--remove with a photo") << QStringList{remove, QStringLiteral("Taken"), photo}
                                           << "--remove cannot go with a photo" << false;
    QTest::newRow("--remove with --replace")
        << QStringList{remove, QStringLiteral("Taken"), QStringLiteral("--replace")}
        << "--remove cannot go with --replace" << false;
    const QString forGame = QStringLiteral("--for-game");
    QTest::newRow("--for-game with two photos")
        << QStringList{forGame, photo, photo} << "--for-game takes one photo at most" << false;
    QTest::newRow("--for-game with --name")
        << QStringList{forGame, QStringLiteral("--name"), QStringLiteral("A")}
        << "--for-game cannot go with --name" << false;
    QTest::newRow("--for-game with --list")
        << QStringList{list, forGame} << "--list cannot go with --for-game" << false;
    QTest::newRow("--remove of a name no target has")
        << QStringList{remove, QStringLiteral("Nobody")} << "there is no target named \"Nobody\""
        << false;
    QTest::newRow("no writable data folder") << named("A", photo) << "cannot make" << true;
}

void TestTarget::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    QFETCH(bool, unwritableData);
    if (::geteuid() == 0 && QString::fromLatin1(QTest::currentDataTag()).contains(u"may not read"))
        QSKIP("root reads a file whatever its permissions say");

    QTemporaryDir dataHome;
    const Run taken = runTool(
        {path(QStringLiteral("plain.png")), QStringLiteral("--name"), QStringLiteral("Taken")},
        dataHome.path());
    QCOMPARE(taken.status, 0);
    // A data folder below a plain file cannot be made by anyone, root included.
    const QString home = unwritableData
                             ? path(QStringLiteral("notes.txt")) + QStringLiteral("/data")
                             : dataHome.path();
    const QStringList before = snapshot(dataHome.path());

    std::function<void()> bounded;
    // AddressSanitizer reserves terabytes of address space as it starts, so under it the tool is
    // left unbounded; the refusal is checked all the same.
    if (!kAddressSanitizer && QString::fromLatin1(QTest::currentDataTag()).contains(u"understates"))
        bounded = [] {
            constexpr rlim_t kGigabyte = rlim_t(1) << 30;
            const rlimit limit{kGigabyte, kGigabyte};
            setrlimit(RLIMIT_AS, &limit);
        };
    const Run run = runTool(arguments, home, bounded);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.leftInTemporary, QStringList());
    QCOMPARE(run.errorLines.size(), 1);
    QVERIFY2(run.errorLines.front().startsWith(QLatin1String("pugnaro-target: ")) &&
                 run.errorLines.front().contains(says),
             qPrintable(run.errorLines.front()));
    QCOMPARE(snapshot(dataHome.path()), before);
}

void TestTarget::folderNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder"); // a pattern
    QTest::newRow("words are joined by dashes, in lower case") << "Uncle Bob"
                                                               << "uncle-bob";
    QTest::newRow("accents are dropped, not their letters") << "José Müller"
                                                            << "jose-muller";
    QTest::newRow("signs between words count as one dash") << "  R2-D2 & C-3PO! "
                                                           << "r2-d2-c-3po";
    QTest::newRow("another script is named by a digest") << "Владимир"
                                                         << "t-[0-9a-f]{10}";
    // A folder name that starts with a dash reads as an option to cd and most commands.
    QTest::newRow("signs before the first word are dropped") << "(The Boss)"
                                                             << "the-boss";
    QTest::newRow("a name like an option starts with its first letter") << "--help"
                                                                        << "help";
    QTest::newRow("a leading dash and inverted mark are dropped") << "-¿Qué?"
                                                                  << "que";
    QTest::newRow("a sign before a digit is dropped") << "#1 Fan"
                                                      << "1-fan";
}

void TestTarget::folderNames()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QTemporaryDir dataHome;
    QCOMPARE(runTool({path(QStringLiteral("small.png")), QStringLiteral("--name"), name},
                     dataHome.path())
                 .status,
             0);
    const QStringList made = QDir(dataHome.filePath(QStringLiteral("pugnaro/targets")))
                                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(made.size(), 1);
    QVERIFY2(made.front().front().isLower() || made.front().front().isDigit(),
             qPrintable(made.front()));
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(folder))
                 .match(made.front())
                 .hasMatch(),
             qPrintable(made.front()));
    // The menu shows the name as given, less the spaces round it.
    const Run listed = runTool({QStringLiteral("--list")}, dataHome.path());
    QCOMPARE(listed.out.section(QLatin1Char('\t'), 1, 1), name.trimmed());
}

void TestTarget::replaceListAndRemove()
{
    QTemporaryDir dataHome;
    const QString photo = path(QStringLiteral("plain.png"));
    const QDir folder(dataHome.filePath(QStringLiteral("pugnaro/targets/uncle-bob")));
    const QString entry = dataHome.filePath(
        QStringLiteral("applications/org.example.Pugnaro2.target.uncle-bob.desktop"));
    QCOMPARE(
        runTool({photo, QStringLiteral("--name"), QStringLiteral("Uncle Bob")}, dataHome.path())
            .status,
        0);
    // A valid menu entry, which menus hide while the game it starts is not installed.
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    QVERIFY(validate.waitForFinished());
    QCOMPARE(validate.readAll(), QByteArray()); // warnings leave its status 0
    QCOMPARE(validate.exitCode(), 0);
    QFile entryFile(entry);
    QVERIFY(entryFile.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entryFile.readAll()).split(QLatin1Char('\n'));
    const auto key = [&](const QString &name) {
        const QStringList found =
            lines.filter(QRegularExpression(QLatin1Char('^') + name + QLatin1Char('=')));
        return found.size() == 1 ? found.front().section(QLatin1Char('='), 1) : QString();
    };
    QCOMPARE(key(QStringLiteral("TryExec")), key(QStringLiteral("Exec")));
    QVERIFY(!key(QStringLiteral("Exec")).isEmpty());
    // The player's own files in the target's folder.
    const QStringList own{QStringLiteral("notes.txt"), QStringLiteral("imm/mine.jpg")};
    for (const QString &file : own) {
        QFile mine(folder.filePath(file));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("mine");
    }
    const QByteArray intactBefore = [&] {
        QFile f(folder.filePath(QLatin1String(files::kIntactPicture)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    const Run replaced = runTool({path(QStringLiteral("small.png")), QStringLiteral("--name"),
                                  QStringLiteral("Uncle Bob"), QStringLiteral("--replace")},
                                 dataHome.path());
    QCOMPARE(replaced.status, 0);
    QFile intact(folder.filePath(QLatin1String(files::kIntactPicture)));
    QVERIFY(intact.open(QIODevice::ReadOnly));
    QVERIFY(intact.readAll() != intactBefore);
    for (const QString &file : own)
        QVERIFY2(folder.exists(file), qPrintable(file));

    QCOMPARE(runTool({photo, QStringLiteral("--name"), QStringLiteral("Aunt May")}, dataHome.path())
                 .status,
             0);
    const Run listed = runTool({QStringLiteral("--list")}, dataHome.path());
    QCOMPARE(listed.status, 0);
    QCOMPARE(listed.out, QStringLiteral("aunt-may\tAunt May\t%1\nuncle-bob\tUncle Bob\t%2\n")
                             .arg(dataHome.filePath(QStringLiteral("pugnaro/targets/aunt-may")),
                                  folder.path()));

    // Removing keeps what the player put there, and says so.
    const Run removed =
        runTool({QStringLiteral("--remove"), QStringLiteral("Uncle Bob")}, dataHome.path());
    QCOMPARE(removed.status, 0);
    QVERIFY2(removed.out.contains(QLatin1String("kept")), qPrintable(removed.out));
    QStringList left;
    QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        left << folder.relativeFilePath(it.next());
    left.sort();
    QCOMPARE(left, (QStringList{QStringLiteral("imm/mine.jpg"), QStringLiteral("notes.txt")}));
    QVERIFY(!QFile::exists(entry));

    // A target of only the tool's files goes completely.
    QCOMPARE(
        runTool({QStringLiteral("--remove"), QStringLiteral("Aunt May")}, dataHome.path()).status,
        0);
    QVERIFY(!QFile::exists(dataHome.filePath(QStringLiteral("pugnaro/targets/aunt-may"))));
    // The folder of the player's files is no target any more.
    QCOMPARE(runTool({QStringLiteral("--list")}, dataHome.path()).out, QString());
    QCOMPARE(
        runTool({QStringLiteral("--remove"), QStringLiteral("Aunt May")}, dataHome.path()).status,
        1);

    // A target whose folder a player deleted keeps its menu entry until it is removed.
    QCOMPARE(
        runTool({photo, QStringLiteral("--name"), QStringLiteral("Cousin Al")}, dataHome.path())
            .status,
        0);
    const QString cousin = dataHome.filePath(QStringLiteral("pugnaro/targets/cousin-al"));
    QVERIFY(QDir(cousin).removeRecursively());
    QCOMPARE(runTool({QStringLiteral("--list")}, dataHome.path()).out,
             QStringLiteral("cousin-al\tCousin Al\t%1\tits folder is missing\n").arg(cousin));
    QCOMPARE(
        runTool({QStringLiteral("--remove"), QStringLiteral("Cousin Al")}, dataHome.path()).status,
        0);
    QCOMPARE(runTool({QStringLiteral("--list")}, dataHome.path()).out, QString());
    QVERIFY(!QFile::exists(dataHome.filePath(
        QStringLiteral("applications/org.example.Pugnaro2.target.cousin-al.desktop"))));
}

void TestTarget::names_data()
{
    // Each run is the tool's arguments, PHOTO standing for a photo; or "put:FILE", a file of
    // the player's put into the targets folder, or "rm:FILE", one taken out of it.
    QTest::addColumn<QList<QStringList>>("runs");
    QTest::addColumn<int>("status");         // of the last run
    QTest::addColumn<QString>("says");       // in the last run's output
    QTest::addColumn<QStringList>("listed"); // the names --list prints at the end
    const QString sato = QStringLiteral("Zo\u00eb \u00d1 \u4f50\u85e4");
    const QString yamada = QStringLiteral("Zo\u00eb \u00d1 \u5c71\u7530");
    const QString longName =
        QStringLiteral("Bartholomew Q. Featherstonehaugh-Cholmondeley ").repeated(7).left(199) +
        u's'; // 200 characters, the longest a name may be
    const auto make = [](const QString &name, QStringList more = {}) {
        return QStringList{QStringLiteral("PHOTO"), QStringLiteral("--name"), name} + more;
    };
    const QStringList removeBob{QStringLiteral("--remove"), QStringLiteral("Uncle Bob")};
    const QStringList putNotes{QStringLiteral("put:uncle-bob/notes.txt")};
    const QString bob = QStringLiteral("Uncle Bob");
    QTest::newRow("two names of one folder name make two targets")
        << QList<QStringList>{make(sato), make(yamada)} << 0 << "made the target"
        << QStringList{sato, yamada};
    QTest::newRow("--replace replaces the target of its own name alone")
        << QList<QStringList>{make(sato), make(yamada), make(yamada, {QStringLiteral("--replace")})}
        << 0 << "made the target" << QStringList{sato, yamada};
    QTest::newRow("a name typed with its accent apart is the same name")
        << QList<QStringList>{make(QStringLiteral("Zo\u00eb")), make(QStringLiteral("Zoe\u0308"))}
        << 1 << "exists already" << QStringList{QStringLiteral("Zo\u00eb")};
    QTest::newRow("a 200-character name is kept whole, its folder's name shortened")
        << QList<QStringList>{make(longName)} << 0 << "made the target" << QStringList{longName};
    QTest::newRow("a target of the older tool goes by its menu entry's name")
        << QList<QStringList>{make(bob),
                              {QStringLiteral("rm:uncle-bob/target.ini")},
                              make(bob, {QStringLiteral("--replace")})}
        << 0 << "made the target" << QStringList{bob};
    QTest::newRow("--remove leaves no target, though the player's files stay")
        << QList<QStringList>{make(bob), putNotes, removeBob} << 0 << "kept" << QStringList{};
    QTest::newRow("a second --remove finds no target")
        << QList<QStringList>{make(bob), putNotes, removeBob, removeBob} << 1
        << "there is no target named" << QStringList{};
    QTest::newRow("a removed name makes a new target, apart from the player's files")
        << QList<QStringList>{make(bob), putNotes, removeBob, make(bob)} << 0 << "made the target"
        << QStringList{bob};
}

void TestTarget::names()
{
    QFETCH(QList<QStringList>, runs);
    QFETCH(int, status);
    QFETCH(QString, says);
    QFETCH(QStringList, listed);
    QTemporaryDir dataHome;
    const QDir targets(dataHome.filePath(QStringLiteral("pugnaro/targets")));
    const auto listNow = [&] {
        QMap<QString, QString> folders; // name -> folder
        const Run run = runTool({QStringLiteral("--list")}, dataHome.path());
        for (const QString &line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            folders.insert(line.section(QLatin1Char('\t'), 1, 1),
                           line.section(QLatin1Char('\t'), 2));
        return folders;
    };
    QStringList put;
    QMap<QString, QMap<QString, QByteArray>> others; // other targets' files before the last run
    Run last;
    for (qsizetype index = 0; index < runs.size(); ++index) {
        QStringList arguments = runs[index];
        if (arguments.front().startsWith(QLatin1String("put:"))) {
            put << arguments.front().mid(4);
            writeFile(targets.filePath(put.back()), "mine");
            continue;
        }
        if (arguments.front().startsWith(QLatin1String("rm:"))) {
            QVERIFY(QFile::remove(targets.filePath(arguments.front().mid(3))));
            continue;
        }
        arguments.replaceInStrings(QStringLiteral("PHOTO"), path(QStringLiteral("small.png")));
        if (index == runs.size() - 1) {
            qsizetype named = arguments.indexOf(QStringLiteral("--name"));
            if (named < 0)
                named = arguments.indexOf(QStringLiteral("--remove"));
            const QMap<QString, QString> before = listNow();
            for (auto it = before.begin(); it != before.end(); ++it)
                if (named < 0 || it.key() != arguments[named + 1])
                    others.insert(it.key(), contents(it.value()));
        }
        last = runTool(arguments, dataHome.path());
    }
    QCOMPARE(last.status, status);
    const QString said = last.out + last.errorLines.join(QLatin1Char('\n'));
    QVERIFY2(said.contains(says), qPrintable(said));

    const QMap<QString, QString> folders = listNow();
    QStringList names = folders.keys();
    names.sort();
    listed.sort();
    QCOMPARE(names, listed);
    for (auto it = folders.begin(); it != folders.end(); ++it) {
        // Each name kept whole where the game and the menu read it, in a folder whose name
        // any file system takes.
        const QString folderName = QFileInfo(it.value()).fileName();
        QVERIFY2(folderName.toUtf8().size() <= 64, qPrintable(folderName));
        QCOMPARE(targets::readTargetName(it.value()), it.key());
        QFile entry(dataHome.filePath(
            QStringLiteral("applications/org.example.Pugnaro2.target.%1.desktop").arg(folderName)));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(entry.readAll())
                    .contains(QStringLiteral("\nName=Punch %1\n").arg(it.key())));
        // The player's files stay where they were put, in no target's folder.
        for (const QString &file : put)
            QVERIFY2(!targets.filePath(file).startsWith(it.value() + QLatin1Char('/')),
                     qPrintable(file));
    }
    for (const QString &file : put)
        QVERIFY2(targets.exists(file), qPrintable(file));
    // The last run touched no target of another name.
    for (auto it = others.begin(); it != others.end(); ++it)
        QCOMPARE(contents(folders.value(it.key())), it.value());
}

void TestTarget::mirroredEdgesTold_data()
{
    QTest::addColumn<QString>("photo");
    QTest::addColumn<int>("leastInvented"); // the least share of the frame told mirrored, in %
    const QDir real(dataFolder());
    QTest::newRow("a portrait with room round the face fills the frame, and says nothing")
        << real.filePath(QStringLiteral("astronaut.png")) << 0;
    QTest::newRow("a close-up is cropped to fill the frame, and says nothing")
        << path(QStringLiteral("close-up.png")) << 0;
    QTest::newRow("a face that fills a thin strip leaves part of the frame mirrored, and says so")
        << path(QStringLiteral("face-band.png")) << 10;
}

// Where the photo lacks the pixels round the face, the player is told on the line that names
// the face what share of the frame shows its edges mirrored.
void TestTarget::mirroredEdgesTold()
{
    QFETCH(QString, photo);
    QFETCH(int, leastInvented);
    QTemporaryDir dataHome;
    const Run run =
        runTool({photo, QStringLiteral("--name"), QStringLiteral("Edges")}, dataHome.path());
    QCOMPARE(run.status, 0);
    const QRegularExpressionMatch told =
        QRegularExpression(
            QStringLiteral("^found 1 face, at [0-9,]+; --face X,Y,W,H marks another; "
                           "the photo lacks the pixels round this face: (\\d+) % "
                           "of the frame shows its edges mirrored$"),
            QRegularExpression::MultilineOption)
            .match(run.out);
    QCOMPARE(told.hasMatch(), leastInvented > 0);
    if (leastInvented > 0)
        QVERIFY2(told.captured(1).toInt() > leastInvented, qPrintable(told.captured(0)));
    else
        QVERIFY2(!run.out.contains(QLatin1String("mirrored")), qPrintable(run.out));
}

void TestTarget::sharpPictures_data()
{
    QTest::addColumn<QString>("photo");
    QTest::addColumn<bool>("sharp");
    QTest::newRow("a photo with the pixels gets each picture at twice the size too")
        << path(QStringLiteral("large.jpg")) << true;
    QTest::newRow("a photo enlarged to fill the frame gets none")
        << path(QStringLiteral("small.png")) << false;
}

void TestTarget::sharpPictures()
{
    QFETCH(QString, photo);
    QFETCH(bool, sharp);
    QTemporaryDir dataHome;
    QCOMPARE(
        runTool({photo, QStringLiteral("--name"), QStringLiteral("Sharp")}, dataHome.path()).status,
        0);
    const QDir folder(dataHome.filePath(QStringLiteral("pugnaro/targets/sharp")));
    QStringList plain{QLatin1String(files::kIntactPicture)};
    QStringList twins{QLatin1String(files::kSharpIntactPicture)};
    for (std::size_t band = 0; band < files::kBandPictures.size(); ++band) {
        plain << QLatin1String(files::kBandPictures[band]);
        twins << QLatin1String(files::kSharpBandPictures[band]);
    }
    const QSize frame(files::kFrameWidth, files::kFrameHeight);
    for (qsizetype index = 0; index < plain.size(); ++index) {
        QCOMPARE(folder.exists(twins[index]), sharp);
        if (!sharp)
            continue;
        // The same picture, its damage in the same places, from twice the pixels.
        const QImage twin(folder.filePath(twins[index]));
        QCOMPARE(twin.size(), frame * files::kSharpScale);
        const double difference =
            meanDifference(twin.scaled(frame, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                           QImage(folder.filePath(plain[index])));
        QVERIFY2(difference < 4, qPrintable(QString::number(difference)));
    }
}

namespace {

// How a test makes one step of a replace fail, for root as for anyone.
enum class Breaker
{
    FolderAtPicture, // a folder of the player's where the new target has a picture
    FileSizeLimit,   // files larger than a limit cannot be written (RLIMIT_FSIZE)
    EntryIsFolder,   // a folder where the menu entry goes, found after the swap
};

} // namespace

void TestTarget::failedReplace_data()
{
    QTest::addColumn<int>("breaker");
    QTest::addColumn<qint64>("sizeLimit");
    QTest::addColumn<QString>("says");
    QTest::newRow("a folder of the player's where a new picture goes")
        << int(Breaker::FolderAtPicture) << qint64(-1) << "imm/imm3.jpg";
    // Each failure says what the system answered.
    QTest::newRow("no file may be written: the first picture fails")
        << int(Breaker::FileSizeLimit) << qint64(0)
        << "cannot write the target's imm/Zalto.jpg in %1: File too large";
    QTest::newRow("every picture is written, then the punch sound fails")
        << int(Breaker::FileSizeLimit) << qint64(40000)
        << "cannot write the target's wav/cricca.wav in %1: File too large";
    QTest::newRow("the menu entry fails after the swap, which is undone")
        << int(Breaker::EntryIsFolder) << qint64(-1)
        << "cannot write the menu entry %1/org.example.Pugnaro2.target.uncle-bob.desktop: ";
}

void TestTarget::failedReplace()
{
    QFETCH(int, breaker);
    QFETCH(qint64, sizeLimit);
    QFETCH(QString, says);
    QTemporaryDir dataHome;
    const QString targets = dataHome.filePath(QStringLiteral("pugnaro/targets"));
    const QDir folder(targets + QStringLiteral("/uncle-bob"));
    const QString entry = dataHome.filePath(
        QStringLiteral("applications/org.example.Pugnaro2.target.uncle-bob.desktop"));
    QCOMPARE(runTool({path(QStringLiteral("plain.png")), QStringLiteral("--name"),
                      QStringLiteral("Uncle Bob")},
                     dataHome.path())
                 .status,
             0);
    // The player's own files, which a replace keeps.
    writeFile(folder.filePath(QStringLiteral("notes.txt")), "mine");
    writeFile(folder.filePath(QStringLiteral("imm/mine.jpg")), "my picture");
    writeFile(folder.filePath(QStringLiteral("extra/deep/more.txt")), "more of mine");
    QVERIFY(QFile::link(QStringLiteral("notes.txt"), folder.filePath(QStringLiteral("link"))));

    std::function<void()> childSetup;
    switch (Breaker(breaker)) {
    case Breaker::FolderAtPicture:
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("imm/imm3.jpg"))));
        writeFile(folder.filePath(QStringLiteral("imm/imm3.jpg/inside.txt")), "in the way");
        break;
    case Breaker::FileSizeLimit:
        // The sounds are as the build made them, larger than the limit.
        QVERIFY(QFileInfo(QString::fromLatin1(files::kPunchSound)).size() > sizeLimit);
        childSetup = [sizeLimit] {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending it
            const rlimit limit{rlim_t(sizeLimit), rlim_t(sizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        };
        break;
    case Breaker::EntryIsFolder:
        QVERIFY(QFile::remove(entry));
        writeFile(entry + QStringLiteral("/inside.txt"), "in the way");
        break;
    }
    const QMap<QString, QByteArray> held = contents(folder.path());
    const QStringList times = snapshot(folder.path());
    const QMap<QString, QByteArray> entryHeld = contents(QFileInfo(entry).path());

    const Run run = runTool({path(QStringLiteral("small.png")), QStringLiteral("--name"),
                             QStringLiteral("Uncle Bob"), QStringLiteral("--replace")},
                            dataHome.path(), childSetup);
    QCOMPARE(run.status, 1);
    QVERIFY(!run.errorLines.isEmpty());
    QVERIFY2(run.errorLines.back().startsWith(QLatin1String("pugnaro-target: ")) &&
                 run.errorLines.back().contains(
                     says.contains(u'%')
                         ? says.arg(breaker == int(Breaker::EntryIsFolder) ? QFileInfo(entry).path()
                                                                           : targets)
                         : says),
             qPrintable(run.errorLines.join(QLatin1Char('\n'))));
    QVERIFY2(!run.out.contains(QLatin1String("made the target")), qPrintable(run.out));
    // The old target byte for byte, untouched, and nothing beside it.
    QCOMPARE(contents(folder.path()), held);
    QCOMPARE(snapshot(folder.path()), times);
    QCOMPARE(contents(QFileInfo(entry).path()), entryHeld);
    QCOMPARE(hiddenEntries(targets), QStringList());
}

void TestTarget::shortOfMemory_data()
{
    QTest::addColumn<QString>("photo");
    QTest::addColumn<int>("megabytes"); // of address space
    QTest::addColumn<int>("made");      // 1 a target, 0 the reason, -1 either
    // A 48-megapixel photo takes 192 MB decoded; the tool's libraries and the face model more.
    const QString faceless = QStringLiteral("48mp.jpg");
    const QString face = QStringLiteral("49mp-face.jpg");
    QTest::newRow("300 MB: too little for the photo, and said so") << faceless << 300 << 0;
    QTest::newRow("500 MB: a target or the reason, never a wait") << faceless << 500 << -1;
    QTest::newRow("1500 MB: enough for the photo") << faceless << 1500 << 1;
    QTest::newRow("a face drawn on with 500 MB: a target or the reason, never an abort")
        << face << 500 << -1;
    QTest::newRow("a face drawn on with 480 MB: the same") << face << 480 << -1;
}

// A large photo with little memory: the tool ends with a target or with the reason, in its own
// words, and never waits for a thread that could not be made, nor calls the photo damaged.
void TestTarget::shortOfMemory()
{
    QFETCH(QString, photo);
    QFETCH(int, megabytes);
    QFETCH(int, made);
    if (kAddressSanitizer)
        QSKIP("AddressSanitizer reserves terabytes of address space as it starts: no limit on it "
              "leaves the tool room to start");
    QTemporaryDir dataHome;
    const Run run =
        runTool({path(photo), QStringLiteral("--name"), QStringLiteral("Big")}, dataHome.path(),
                [megabytes] {
                    const rlimit limit{rlim_t(megabytes) << 20, rlim_t(megabytes) << 20};
                    setrlimit(RLIMIT_AS, &limit);
                });
    const QString targets = dataHome.filePath(QStringLiteral("pugnaro/targets"));
    if (run.status == 0) {
        QVERIFY2(made != 0, qPrintable(run.out));
        QCOMPARE(targets::readTargetName(QDir(targets).filePath(QStringLiteral("big"))),
                 QStringLiteral("Big"));
        QVERIFY(run.errorLines.isEmpty());
        return;
    }
    QCOMPARE(run.status, 1);
    QVERIFY2(made != 1, qPrintable(run.errorLines.join(u'\n')));
    QCOMPARE(run.errorLines.size(), 1);
    QVERIFY2(run.errorLines.front().startsWith(QLatin1String("pugnaro-target: ")) &&
                 run.errorLines.front().endsWith(QLatin1String("not enough memory for this photo")),
             qPrintable(run.errorLines.front()));
    QCOMPARE(snapshot(targets), QStringList());
}

void TestTarget::staleStaging_data()
{
    QTest::addColumn<QString>("kind"); // "new" while made, "old" for a target swapped out
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("targetThere"); // else the staging folder is the target itself
    QTest::addColumn<bool>("stays");
    QTest::newRow("a new target's staging a killed run left goes; the player's files stay")
        << "new" << 120 << true << false;
    QTest::newRow("a staging touched seconds ago is a run under way and stays")
        << "new" << 5 << true << true;
    QTest::newRow("an old target swapped out by a killed run goes; the player's files stay")
        << "old" << 120 << true << false;
    QTest::newRow("an old target swapped out whose place is empty goes back there")
        << "old" << 120 << false << false;
    QTest::newRow("an old target swapped out seconds ago stays, its place empty")
        << "old" << 5 << false << true;
    QTest::newRow("a killed first making of a target goes and makes no target")
        << "new" << 120 << false << false;
}

void TestTarget::staleStaging()
{
    QFETCH(QString, kind);
    QFETCH(int, ageSeconds);
    QFETCH(bool, targetThere);
    QFETCH(bool, stays);
    QTemporaryDir dataHome;
    const QString targets = dataHome.filePath(QStringLiteral("pugnaro/targets"));
    const QDir folder(targets + QStringLiteral("/uncle-bob"));
    const QDir staging(targets + QStringLiteral("/.pugnaro-%1.uncle-bob.Ab12Cd").arg(kind));
    QCOMPARE(runTool({path(QStringLiteral("plain.png")), QStringLiteral("--name"),
                      QStringLiteral("Uncle Bob")},
                     dataHome.path())
                 .status,
             0);
    // A target of the player's making holds files of the player's; a first making none.
    if (targetThere || kind == QLatin1String("old"))
        writeFile(folder.filePath(QStringLiteral("notes.txt")), "mine");
    const QMap<QString, QByteArray> target = contents(folder.path());
    if (targetThere) {
        // The tool's files and a copy of the player's, as a run leaves them, and a file of the
        // player's found nowhere else.
        QVERIFY(staging.mkpath(QStringLiteral("imm")) && staging.mkpath(QStringLiteral("wav")));
        for (auto it = target.begin(); it != target.end(); ++it)
            if (it.value() != "folder")
                writeFile(staging.filePath(it.key()), it.value());
        writeFile(staging.filePath(QStringLiteral("only-here.txt")), "mine alone");
    } else {
        QVERIFY(QDir().rename(folder.path(), staging.path()));
    }
    const timespec age{time(nullptr) - ageSeconds, 0};
    const timespec times[2]{age, age};
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(staging.path()).constData(), times, 0), 0);
    const QStringList staged = snapshot(staging.path());

    // The next run, making another target.
    QCOMPARE(runTool({path(QStringLiteral("small.png")), QStringLiteral("--name"),
                      QStringLiteral("Aunt May")},
                     dataHome.path())
                 .status,
             0);
    if (stays) {
        QCOMPARE(snapshot(staging.path()), staged);
        QCOMPARE(folder.exists(), targetThere);
        return;
    }
    QCOMPARE(hiddenEntries(targets), QStringList());
    if (targetThere) {
        QMap<QString, QByteArray> kept = target;
        kept[QStringLiteral("only-here.txt")] = "mine alone";
        QCOMPARE(contents(folder.path()), kept);
    } else if (kind == QLatin1String("old")) {
        QCOMPARE(contents(folder.path()), target);
    } else {
        QVERIFY(!folder.exists());
    }
}

void TestTarget::killedAtAnyStepThenRunAgain_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("a first making killed at each step, then made again") << false;
    QTest::newRow("a replacing killed at each step, then replaced again") << true;
}

// A run killed at each call that adds, moves or removes a file, in turn; then, once what it
// left is old enough to be a dead run's, the same command again. Whatever the step, that leaves
// the one target, whole, with its menu entry (and the player's file it held), and nothing else.
void TestTarget::killedAtAnyStepThenRunAgain()
{
    QFETCH(bool, replace);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace, which stops the tool at an exact call, is not installed");
    QTemporaryDir dataHome;
    // LeakSanitizer cannot look for leaks in a process that is traced, and says so as a failure.
    QProcessEnvironment traced = QProcessEnvironment::systemEnvironment();
    traced.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
    // Its own empty temporary folder, where a killed run is to leave no staging folder either.
    const QTemporaryDir temporary;
    traced.insert(QStringLiteral("TMPDIR"), temporary.path());
    traced.insert(QStringLiteral("ASAN_OPTIONS"),
                  traced.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    QProcess probe;
    probe.setProcessEnvironment(traced);
    probe.start(strace,
                {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                 QStringLiteral("/dev/null"), QStringLiteral("-e"), QStringLiteral("trace=none"),
                 QStringLiteral(PUGNARO_TARGET), QStringLiteral("--help")});
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("strace cannot run the tool here (exit %1): %2")
                             .arg(probe.exitCode())
                             .arg(QString::fromLocal8Bit(probe.readAllStandardError()))));
    const QString targets = dataHome.filePath(QStringLiteral("pugnaro/targets"));
    const QDir folder(targets + QStringLiteral("/uncle-bob"));
    const QDir applications(dataHome.filePath(QStringLiteral("applications")));
    const QString entry =
        applications.filePath(QStringLiteral("org.example.Pugnaro2.target.uncle-bob.desktop"));
    const auto filesIn = [&folder] {
        QStringList held;
        QDirIterator files(folder.path(), QDir::Files | QDir::Hidden | QDir::System,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            held << folder.relativeFilePath(files.next());
        held.sort();
        return held;
    };
    QStringList command{path(QStringLiteral("small.png")), QStringLiteral("--name"),
                        QStringLiteral("Uncle Bob")};
    QCOMPARE(runTool(command, dataHome.path()).status, 0);
    if (replace) {
        writeFile(folder.filePath(QStringLiteral("notes.txt")), "mine");
        command << QStringLiteral("--replace");
    }
    const QStringList whole = filesIn();
    if (!replace)
        QCOMPARE(runTool({QStringLiteral("--remove"), QStringLiteral("Uncle Bob")}, dataHome.path())
                     .status,
                 0);

    const QString calls = QStringLiteral("unlink,unlinkat,rename,renameat,renameat2,link,linkat,"
                                         "mkdir,mkdirat,rmdir,symlink,symlinkat");
    int step = 1;
    for (;; ++step) {
        QProcess killed;
        killed.setProcessEnvironment(traced);
        killed.start(
            strace,
            QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                        QStringLiteral("/dev/null"), QStringLiteral("-e"),
                        QStringLiteral("trace=") + calls, QStringLiteral("-e"),
                        QStringLiteral("inject=%1:signal=KILL:when=%2").arg(calls).arg(step),
                        QStringLiteral(PUGNARO_TARGET)} +
                command);
        QVERIFY(killed.waitForFinished(120000));
        if (killed.exitStatus() == QProcess::NormalExit) {
            // Past the last step: the run went through.
            QVERIFY2(killed.exitCode() == 0,
                     qPrintable(QStringLiteral("at call %1, exit %2: %3")
                                    .arg(step)
                                    .arg(killed.exitCode())
                                    .arg(QString::fromLocal8Bit(killed.readAllStandardError()))));
            break;
        }
        // What the killed run left, as if it had been left a few minutes ago.
        const timespec age{time(nullptr) - 120, 0};
        const timespec times[2]{age, age};
        for (const QDir &place : {QDir(targets), applications})
            for (const QString &name : place.entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::NoDotAndDotDot | QDir::System))
                ::utimensat(AT_FDCWD, QFile::encodeName(place.filePath(name)).constData(), times,
                            AT_SYMLINK_NOFOLLOW);

        const Run again = runTool(command, dataHome.path());
        const QString where = QStringLiteral("killed at call %1: ").arg(step);
        QVERIFY2(again.status == 0, qPrintable(where + again.errorLines.join(QLatin1Char('\n'))));
        const QStringList held = filesIn();
        QVERIFY2(held == whole, qPrintable(where + held.join(QLatin1Char(' '))));
        QVERIFY2(hiddenEntries(targets).isEmpty(),
                 qPrintable(where + hiddenEntries(targets).join(QLatin1Char(' '))));
        const QStringList entries = applications.entryList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::NoDotAndDotDot | QDir::System);
        QVERIFY2(entries == QStringList{QFileInfo(entry).fileName()},
                 qPrintable(where + entries.join(QLatin1Char(' '))));
        if (replace) {
            QCOMPARE(fileBytes(folder.filePath(QStringLiteral("notes.txt"))), QByteArray("mine"));
        } else {
            // Gone again, for the next step's first making.
            QCOMPARE(
                runTool({QStringLiteral("--remove"), QStringLiteral("Uncle Bob")}, dataHome.path())
                    .status,
                0);
            QVERIFY2(!folder.exists() && !QFileInfo::exists(entry), qPrintable(where));
        }
    }
    // No staging folder of the tool's lies there. (The key file is still written in a scratch
    // folder there, which a run killed just then leaves.)
    const QStringList staged =
        QDir(temporary.path())
            .entryList({QStringLiteral(".pugnaro-*")},
                       QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QVERIFY2(staged.isEmpty(), qPrintable(staged.join(u' ')));
    // A making takes some twenty such calls; a run that goes through at once was never killed.
    QVERIFY2(step > 10, qPrintable(QStringLiteral("went through at call %1").arg(step)));
}

void TestTarget::targetPlaysInTheGame()
{
    QTemporaryDir dataHome;
    QCOMPARE(runTool({QDir(dataFolder()).filePath(QStringLiteral("astronaut.png")),
                      QStringLiteral("--name"), QStringLiteral("Astronaut")},
                     dataHome.path())
                 .status,
             0);
    const QDir folder(dataHome.filePath(QStringLiteral("pugnaro/targets/astronaut")));
    QList<QImage> pictures{QImage(folder.filePath(QLatin1String(files::kIntactPicture)))};
    for (const char *band : files::kBandPictures)
        pictures << QImage(folder.filePath(QLatin1String(band)));
    const auto closest = [&](const QImage &shown) {
        int best = -1;
        double bestDifference = 1e9;
        for (int index = 0; index < pictures.size(); ++index) {
            const double difference =
                meanDifference(shown.scaled(pictures[index].size()), pictures[index]);
            if (difference < bestDifference)
                bestDifference = difference, best = index;
        }
        return best;
    };

    // Started in the target's folder, as its menu entry starts the game.
    Game game({}, Sounds::Logged, folder.path());
    game.punch(QStringLiteral("Yaah!"), 7, 3);
    QCOMPARE(game.phase(), Phase::Result);
    QCOMPARE(closest(game.target->picture()), 3); // 4 + 7 + 3 = 14, band 3
    game.clickOn(game.healing);
    QCOMPARE(closest(game.target->picture()), 0);
    QVERIFY(game.failures.isEmpty());
}

void TestTarget::menuEntryStartsFromAnyFolder_data()
{
    QTest::addColumn<QString>("folder"); // where the game and the target lie
    QTest::newRow("plain") << "games";
    QTest::newRow("a line break, as if to add a key") << "a\nExec=/bin/false";
    QTest::newRow("a percent sign, a field code to the launcher") << "100% sure";
    QTest::newRow("quotes, a dollar, a backtick and a backslash") << "it's \"$HOME\" `id` \\ x";
    QTest::newRow("a tab and a space first") << " lead\ttab";
}

// A target's menu entry names the game and the target's folder wherever they lie: the folder's
// name neither adds a key nor changes the command, and GLib's own launcher starts the game in the
// target's folder.
void TestTarget::menuEntryStartsFromAnyFolder()
{
    QFETCH(QString, folder);
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        QSKIP("GLib's launcher gio is not installed (Debian's libglib2.0-bin)");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir odd(root.filePath(folder));
    QVERIFY(odd.mkpath(QStringLiteral("target")));
    // Stands in for the game: tells where it was started.
    const QString game = odd.filePath(QStringLiteral("pugnaro"));
    GameFolder::writeFile(game, "#!/bin/sh\npwd > \"$0.ran\"\n");
    QVERIFY(QFile::setPermissions(game, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString target = odd.filePath(QStringLiteral("target"));
    const QString entry = root.filePath(QStringLiteral("punch.desktop"));
    GameFolder::writeFile(
        entry, maker::desktopEntryText(QStringLiteral("Tom & Jerry"), target, game).toUtf8());

    QFile written(entry);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QStringList keys;
    for (const QByteArray &line : written.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith('['))
            keys << QString::fromUtf8(line.left(line.indexOf('=')));
    QCOMPARE(keys, (QStringList{"Type", "Name", "Comment", "Icon", "Exec", "TryExec", "Path",
                                "Terminal", "Categories"}));

    QProcess launch;
    launch.start(gio, {QStringLiteral("launch"), entry});
    QVERIFY(launch.waitForFinished(20000));
    QVERIFY2(launch.exitCode() == 0, launch.readAllStandardError().constData());
    QFile ran(game + QLatin1String(".ran"));
    QTRY_VERIFY_WITH_TIMEOUT(ran.exists() && ran.size() > 0, 10000);
    QVERIFY(ran.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(ran.readAll()).chopped(1), target); // pwd's own line break
}

QTEST_MAIN(TestTarget)
#include "tst_target.moc"
