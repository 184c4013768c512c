// SPDX-License-Identifier: GPL-3.0-or-later
// The list of the player's targets that the game's menu and pugnaro-target share: which folders
// and menu entries make a target, the name each goes by, its order, and why one cannot be played.
#include "game_files.h"
#include "target_key.h"
#include "target_list.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr char kAppId[] = "org.example.Test";

// What a row puts in the data folder for one folder name.
enum class Made
{
    Key,              // a folder with the key file, and its menu entry
    KeyOnly,          // a folder with the key file, no menu entry
    EntryOnly,        // a menu entry, no folder
    OldTarget,        // a folder without a key file, and its menu entry
    Rubbish,          // a folder whose key file holds rubbish, and its menu entry
    Leftover,         // a folder with a player's file and nothing of ours
    Staging,          // a hidden folder with the key file: a target the tool is making
    StagingWithEntry, // the same, and a menu entry of its name
    File,             // a file where the folder would be, and its menu entry
    Unreadable,       // a folder with the key file that nobody may read, and its menu entry
};

struct Thing
{
    Made made;
    QString folderName;
    QString name; // the one in the key file or the entry, as made
};

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size();
}

} // namespace

Q_DECLARE_METATYPE(Thing)
Q_DECLARE_METATYPE(QList<Thing>)

class TestTargetList : public QObject
{
    Q_OBJECT

private slots:
    void paths();
    void list_data();
    void list();
};

void TestTargetList::paths()
{
    const QString home = QStringLiteral("/home/p/.local/share");
    QCOMPARE(targets::targetsFolder(home), home + QStringLiteral("/pugnaro/targets"));
    QCOMPARE(
        targets::desktopEntry(home, QLatin1String(kAppId), QStringLiteral("uncle-bob")),
        home +
            QStringLiteral("/applications/%1.target.uncle-bob.desktop").arg(QLatin1String(kAppId)));
    qputenv("XDG_DATA_HOME", "/somewhere/data");
    QCOMPARE(targets::dataHome(), QStringLiteral("/somewhere/data"));
}

void TestTargetList::list_data()
{
    QTest::addColumn<QList<Thing>>("made");
    // "NAME|FOLDER NAME|PROBLEM" for each target listed, in order.
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no targets: leftovers, half-made ones and others' menu entries are none")
        << QList<Thing>{{Made::Leftover, QStringLiteral("old-stuff"), QString()},
                        {Made::Staging, QStringLiteral(".pugnaro-new.zed.Ab12Cd"),
                         QStringLiteral("Zed")}}
        << QStringList{};
    QTest::newRow("a half-made hidden staging folder is none, a menu entry of its name or not")
        << QList<Thing>{{Made::StagingWithEntry, QStringLiteral(".pugnaro-new.zed.Ab12Cd"),
                         QStringLiteral("Zed")}}
        << QStringList{};
    QTest::newRow("two targets go by their typed names, sorted whatever their case")
        << QList<Thing>{{Made::Key, QStringLiteral("a-zed"), QStringLiteral("Zed")},
                        {Made::KeyOnly, QStringLiteral("b-anna"), QStringLiteral("anna")}}
        << QStringList{QStringLiteral("anna|b-anna|"), QStringLiteral("Zed|a-zed|")};
    QTest::newRow("a menu entry whose folder is missing is listed with why")
        << QList<Thing>{{Made::EntryOnly, QStringLiteral("gone"), QStringLiteral("Gone Guy")}}
        << QStringList{QStringLiteral("Gone Guy|gone|its folder is missing")};
    QTest::newRow("an old target with only a menu entry goes by the entry's name")
        << QList<Thing>{{Made::OldTarget, QStringLiteral("old"), QStringLiteral("Old \\\\ One")}}
        << QStringList{QStringLiteral("Old \\ One|old|")};
    QTest::newRow("rubbish in the key file leaves the menu entry's name")
        << QList<Thing>{{Made::Rubbish, QStringLiteral("rub"), QStringLiteral("Rub")}}
        << QStringList{QStringLiteral("Rub|rub|")};
    QTest::newRow("a file where the folder should be is listed with why")
        << QList<Thing>{{Made::File, QStringLiteral("flat"), QStringLiteral("Flat")}}
        << QStringList{QStringLiteral("Flat|flat|its folder is a file, not a folder")};
    QTest::newRow("an unreadable folder is listed with why, by its menu entry's name")
        << QList<Thing>{{Made::Unreadable, QStringLiteral("locked"), QStringLiteral("Locked")}}
        << QStringList{QStringLiteral("Locked|locked|its folder cannot be read")};
}

void TestTargetList::list()
{
    QFETCH(QList<Thing>, made);
    QFETCH(QStringList, expected);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString appId = QLatin1String(kAppId);
    // Another program's entry, and one of another game's targets, are never ours.
    QVERIFY(write(home.filePath(QStringLiteral("applications/other.desktop")),
                  "[Desktop Entry]\nName=Punch Nobody\n"));
    QVERIFY(write(home.filePath(QStringLiteral("applications/org.example.Other.target.x.desktop")),
                  "[Desktop Entry]\nName=Punch Nobody\n"));
    QString locked;
    for (const Thing &thing : made) {
        const QString folder = QDir(targets::targetsFolder(home.path())).filePath(thing.folderName);
        const QString key = QDir(folder).filePath(QString::fromLatin1(files::kTargetKeyFile));
        const bool entry = thing.made != Made::KeyOnly && thing.made != Made::Leftover &&
                           thing.made != Made::Staging;
        if (entry)
            QVERIFY(write(targets::desktopEntry(home.path(), appId, thing.folderName),
                          "[Desktop Entry]\nType=Application\nName=Punch " + thing.name.toUtf8() +
                              "\nExec=pugnaro\n"));
        switch (thing.made) {
        case Made::Key:
        case Made::KeyOnly:
        case Made::Staging:
        case Made::StagingWithEntry:
        case Made::Unreadable:
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(targets::writeTargetName(folder, thing.name));
            break;
        case Made::OldTarget:
            QVERIFY(QDir().mkpath(folder));
            break;
        case Made::Rubbish:
            QVERIFY(write(key, QByteArray("\x00\xff[[=\x01", 6)));
            break;
        case Made::Leftover:
            QVERIFY(write(QDir(folder).filePath(QStringLiteral("notes.txt")), "mine\n"));
            break;
        case Made::File:
            QVERIFY(write(folder, "not a folder\n"));
            break;
        case Made::EntryOnly:
            break;
        }
        if (thing.made == Made::Unreadable) {
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions()));
            locked = folder;
        }
    }
    // Put back as the row ends, so that the temporary folder goes.
    const auto unlock = qScopeGuard([&] {
        if (!locked.isEmpty())
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
    });
    if (!locked.isEmpty() && QDir(locked).isReadable())
        QSKIP("no permission stops this user (root) from reading a folder");

    QStringList listed;
    for (const targets::ListedTarget &target : targets::listTargets(home.path(), appId)) {
        QCOMPARE(target.folder,
                 QDir(targets::targetsFolder(home.path())).filePath(target.folderName));
        listed << QStringList{target.name, target.folderName, target.problem}.join(u'|');
    }
    QCOMPARE(listed, expected);
}

QTEST_MAIN(TestTargetList)
#include "tst_target_list.moc"
