// SPDX-License-Identifier: GPL-3.0-or-later
// The game as a player starts it, watched from outside.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void noDisplayEndsWithOnePlainLine();
    void wrongFolderIsNamedAtStartUp();
};

void TestProgram::noDisplayEndsWithOnePlainLine()
{
    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    game.setProcessEnvironment(environment);
    game.start(QStringLiteral(PUGNARO), {});
    QVERIFY(game.waitForFinished(20000));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit); // no abort
    QCOMPARE(game.exitCode(), 1);
    const QString errors = QString::fromUtf8(game.readAllStandardError()).trimmed();
    QCOMPARE(errors, QStringLiteral("Pugnaro 2 cannot open its window: no display could be reached "
                                    "(is DISPLAY or WAYLAND_DISPLAY set?)."));
}

void TestProgram::wrongFolderIsNamedAtStartUp()
{
    QTemporaryDir elsewhere;
    QProcess game;
    game.setWorkingDirectory(elsewhere.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    game.setProcessEnvironment(environment);
    game.start(QStringLiteral(PUGNARO), {});
    QString errors;
    const auto saidBoth = [&] {
        errors += QString::fromUtf8(game.readAllStandardError());
        return errors.contains(u"\"imm\" folder") && errors.contains(u"\"wav\" folder");
    };
    QTRY_VERIFY_WITH_TIMEOUT(saidBoth(), 20000);
    QCOMPARE(game.state(), QProcess::Running); // it plays on with its built-in pictures
    game.kill();
    game.waitForFinished();
    const QString folder = QDir::toNativeSeparators(QDir(elsewhere.path()).canonicalPath());
    QVERIFY2(errors.contains(QStringLiteral("There is no \"imm\" folder in %1: start the game from "
                                            "the folder that holds its pictures and sounds.")
                                 .arg(folder)),
             qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
