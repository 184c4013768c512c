// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the build's drawing step again over a build folder: a picture or sound a player put in
// place stays as it is, while the build's own untouched files follow the drawing.
#include "game_files.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

// What a file holds: nothing at all, a player's own, what an older build drew, or the drawing.
enum class Content
{
    None,
    Players,
    OlderDrawing,
    Drawing
};
Q_DECLARE_METATYPE(Content)

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct Run
{
    int exitCode = -1;
    QString said;
};

Run runArtgen(const QString &folder)
{
    QProcess artgen;
    artgen.start(QStringLiteral(ARTGEN), {folder});
    if (!artgen.waitForFinished(120'000) || artgen.exitStatus() != QProcess::NormalExit)
        return {};
    return {artgen.exitCode(), QString::fromLocal8Bit(artgen.readAllStandardOutput())};
}

} // namespace

class TestArtgen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rebuild_data();
    void rebuild();
    void drawingUnchangedWritesNothing();

private:
    QTemporaryDir m_reference; // the current drawing, from a first run into an empty folder
};

void TestArtgen::initTestCase()
{
    QVERIFY(m_reference.isValid());
    const Run first = runArtgen(m_reference.path());
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(first.said, QString()); // an empty folder holds nobody's files
}

void TestArtgen::rebuild_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Content>("found");     // in the working folder before the rebuild
    QTest::addColumn<Content>("lastDrawn"); // the build's own copy, as it last drew the file
    QTest::addColumn<Content>("expected");  // in the working folder afterwards

    const QString picture = QString::fromLatin1(files::kIntactPicture);
    const QString band = QString::fromLatin1(files::kBandPictures.front());
    const QString sound = QString::fromLatin1(files::kPunchSound);
    QTest::newRow("a player's picture stays")
        << picture << Content::Players << Content::OlderDrawing << Content::Players;
    QTest::newRow("a player's sound stays")
        << sound << Content::Players << Content::OlderDrawing << Content::Players;
    QTest::newRow("a player's picture stays where the build kept no copy yet")
        << band << Content::Players << Content::None << Content::Players;
    QTest::newRow("the build's untouched picture follows the drawing")
        << picture << Content::OlderDrawing << Content::OlderDrawing << Content::Drawing;
    QTest::newRow("the build's untouched sound follows the drawing")
        << sound << Content::OlderDrawing << Content::OlderDrawing << Content::Drawing;
    QTest::newRow("a deleted picture is drawn again")
        << band << Content::None << Content::Drawing << Content::Drawing;
    QTest::newRow("the drawing itself, where the build kept no copy yet, is the build's")
        << band << Content::Drawing << Content::None << Content::Drawing;
}

void TestArtgen::rebuild()
{
    QFETCH(QString, name);
    QFETCH(Content, found);
    QFETCH(Content, lastDrawn);
    QFETCH(Content, expected);

    const QByteArray drawing = readFile(QDir(m_reference.path()).filePath(name));
    QVERIFY(!drawing.isEmpty());
    const auto bytes = [&](Content content) {
        switch (content) {
        case Content::None:
            return QByteArray();
        case Content::Players:
            return QByteArray("a player's own file");
        case Content::OlderDrawing:
            return QByteArray("what an older build drew");
        case Content::Drawing:
            break;
        }
        return drawing;
    };

    // A build folder after one build, then the file and the build's copy of it as the row says.
    QTemporaryDir build;
    QVERIFY(build.isValid());
    QCOMPARE(runArtgen(build.path()).exitCode, 0);
    const QDir folder(build.path());
    const QString path = folder.filePath(name);
    const QString drawnPath =
        folder.filePath(QString::fromLatin1(files::kDrawnFolder) + u'/' + name);
    for (const auto &[file, content] : {std::pair{path, found}, std::pair{drawnPath, lastDrawn}}) {
        QFile::remove(file);
        if (content != Content::None)
            QVERIFY(writeFile(file, bytes(content)));
    }

    const Run rebuild = runArtgen(build.path());
    QCOMPARE(rebuild.exitCode, 0);
    QCOMPARE(readFile(path), bytes(expected));
    // The build's own copy is always the drawing, for the install and the next rebuild.
    QCOMPARE(readFile(drawnPath), drawing);
    // One line for a kept file, naming it; nothing otherwise.
    const bool kept = expected == Content::Players;
    QCOMPARE(rebuild.said.count(u'\n'), kept ? 1 : 0);
    QCOMPARE(rebuild.said.contains(path), kept);
}

// So that nothing built from the files, such as the pictures built into the game, is rebuilt.
void TestArtgen::drawingUnchangedWritesNothing()
{
    QDirIterator files(m_reference.path(), QDir::Files, QDirIterator::Subdirectories);
    QHash<QString, QDateTime> dates;
    while (files.hasNext()) {
        const QString path = files.next();
        dates.insert(path, QFileInfo(path).lastModified());
    }
    QVERIFY(dates.size() > 20);

    QCOMPARE(runArtgen(m_reference.path()).exitCode, 0);
    for (auto date = dates.cbegin(); date != dates.cend(); ++date)
        QVERIFY2(QFileInfo(date.key()).lastModified() == date.value(), qPrintable(date.key()));
}

QTEST_GUILESS_MAIN(TestArtgen)
#include "tst_artgen.moc"
