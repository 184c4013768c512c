// SPDX-License-Identifier: GPL-3.0-or-later
// A photo dropped or pasted on the game window opens the target maker on it: which drops and
// pastes start the maker, with what, what each says, and the private picture file the game
// writes for picture data, gone once the run is over. A fake maker, a shell script, records how
// it was started in place of the real dialogs.
#include "maker_run.h"
#include "photo_copy.h"
#include "photo_drop.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <QtEndian>

#include <algorithm>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How a row hands over picture data, if at all.
enum class Data
{
    None,
    QtImage, // QMimeData::setImageData, as Qt hands over a browser's picture
    Jpeg,    // image/jpeg bytes alone
};

// The fake maker's behaviour once it has recorded its start.
enum class Ends
{
    WithTarget, // prints a target's folder and ends
    Crashing,   // killed
};

constexpr char kTarget[] = "/made/target";
const QPoint kDropPoint(30, 40);

QImage testPicture()
{
    QImage picture(60, 80, QImage::Format_RGB32);
    picture.fill(qRgb(200, 120, 40));
    picture.setPixel(5, 7, qRgb(1, 2, 3));
    return picture;
}

QByteArray jpegOf(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return bytes;
}

// A PNG whose header gives size, with padding bytes up to about total bytes in all: what a
// decoder is never to be handed, refused by the size alone.
QByteArray pngHeaderOf(QSize size, qsizetype total = 0)
{
    const auto crc = [](const QByteArray &bytes) {
        quint32 c = 0xffffffffu;
        for (const char byte : bytes) {
            c ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    const auto chunk = [&crc](const char *type, const QByteArray &data) {
        QByteArray out(4, '\0');
        qToBigEndian(quint32(data.size()), out.data());
        const QByteArray typed = QByteArray(type) + data;
        QByteArray sum(4, '\0');
        qToBigEndian(crc(typed), sum.data());
        return out + typed + sum;
    };
    QByteArray header(13, '\0');
    qToBigEndian(quint32(size.width()), header.data());
    qToBigEndian(quint32(size.height()), header.data() + 4);
    header[8] = 8; // bits a sample
    header[9] = 2; // RGB
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header);
    png += chunk("IDAT", QByteArray(std::max<qsizetype>(total - png.size(), 16), '\0'));
    return png + chunk("IEND", {});
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(Data)
Q_DECLARE_METATYPE(Ends)

class TestPhotoDrop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void drop_data();
    void drop();
    void paste_data();
    void paste();
    void pictureFileGoesWithTheRun_data();
    void pictureFileGoesWithTheRun();
    void makerNotInstalled_data();
    void makerNotInstalled();
    void oneRunAtATime();
    void pictureDataRefusedBySize_data();
    void pictureDataRefusedBySize();
    void nameThatIsNoText();

private:
    // The files rows drop, by name, in the folder of files.
    QString file(const QString &name) const { return m_files.filePath(name); }
    QString out(const QString &name) const { return m_out->filePath(name); }
    // The fake maker, at out("maker"); started by the maker run.
    void writeMaker(Ends ends, const QByteArray &firstLine = "#!/bin/sh");
    std::unique_ptr<QMimeData> mimeFor(const QStringList &urls, const QString &text,
                                       Data data) const;
    // Sends a drag's entry and, once taken, a move and a drop of data, as Qt does; entered:
    // whether the drag was taken, dropped: whether the drop was.
    void dragAndDrop(const QMimeData &data, bool *entered, bool *dropped);
    // The pictures the game wrote for the maker that are still there.
    QStringList leftPictureFiles() const;
    void waitForRunEnd();

    QTemporaryDir m_folder; // for the whole run: the dropped files and the temporary folder
    QDir m_files;           // the files dropped
    std::unique_ptr<QTemporaryDir> m_out; // the fake maker and what it records, for each test
    std::unique_ptr<targets::MakerRun> m_maker;
    std::unique_ptr<QWidget> m_window;
    PhotoDrop *m_drop = nullptr;
    QStringList m_said;
    QList<QPoint> m_saidAt;
};

void TestPhotoDrop::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("files/folder.png")));
    QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("temporary")));
    m_files = QDir(m_folder.filePath(QStringLiteral("files")));
    // The game's own picture files go here, where a test sees all of them.
    qputenv("TMPDIR", QFile::encodeName(m_folder.filePath(QStringLiteral("temporary"))));
    QCOMPARE(QDir::tempPath(), m_folder.filePath(QStringLiteral("temporary")));
    // And its private copies of pasted photos here, in the session's own folder.
    const QString runtime = m_folder.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));

    QVERIFY(testPicture().save(file(QStringLiteral("face.png"))));
    // A JPEG by its content, whatever its name says.
    QVERIFY(write(file(QStringLiteral("holiday.txt")), jpegOf(testPicture())));
    QVERIFY(write(file(QStringLiteral("notes.png")), "Buy milk.\nCall the boss.\n"));
    // An ISO media file as HEIF photos are, of a brand that is no picture: a video.
    QVERIFY(write(file(QStringLiteral("clip.mp4")), QByteArray("\0\0\0\x18"
                                                               "ftypisom\0\0\x02\0isomiso2",
                                                               24) +
                                                        QByteArray(4000, '\x11')));
    // Nobody writes to it: a reader that opened it to look would wait for ever.
    QCOMPARE(::mkfifo(QFile::encodeName(file(QStringLiteral("pipe.png"))).constData(), 0600), 0);
}

