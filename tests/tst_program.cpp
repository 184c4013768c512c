// SPDX-License-Identifier: GPL-3.0-or-later
// The game as a player starts it, watched from outside.
#include "game_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void noDisplayEndsWithOnePlainLine();
    void dataFolderIsFound_data();
    void dataFolderIsFound();
    void newTargetStartsTheMaker();
    void newTargetWithoutMakerSaysSo();
};

void TestProgram::noDisplayEndsWithOnePlainLine()
{
    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: an inherited value such as offscreen would let the game start
    // without a display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    game.setProcessEnvironment(environment);
    game.start(QStringLiteral(PUGNARO), {});
    QVERIFY(game.waitForFinished(20000));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit); // no abort
    QCOMPARE(game.exitCode(), 1);
    const QString errors = QString::fromUtf8(game.readAllStandardError()).trimmed();
    // All of stderr is compared, so one extra warning line fails the test.
    QCOMPARE(errors, QStringLiteral("Pugnaro 2 cannot open its window: no display could be reached "
                                    "(is DISPLAY or WAYLAND_DISPLAY set?)."));
}

void TestProgram::dataFolderIsFound_data()
{
    // Folders relative to a scratch folder: the working folder the game starts in, the one that
    // holds the program, and those that hold the game's pictures and sounds.
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QStringList>("dataFolders");
    QTest::addColumn<QString>("chosen"); // empty: none, a message and status 1
    const QString installed = QStringLiteral("usr/") + QStringLiteral(INSTALLED_DATA_DIR);
    QTest::newRow("the working folder comes first")
        << "usr/bin" << QStringList{"work", installed} << "work";
    QTest::newRow("else the build folder the program lies in")
        << "build/bin" << QStringList{"build"} << "build";
    QTest::newRow("else the installed data folder beside the program")
        << "usr/bin" << QStringList{installed} << installed;
    QTest::newRow("neither: a message, then status 1") << "usr/bin" << QStringList{} << "";
}

void TestProgram::dataFolderIsFound()
{
    QFETCH(QString, programFolder);
    QFETCH(QStringList, dataFolders);
    QFETCH(QString, chosen);

    QTemporaryDir scratch;
    const QDir root(scratch.path());
    // Both are needed in every row, with data or without: one to start in, one to hold the copy.
    // mkpath() also succeeds on a folder that exists, so "work" may be listed twice.
    for (const QString &folder : dataFolders + QStringList{QStringLiteral("work"), programFolder})
        QVERIFY(root.mkpath(folder));
    for (const QString &folder : dataFolders) {
        for (const char *data : {files::kPictureFolder, files::kSoundFolder})
            QVERIFY(root.mkpath(folder + u'/' + QString::fromLatin1(data)));
    }
    const QString probe = root.filePath(programFolder + QStringLiteral("/pugnaro"));
    // A copy, so that the running program's own location lies in the scratch tree; QFile::copy()
    // keeps the execute permission.
    QVERIFY(QFile::copy(QStringLiteral(START_PROBE), probe));

    QProcess game;
    game.setWorkingDirectory(root.filePath(QStringLiteral("work")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    game.setProcessEnvironment(environment);
    game.start(probe, {});
    QVERIFY(game.waitForFinished(30000));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    const QString said = QString::fromUtf8(game.readAllStandardOutput());
    // Resolves links in the temporary path, but yields an empty string for a folder that does not
    // exist.
    const auto full = [&root](const QString &folder) {
        return QDir(root.filePath(folder)).canonicalPath();
    };
    if (!chosen.isEmpty()) {
        QCOMPARE(game.exitCode(), 0);
        QCOMPARE(said.trimmed(), QStringLiteral("folder ") + full(chosen));
        return;
    }
    QCOMPARE(game.exitCode(), 1);
    QVERIFY2(said.startsWith(QStringLiteral("box ")), qPrintable(said));      // before any window
    QVERIFY2(!said.contains(QStringLiteral("\nfolder /")), qPrintable(said)); // no window after
    // The installed folder is missing in this row, so only its existing parent goes through
    // full(). The line breaks on both sides make each folder fill a whole line: "usr" is not
    // satisfied by a longer path that begins with it.
    for (const QString &folder :
         {full(QStringLiteral("work")), full(QStringLiteral("usr")),
          QDir::cleanPath(full(QStringLiteral("usr")) + u'/' + QStringLiteral(INSTALLED_DATA_DIR))})
        QVERIFY2(said.contains(u'\n' + folder + u'\n'), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("./scripts/play.sh")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("menu entry \"Pugnaro 2\"")), qPrintable(said));
    // The same words on the terminal, for a player who started it there.
    const QString errors = QString::fromUtf8(game.readAllStandardError());
    // mid(4) drops the leading "box ".
    QVERIFY2(errors.contains(said.mid(4).trimmed()), qPrintable(errors));
}

// The menu entry's action "New target from a photo…" runs pugnaro --new-target: the game gives
// its place to the maker beside it, which gets no arguments and ends the action with its status.
void TestProgram::newTargetStartsTheMaker()
{
    QTemporaryDir scratch;
    const QDir folder(scratch.path());
    QVERIFY(QFile::copy(QStringLiteral(PUGNARO), folder.filePath(QStringLiteral("pugnaro"))));
    QFile maker(folder.filePath(QStringLiteral("pugnaro-target")));
    QVERIFY(maker.open(QIODevice::WriteOnly));
    maker.write("#!/bin/sh\necho \"maker given $# arguments\"\nexit 3\n");
    maker.close();
    QVERIFY(maker.setPermissions(maker.permissions() | QFileDevice::ExeOwner));

    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    game.setProcessEnvironment(environment);
    game.start(folder.filePath(QStringLiteral("pugnaro")), {QStringLiteral("--new-target")});
    QVERIFY(game.waitForFinished(20000));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 3);
    QCOMPARE(QString::fromUtf8(game.readAllStandardOutput()).trimmed(),
             QStringLiteral("maker given 0 arguments"));
}

// Where the player left the maker out, a message box says which package brings it, and the
// terminal gets the same words once the box is up; the box waits for the player.
void TestProgram::newTargetWithoutMakerSaysSo()
{
    QTemporaryDir scratch;
    const QString program = QDir(scratch.path()).filePath(QStringLiteral("pugnaro"));
    QVERIFY(QFile::copy(QStringLiteral(PUGNARO), program));

    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    game.setProcessEnvironment(environment);
    game.setReadChannel(QProcess::StandardError);
    game.start(program, {QStringLiteral("--new-target")});
    const QString said = QStringLiteral(
        "Making a target from a photo needs the package pugnaro-target, which is not installed. "
        "To install it, run: sudo apt install pugnaro-target");
    QString errors;
    while (!errors.contains(said) && game.waitForReadyRead(20000))
        errors += QString::fromUtf8(game.readAllStandardError());
    QVERIFY2(errors.contains(said), qPrintable(errors));
    QVERIFY(!game.waitForFinished(300)); // the box is still up
    game.kill();
    QVERIFY(game.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
