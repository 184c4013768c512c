// SPDX-License-Identifier: GPL-3.0-or-later
// The key file in which a target keeps its name: what the tool writes comes back whole, and
// anything else standing there gives no name, at once.
#include "game_files.h"
#include "target_key.h"
#include "target_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// What stands where the key file goes.
enum class Key
{
    Written, // the name as the tool writes it
    Bytes,   // the row's bytes
    Missing,
    Folder,
    Pipe, // nobody writes to it
};

} // namespace

class TestTargetKey : public QObject
{
    Q_OBJECT

private slots:
    void name_data();
    void name();
    void nameRules_data();
    void nameRules();
    void longestNameComesBack();
};

void TestTargetKey::name_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected"); // for Written, also the name written
    const QString longName =
        QStringLiteral("Zo\u00eb \u00d1 \u4f50\u85e4; \"The Boss\", = [x] \\ %1")
            .arg(QString(260, u'a'));
    QTest::newRow("a long name with signs, in any script, comes back whole")
        << int(Key::Written) << QByteArray() << longName;
    QTest::newRow("no key file gives no name") << int(Key::Missing) << QByteArray() << QString();
    QTest::newRow("rubbish gives no name")
        << int(Key::Bytes) << QByteArray("\x00\xff\xfe[[[=\n\x01", 9) << QString();
    QTest::newRow("a key file without the name's key gives no name")
        << int(Key::Bytes) << QByteArray("[Other]\nName=Bob\n") << QString();
    QTest::newRow("a name holding control characters gives no name")
        << int(Key::Bytes) << QByteArray("[Target]\nName=Bob\\tBob\n") << QString();
    QTest::newRow("a name with commas another program left unquoted is read whole")
        << int(Key::Bytes) << QByteArray("[Target]\nName=Smith, John\n")
        << QStringLiteral("Smith, John");
    QTest::newRow("a file larger than any key file is not read")
        << int(Key::Bytes) << QByteArray("[Target]\nName=Bob\n") + QByteArray(100000, ';')
        << QString();
    QTest::newRow("a folder in the key file's place gives no name")
        << int(Key::Folder) << QByteArray() << QString();
    QTest::newRow("a pipe in the key file's place gives no name, without waiting")
        << int(Key::Pipe) << QByteArray() << QString();
}

void TestTargetKey::name()
{
    QFETCH(int, key);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QString::fromLatin1(files::kTargetKeyFile));
    switch (Key(key)) {
    case Key::Written:
        QVERIFY(targets::writeTargetName(folder.path(), expected));
        break;
    case Key::Bytes: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        break;
    }
    case Key::Missing:
        break;
    case Key::Folder:
        QVERIFY(QDir().mkpath(path));
        break;
    case Key::Pipe:
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    }
    QCOMPARE(targets::readTargetName(folder.path()), expected);
}

// What the target maker takes as a name, and how the game shows one it finds in a key file.
void TestTargetKey::nameRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem"); // empty: taken
    QTest::addColumn<QString>("shown");

    const QString longest(targets::kLongestName, u'x');
    QTest::newRow("a plain name") << "Grace O'Malley" << "" << "Grace O'Malley";
    QTest::newRow("markup is only text") << "<img src=1>Boss & co" << "" << "<img src=1>Boss & co";
    QTest::newRow("CJK at the limit, counted in characters")
        << QString(targets::kLongestName, QChar(0x4E2D)) << ""
        << QString(targets::kLongestName, QChar(0x4E2D));
    QTest::newRow("the longest name") << longest << "" << longest;
    QTest::newRow("one character more")
        << longest + u'x' << "the name is longer than 200 characters" << longest + u'x';
    QTest::newRow("spaces round it do not count") << "  " + longest + "  " << "" << longest;
    QTest::newRow("empty") << "   " << "the name is empty" << "";
    QTest::newRow("a tab") << "Tom\tJerry" << "the name may not hold slashes or control characters"
                           << "Tom Jerry";
    QTest::newRow("a slash") << "a/b" << "the name may not hold slashes or control characters"
                             << "a/b";
    QTest::newRow("a line separator")
        << QStringLiteral("Tom\u2028Jerry")
        << "the name may not hold line breaks or marks that turn the direction of text"
        << "Tom Jerry";
    QTest::newRow("a right-to-left override")
        << QStringLiteral("\u202Elive")
        << "the name may not hold line breaks or marks that turn the direction of text" << "live";
    QTest::newRow("an isolate") << QStringLiteral("a\u2067b\u2069c")
                                << "the name may not hold line breaks or marks that turn the "
                                   "direction of text"
                                << "abc";
    QTest::newRow("dots") << "a..b" << "the name may not hold \"..\"" << "a..b";
}

void TestTargetKey::nameRules()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    QFETCH(QString, shown);
    QCOMPARE(targets::nameProblem(name), problem);
    QCOMPARE(targets::shownName(name), shown);
}

// Every name the maker takes comes back from its key file whole, the largest in bytes too.
void TestTargetKey::longestNameComesBack()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Four bytes each in UTF-8, and escaped by the key file's writer besides.
    const QString name = QString::fromUcs4(std::u32string(targets::kLongestName, U'\U0001F600').data(),
                                           targets::kLongestName);
    QVERIFY(targets::nameProblem(name).isEmpty());
    QVERIFY(targets::writeTargetName(folder.path(), name));
    QCOMPARE(targets::readTargetName(folder.path()), name);
}

QTEST_APPLESS_MAIN(TestTargetKey)
#include "tst_target_key.moc"