void TestPhotoDrop::init()
{
    m_out = std::make_unique<QTemporaryDir>();
    QVERIFY(m_out->isValid());
    writeMaker(Ends::WithTarget);
    m_maker = std::make_unique<targets::MakerRun>();
    m_maker->setProgram(out(QStringLiteral("maker")));
    m_window = std::make_unique<QWidget>();
    m_window->resize(200, 200);
    m_drop = new PhotoDrop(m_window.get(), m_maker.get());
    m_said.clear();
    m_saidAt.clear();
    m_drop->setTeller([this](const QString &sentence, const QPoint &at) {
        m_said << sentence;
        m_saidAt << at;
    });
}

void TestPhotoDrop::cleanup()
{
    QFile::remove(out(QStringLiteral("hold")));
    waitForRunEnd();
    m_window.reset();
    m_maker.reset();
    QGuiApplication::clipboard()->clear();
    QCOMPARE(leftPictureFiles(), QStringList());
}

void TestPhotoDrop::writeMaker(Ends ends, const QByteArray &firstLine)
{
    const QByteArray at = QFile::encodeName(m_out->path());
    QByteArray script = firstLine + "\n";
    script += "printf '%s\\n' \"$@\" > '" + at + "/arguments'\n";
    script += "if [ $# -ge 2 ]; then stat -c %a \"$2\" > '" + at + "/mode'; cp \"$2\" '" + at +
              "/photo'; fi\n";
    script += "while [ -e '" + at + "/hold' ]; do sleep 0.02; done\n";
    script += ends == Ends::WithTarget ? QByteArray("echo ") + kTarget + "\n"
                                       : QByteArray("kill -KILL $$\n");
    const QString path = out(QStringLiteral("maker"));
    QFile::remove(path);
    QVERIFY(write(path, script));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

std::unique_ptr<QMimeData> TestPhotoDrop::mimeFor(const QStringList &urls, const QString &text,
                                                  Data data) const
{
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> list;
    for (const QString &url : urls)
        list << (url.contains(u':') ? QUrl(url) : QUrl::fromLocalFile(file(url)));
    if (!list.isEmpty())
        mime->setUrls(list);
    if (!text.isEmpty())
        mime->setText(text);
    if (data == Data::QtImage)
        mime->setImageData(testPicture());
    if (data == Data::Jpeg)
        mime->setData(QStringLiteral("image/jpeg"), jpegOf(testPicture()));
    return mime;
}

void TestPhotoDrop::dragAndDrop(const QMimeData &data, bool *entered, bool *dropped)
{
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(kDropPoint, actions, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QCoreApplication::sendEvent(m_window.get(), &enter);
    *entered = enter.isAccepted();
    *dropped = false;
    // A drag refused as it enters never drops: Qt delivers no more of it.
    if (!enter.isAccepted())
        return;
    // A file taken is copied, never moved: its source keeps it.
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(kDropPoint, actions, &data, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(false);
    QCoreApplication::sendEvent(m_window.get(), &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(move.dropAction(), Qt::CopyAction);
    QDropEvent drop(kDropPoint, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &drop);
    *dropped = drop.isAccepted();
    if (drop.isAccepted())
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
}

// The copies in their folder, and anything in the temporary folder, where none belongs.
QStringList TestPhotoDrop::leftPictureFiles() const
{
    QStringList left = QDir(targets::photoCopy::folder()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &stray : QDir(QDir::tempPath()).entryList(QDir::Files | QDir::Hidden))
        left << QDir::tempPath() + u'/' + stray;
    return left;
}

void TestPhotoDrop::waitForRunEnd()
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_maker || !m_maker->isRunning(), 10000);
}

void TestPhotoDrop::drop_data()
{
    QTest::addColumn<QStringList>("urls"); // files by name, or whole URLs
    QTest::addColumn<QString>("text");
    QTest::addColumn<Data>("data");
    QTest::addColumn<bool>("draggable"); // taken while dragged over the window, else refused there
    // The photo the maker is started with: a file by name, "temporary" for the game's own copy,
    // or empty when nothing starts.
    QTest::addColumn<QString>("photo");
    QTest::addColumn<QString>("said");

    const QString none;
    const QString temporary = QStringLiteral("temporary");
    const QString face = QStringLiteral("face.png");
    QTest::newRow("a picture file goes to the maker by its own path")
        << QStringList{face} << none << Data::None << true << face << none;
    QTest::newRow("a picture is told by its content, not by its name")
        << QStringList{QStringLiteral("holiday.txt")} << none << Data::None << true
        << QStringLiteral("holiday.txt") << none;
    QTest::newRow("of several files the first picture is used, and the others are said ignored")
        << QStringList{QStringLiteral("notes.png"), face, QStringLiteral("holiday.txt")}
        << QStringLiteral("notes.png face.png holiday.txt") << Data::None << true << face
        << QStringLiteral("The first picture, \"face.png\", is used; the other files are "
                          "ignored.");
    QTest::newRow("a browser's picture data goes through a private PNG, not its address")
        << QStringList{QStringLiteral("https://example.org/face.png")} << none << Data::QtImage
        << true << temporary << none;
    QTest::newRow("image data alone goes through a private PNG")
        << QStringList{} << none << Data::Jpeg << true << temporary << none;
    QTest::newRow("text is refused")
        << QStringList{} << QStringLiteral("Punch him!") << Data::None << false << none
        << QStringLiteral("Only a photo, or a picture file, can make a target.");
    QTest::newRow("a folder is refused, whatever its name")
        << QStringList{QStringLiteral("folder.png")} << none << Data::None << true << none
        << QStringLiteral("\"folder.png\" cannot make a target: it is a folder, not a file.");
    QTest::newRow("a video that is an ISO media file as HEIF is, is no picture")
        << QStringList{QStringLiteral("clip.mp4")} << none << Data::None << true << none
        << QStringLiteral("\"clip.mp4\" cannot make a target: it is not a picture.");
    QTest::newRow("a file that is no picture is refused, whatever its name")
        << QStringList{QStringLiteral("notes.png")} << none << Data::None << true << none
        << QStringLiteral("\"notes.png\" cannot make a target: it is not a picture.");
    QTest::newRow("several files of which none is a picture are refused")
        << QStringList{QStringLiteral("notes.png"), QStringLiteral("folder.png")} << none
        << Data::None << true << none << QStringLiteral("None of the files dropped is a picture.");
    QTest::newRow("a picture elsewhere than on this computer is refused")
        << QStringList{QStringLiteral("https://example.org/face.png")} << none << Data::None
        << false << none
        << QStringLiteral("Only a picture on this computer can make a target: save it first, "
                          "then drop the file.");
    QTest::newRow("a file on another computer is refused")
        << QStringList{QStringLiteral("file://elsewhere") + file(face)} << none << Data::None
        << false << none
        << QStringLiteral("Only a picture on this computer can make a target: save it first, "
                          "then drop the file.");
    QTest::newRow("a pipe named .png is refused unread")
        << QStringList{QStringLiteral("pipe.png")} << none << Data::None << true << none
        << QStringLiteral("\"pipe.png\" cannot make a target: it is a pipe, not a file.");
}

void TestPhotoDrop::drop()
{
    QFETCH(QStringList, urls);
    QFETCH(QString, text);
    QFETCH(Data, data);
    QFETCH(bool, draggable);
    QFETCH(QString, photo);
    QFETCH(QString, said);
    const QByteArray before =
        photo == QLatin1String("temporary") ? QByteArray() : contents(file(photo));
    QSignalSpy made(m_maker.get(), &targets::MakerRun::made);

    const std::unique_ptr<QMimeData> mime = mimeFor(urls, text, data);
    bool entered = false;
    bool dropped = false;
    dragAndDrop(*mime, &entered, &dropped);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(entered, draggable);
    QCOMPARE(dropped, !photo.isEmpty());
    QCOMPARE(m_said, said.isEmpty() ? QStringList() : QStringList{said});
    if (!said.isEmpty())
        QCOMPARE(m_saidAt.front(), kDropPoint);
    // Picture data is made ready off the window's thread, and the maker starts after.
    const bool fromData = photo == QLatin1String("temporary");
    QCOMPARE(m_maker->isRunning() || m_drop->isPreparing(), !photo.isEmpty());
    QCOMPARE(m_drop->isPreparing(), fromData);
    if (photo.isEmpty())
        return;

    QTRY_COMPARE(made.size(), 1);
    QCOMPARE(made.front().front().toString(), QString::fromLatin1(kTarget));
    const QStringList arguments = QString::fromUtf8(contents(out(QStringLiteral("arguments"))))
                                      .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(arguments.size(), 2);
    QCOMPARE(arguments.front(), QStringLiteral("--for-game"));
    if (photo != QLatin1String("temporary")) {
        // The player's own file, as it is, where it is.
        QCOMPARE(arguments.back(), file(photo));
        QCOMPARE(contents(file(photo)), before);
        QCOMPARE(leftPictureFiles(), QStringList());
        return;
    }
    QCOMPARE(QFileInfo(arguments.back()).absolutePath(), targets::photoCopy::folder());
    QCOMPARE(contents(out(QStringLiteral("mode"))), QByteArray("600\n"));
    QImageReader copy(out(QStringLiteral("photo")));
    QCOMPARE(copy.format(), QByteArray("png"));
    const QImage written = copy.read();
    QCOMPARE(written.size(), testPicture().size());
    if (data == Data::QtImage)
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32), testPicture());
    QVERIFY(!QFileInfo::exists(arguments.back()));
}

