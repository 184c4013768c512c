// SPDX-License-Identifier: GPL-3.0-or-later
// The key file in which a target keeps its name: what the tool writes comes back whole, and
// anything else standing there gives no name, at once.
#include "game_files.h"
#include "target_key.h"
#include "target_name.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    void sameSizeAndTimeReadApart();
    void swappedForAPipeNeverWaits();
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
    QTest::newRow("a name holding a control character is cleaned, not dropped")
        << int(Key::Bytes) << QByteArray("[Target]\nName=Bob\\tBob\n") << QStringLiteral("Bob Bob");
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

// Two key files alike in size and time, as a copy that keeps times makes them, each give their
// own name.
void TestTargetKey::sameSizeAndTimeReadApart()
{
    QTemporaryDir folders;
    QVERIFY(folders.isValid());
    const timespec when{1700000000, 0};
    const timespec times[2]{when, when};
    QStringList read;
    for (const QString &name : {QStringLiteral("Anna"), QStringLiteral("Bert")}) {
        const QString folder = folders.filePath(name);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(targets::writeTargetName(folder, name));
        const QByteArray key =
            QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(files::kTargetKeyFile)));
        QCOMPARE(::utimensat(AT_FDCWD, key.constData(), times, 0), 0);
        read << targets::readTargetName(folder);
    }
    QCOMPARE(read, (QStringList{QStringLiteral("Anna"), QStringLiteral("Bert")}));
}

// Whoever can write a shared target folder swaps its key file for a pipe and back, over and over,
// while the game reads it: each read gives the name or none, and none waits on the pipe.
void TestTargetKey::swappedForAPipeNeverWaits()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(targets::writeTargetName(folder.path(), QStringLiteral("Bob")));
    const QByteArray key =
        QFile::encodeName(folder.filePath(QString::fromLatin1(files::kTargetKeyFile)));
    const QByteArray text = [&] {
        QFile file(QFile::decodeName(key));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(!text.isEmpty());
    const QByteArray file = QFile::encodeName(folder.filePath(QStringLiteral("file")));
    // One pipe, given the key file's name again and again, so that a reader caught waiting on it
    // can be let go by its other name.
    const QByteArray pipe = QFile::encodeName(folder.filePath(QStringLiteral("pipe")));
    const QByteArray nextPipe = QFile::encodeName(folder.filePath(QStringLiteral("next")));
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);

    std::atomic<bool> swapping{true};
    std::atomic<bool> readAll{false};
    std::thread swapper([&] {
        while (swapping) {
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                Q_UNUSED(::write(fd, text.constData(), size_t(text.size())))
                ::close(fd);
                ::rename(file.constData(), key.constData());
            }
            if (::link(pipe.constData(), nextPipe.constData()) == 0)
                ::rename(nextPipe.constData(), key.constData());
        }
    });
    QStringList names;
    std::thread reader([&] {
        for (int i = 0; i < 300; ++i)
            names << targets::readTargetName(folder.path());
        readAll = true;
    });
    // However this ends: a reader that waits on a pipe is let go by a writer that comes and goes.
    const auto release = qScopeGuard([&] {
        swapping = false;
        swapper.join();
        ::unlink(key.constData());
        while (!readAll) {
            const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::yield();
        }
        reader.join();
    });
    QTRY_VERIFY_WITH_TIMEOUT(readAll, 60000);
    swapping = false;
    QCOMPARE(names.size(), 300);
    QVERIFY2(names.count(QStringLiteral("Bob")) + names.count(QString()) == names.size(),
             qPrintable(names.join(u'|')));
    QVERIFY(names.contains(QStringLiteral("Bob")));
}

QTEST_APPLESS_MAIN(TestTargetKey)
#include "tst_target_key.moc"
