// SPDX-License-Identifier: GPL-3.0-or-later
// Which command lines of pugnaro-target open its dialogs, for a desktop or for the game, and with
// which photo chosen already; the others go to the command line, which does the job or says
// what is wrong. No dialog is opened here.
#include "command_line.h"

#include <QTest>

// Checks maker::dialogsFor() against a table of argument lists. Qt Test pairs the two slots by
// name: the one ending in _data fills the rows, then the other runs once for each row. A row gives
// the arguments, whether dialogs are expected and, if so, their two settings.
class TestMakerArguments : public QObject
{
    Q_OBJECT

private slots:
    void dialogs_data();
    void dialogs();
};

void TestMakerArguments::dialogs_data()
{
    // QFETCH looks columns up by these names at run time, so a renamed or retyped column must
    // change there too.
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("forGame");
    QTest::addColumn<QString>("photo");

    const QString forGame = QStringLiteral("--for-game");
    const QString photo = QStringLiteral("/home/p/Pictures/boss.jpg");
    QTest::newRow("no arguments: the desktop's dialogs, which ask for the photo")
        << QStringList{} << true << false << QString();
    QTest::newRow("--for-game alone: the game's dialogs, which ask for the photo")
        << QStringList{forGame} << true << true << QString();
    QTest::newRow("--for-game with a photo: the game's dialogs on that photo")
        << QStringList{forGame, photo} << true << true << photo;
    QTest::newRow("--for-game after the photo all the same")
        << QStringList{photo, forGame} << true << true << photo;
    // The same path given twice still counts as two photos.
    QTest::newRow("--for-game with two photos goes to the command line, which refuses it")
        << QStringList{forGame, photo, photo} << false << false << QString();
    QTest::newRow("--for-game with --name goes to the command line, which refuses it")
        << QStringList{forGame, photo, QStringLiteral("--name"), QStringLiteral("Boss")} << false
        << false << QString();
    QTest::newRow("--for-game with --list goes to the command line, which refuses it")
        << QStringList{forGame, QStringLiteral("--list")} << false << false << QString();
    QTest::newRow("--for-game with --help shows the help")
        << QStringList{forGame, QStringLiteral("--help")} << false << false << QString();
    QTest::newRow("an unknown option goes to the command line, which refuses it")
        << QStringList{forGame, QStringLiteral("--fast")} << false << false << QString();
    QTest::newRow("a photo and a name make a target on the command line")
        << QStringList{photo, QStringLiteral("--name"), QStringLiteral("Boss")} << false << false
        << QString();
}

void TestMakerArguments::dialogs()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, opens);
    QFETCH(bool, forGame);
    QFETCH(QString, photo);
    // The program's name goes first, as in a real argument list: the row with no arguments passes
    // a list of one entry, not an empty one.
    const std::optional<maker::Dialogs> dialogs =
        maker::dialogsFor(QStringList{QString::fromLatin1(maker::kProgram)} + arguments);
    // A mismatch ends the function here, so past this line an empty result is one the row
    // expected. Its forGame and photo columns are then never compared and merely fill the row.
    QCOMPARE(dialogs.has_value(), opens);
    if (!dialogs)
        return;
    QCOMPARE(dialogs->forGame, forGame);
    QCOMPARE(dialogs->photo, photo);
}

// Creates no application object, so the code under test must work without one.
QTEST_APPLESS_MAIN(TestMakerArguments)
#include "tst_maker_arguments.moc"