void TestPhotoDrop::paste_data()
{
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<Data>("data");
    QTest::addColumn<QString>("photo"); // as in drop
    QTest::addColumn<QString>("said");

    QTest::newRow("a copied picture file is pasted by its path")
        << QStringList{QStringLiteral("face.png")} << Data::None << QStringLiteral("face.png")
        << QString();
    QTest::newRow("a copied picture is pasted through a private PNG")
        << QStringList{} << Data::QtImage << QStringLiteral("temporary") << QString();
    QTest::newRow("copied text is refused")
        << QStringList{} << Data::None << QString()
        << QStringLiteral("Only a photo, or a picture file, can make a target.");
}

void TestPhotoDrop::paste()
{
    QFETCH(QStringList, urls);
    QFETCH(Data, data);
    QFETCH(QString, photo);
    QFETCH(QString, said);
    std::unique_ptr<QMimeData> mime = mimeFor(urls, QStringLiteral("some text"), data);
    QGuiApplication::clipboard()->setMimeData(mime.release());
    QVERIFY(m_window->actions().contains(m_drop->pasteAction()));

    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keySequence(m_window.get(), QKeySequence::Paste);
    QCOMPARE(m_said, said.isEmpty() ? QStringList() : QStringList{said});
    QCOMPARE(m_maker->isRunning() || m_drop->isPreparing(), !photo.isEmpty());
    if (photo.isEmpty())
        return;
    QTRY_VERIFY(QFileInfo::exists(out(QStringLiteral("arguments"))));
    waitForRunEnd();
    const QStringList arguments = QString::fromUtf8(contents(out(QStringLiteral("arguments"))))
                                      .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(arguments.size(), 2);
    if (photo == QLatin1String("temporary")) {
        QCOMPARE(QFileInfo(arguments.back()).absolutePath(), targets::photoCopy::folder());
        QCOMPARE(contents(out(QStringLiteral("mode"))), QByteArray("600\n"));
    } else {
        QCOMPARE(arguments.back(), file(photo));
    }
}

void TestPhotoDrop::pictureFileGoesWithTheRun_data()
{
    QTest::addColumn<Ends>("ends");
    QTest::addColumn<QByteArray>("firstLine"); // of the fake maker's script
    QTest::addColumn<bool>("starts");

    QTest::newRow("gone once the maker ends")
        << Ends::WithTarget << QByteArray("#!/bin/sh") << true;
    QTest::newRow("gone once the maker crashes")
        << Ends::Crashing << QByteArray("#!/bin/sh") << true;
    // Its interpreter is missing: the program is there, and cannot be started.
    QTest::newRow("gone when the maker cannot start")
        << Ends::WithTarget << QByteArray("#!/nowhere/sh") << false;
}

void TestPhotoDrop::pictureFileGoesWithTheRun()
{
    QFETCH(Ends, ends);
    QFETCH(QByteArray, firstLine);
    QFETCH(bool, starts);
    writeMaker(ends, firstLine);
    QVERIFY(write(out(QStringLiteral("hold")), {}));
    QSignalSpy failed(m_maker.get(), &targets::MakerRun::failed);
    QSignalSpy made(m_maker.get(), &targets::MakerRun::made);

    const std::unique_ptr<QMimeData> mime = mimeFor({}, {}, Data::QtImage);
    bool entered = false;
    bool dropped = false;
    dragAndDrop(*mime, &entered, &dropped);
    QVERIFY(entered);
    QVERIFY(dropped);
    QCOMPARE(m_said, QStringList());
    if (!starts) {
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(!m_maker->isRunning());
        QCOMPARE(leftPictureFiles(), QStringList());
        return;
    }
    // While the maker runs, the picture is there, for this player alone.
    QTRY_VERIFY(QFileInfo::exists(out(QStringLiteral("arguments"))));
    const QStringList left = leftPictureFiles();
    QCOMPARE(left.size(), 1);
    struct stat status = {};
    QCOMPARE(::stat(QFile::encodeName(QDir(targets::photoCopy::folder()).filePath(left.front())).constData(),
                    &status),
             0);
    QCOMPARE(status.st_mode & 07777, mode_t(0600));
    QVERIFY(QFile::remove(out(QStringLiteral("hold"))));
    waitForRunEnd();
    QCOMPARE(leftPictureFiles(), QStringList());
    QCOMPARE(made.size(), ends == Ends::WithTarget ? 1 : 0);
    QCOMPARE(failed.size(), 0);
}

void TestPhotoDrop::makerNotInstalled_data()
{
    QTest::addColumn<bool>("fileThere"); // a file where the maker should be, not executable
    QTest::newRow("no program beside the game") << false;
    QTest::newRow("a program that may not be run") << true;
}

void TestPhotoDrop::makerNotInstalled()
{
    QFETCH(bool, fileThere);
    const QString program = out(QStringLiteral("maker"));
    if (fileThere)
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner));
    else
        QVERIFY(QFile::remove(program));
    QVERIFY(!m_maker->isInstalled());

    const std::unique_ptr<QMimeData> mime = mimeFor({QStringLiteral("face.png")}, {}, Data::None);
    bool entered = false;
    bool dropped = false;
    dragAndDrop(*mime, &entered, &dropped);
    QVERIFY(entered);
    QVERIFY(!dropped);
    QCOMPARE(m_said, QStringList{targets::MakerRun::missingText()});
    QVERIFY(m_said.first().contains(u"pugnaro-target"));
    QVERIFY(!m_maker->isRunning());
    QVERIFY(!QFileInfo::exists(out(QStringLiteral("arguments"))));
}

void TestPhotoDrop::oneRunAtATime()
{
    QVERIFY(write(out(QStringLiteral("hold")), {}));
    const std::unique_ptr<QMimeData> first = mimeFor({QStringLiteral("face.png")}, {}, Data::None);
    bool entered = false;
    bool dropped = false;
    dragAndDrop(*first, &entered, &dropped);
    QVERIFY(dropped);
    QVERIFY(m_maker->isRunning());
    QTRY_VERIFY(QFileInfo::exists(out(QStringLiteral("arguments"))));

    // Picture data too, which would otherwise leave a file of its own.
    const std::unique_ptr<QMimeData> second = mimeFor({}, {}, Data::QtImage);
    dragAndDrop(*second, &entered, &dropped);
    QVERIFY(entered);
    QVERIFY(!dropped);
    QCOMPARE(m_said, QStringList{QStringLiteral(
                         "The target maker is open already: finish that target first.")});
    QCOMPARE(leftPictureFiles(), QStringList());
    QVERIFY(QFile::remove(out(QStringLiteral("hold"))));
    waitForRunEnd();
    QCOMPARE(contents(out(QStringLiteral("arguments"))),
             QByteArray("--for-game\n") + QFile::encodeName(file(QStringLiteral("face.png"))) +
                 "\n");
}

void TestPhotoDrop::pictureDataRefusedBySize_data()
{
    QTest::addColumn<QByteArray>("bytes"); // offered as image/png
    QTest::addColumn<bool>("pasted");      // else dropped
    QTest::addColumn<QString>("said");
    const QString tooLarge = QStringLiteral("The picture is too large to make a target: 12000 x "
                                            "12000 pixels, at most 50 megapixels.");
    QTest::newRow("12000 x 12000 dropped: too large by its header, not unreadable")
        << pngHeaderOf({12000, 12000}) << false << tooLarge;
    QTest::newRow("12000 x 12000 pasted: too large by its header, not unreadable")
        << pngHeaderOf({12000, 12000}) << true << tooLarge;
    QTest::newRow("60 MB of a picture too large by its header, dropped, never decoded")
        << pngHeaderOf({12000, 12000}, 60 << 20) << false << tooLarge;
    QTest::newRow("8100 x 8100 pasted: too large")
        << pngHeaderOf({8100, 8100}) << true
        << QStringLiteral("The picture is too large to make a target: 8100 x 8100 pixels, at "
                          "most 50 megapixels.");
    QTest::newRow("more bytes than any picture file the game reads")
        << QByteArray(65 << 20, '\0') << false
        << QStringLiteral("The picture is too large to make a target: 65 MB, at most 64 MB.");
}

// Picture data that is too large is refused with its size where it was dropped, and the maker
// never starts.
void TestPhotoDrop::pictureDataRefusedBySize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, pasted);
    QFETCH(QString, said);
    auto mime = std::make_unique<QMimeData>();
    mime->setData(QStringLiteral("image/png"), bytes);
    if (pasted) {
        QGuiApplication::clipboard()->setMimeData(mime.release());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keySequence(m_window.get(), QKeySequence::Paste);
    } else {
        m_drop->take(mime.get(), kDropPoint);
    }
    QTRY_COMPARE(m_said, QStringList{said});
    if (!pasted)
        QCOMPARE(m_saidAt, QList<QPoint>{kDropPoint});
    QVERIFY(!m_drop->isPreparing());
    QVERIFY(!m_maker->isRunning());
    QCOMPARE(leftPictureFiles(), QStringList());
}

// A picture whose file name is not UTF-8 is a picture all the same: the maker, which takes its
// photo's name as text, gets a private copy of it.
void TestPhotoDrop::nameThatIsNoText()
{
    const QByteArray name = QFile::encodeName(m_files.path()) + "/caf\xe9.png";
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && testPicture().save(&buffer, "PNG"));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(fd >= 0);
    const bool written = ::write(fd, png.constData(), size_t(png.size())) == png.size();
    ::close(fd);
    QVERIFY(written);
    const auto removed = qScopeGuard([&name] { ::unlink(name.constData()); });
    QMimeData mime;
    mime.setUrls({QUrl::fromEncoded("file://" + name.toPercentEncoding("/"))});

    QVERIFY(m_drop->take(&mime, kDropPoint));
    QTRY_VERIFY(QFileInfo::exists(out(QStringLiteral("arguments"))));
    QCOMPARE(m_said, QStringList());
    const QStringList arguments = QString::fromUtf8(contents(out(QStringLiteral("arguments"))))
                                      .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(arguments.size(), 2);
    QCOMPARE(QFileInfo(arguments.back()).absolutePath(), targets::photoCopy::folder());
    QTRY_VERIFY(QFileInfo::exists(out(QStringLiteral("photo"))));
    waitForRunEnd();
    QCOMPARE(QImage::fromData(contents(out(QStringLiteral("photo"))))
                 .convertToFormat(QImage::Format_RGB32),
             testPicture());
}

QTEST_MAIN(TestPhotoDrop)
#include "tst_photo_drop.moc"
