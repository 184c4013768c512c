// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "target_list.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The targets folder the player's targets live in, each with its menu entry.
namespace maker {

struct Pictures;

inline constexpr char kIconFile[] = "icon.png";

// The game beside this tool, named in full, as menu entries start it: installed, the two are in
// games/, which is not on every PATH; built, they share the build's bin/, which is on none.
QString gameProgram();

// The menu entry that starts game on the target called name in folder, every value escaped as
// the desktop entry format asks, so that no folder's name can add a key or change the command.
QString desktopEntryText(const QString &name, const QString &folder, const QString &game);

// A name for a folder made of the name's Latin letters and digits, lower case, words joined by
// '-' (or "t-" and a digest, for a name in another script), starting with a letter or digit so
// that no command takes it for an option; empty with a reason when the name cannot make a safe
// one.
QString slugFor(const QString &name, QString *error);

// Whether two names are the same to a player: the spaces round them and the way an accent was
// typed (one character or two) make no difference.
bool sameName(const QString &a, const QString &b);

// A target: its folder's name in the targets folder, the name the player gave it, its folder
// and why the game cannot play it, if it cannot.
using targets::ListedTarget;

// The player's targets: $XDG_DATA_HOME/pugnaro/targets/FOLDER, each with a desktop entry in
// $XDG_DATA_HOME/applications, as the game lists them too (targets::listTargets). A menu entry
// whose folder is gone is still a target, which --remove clears.
class Store
{
public:
    // Null with a reason when there is no data folder to write to.
    static std::optional<Store> find(QString *error);

    QString folder(const QString &folderName) const;
    QString desktopEntry(const QString &folderName) const;

    // Every target, by name.
    std::vector<ListedTarget> targets() const;
    // The target of that name, or the one in that folder.
    std::optional<ListedTarget> targetNamed(const QString &name) const;
    std::optional<ListedTarget> targetIn(const QString &folderName) const;
    // The folder a target of that name would have first: slugFor(name), shortened with a digest
    // of the name when long. Empty with a reason when the name cannot make one.
    static QString firstFolderName(const QString &name, QString *error);
    // A folder for a new target of that name that neither a target nor a player's leftover
    // files hold: the first one, else one with a digest of the name added. Empty with a reason
    // when the name cannot make one.
    QString newFolderName(const QString &name, QString *error) const;

    // The whole folder is made beside the destination first and swapped into place by renames,
    // so that a failure at any step leaves the old target as it was and no half-made one. With
    // replace, the files made here before are replaced and anything else in the folder stays.
    // What killed runs left is cleared first, here and in remove().
    // sharp: the pictures at twice the size, where the photo had the pixels for them.
    bool write(const QString &folderName, const QString &name, const Pictures &pictures,
               const Pictures *sharp, bool replace, QString *error) const;

    // A target whose run was stopped after its folder was in place and before its menu entry
    // was written gets that entry; false with a reason when it cannot be written.
    bool hasEntry(const QString &folderName) const;
    bool addEntry(const QString &folderName, const QString &name, QString *error) const;

    // Whether the targets folder and the menu entries' folder take new files, asked before the
    // photo's long work so that a player learns at once why nothing can be made; false with what
    // the system answered.
    bool canWrite(QString *error) const;

    // "FOLDER NAME<TAB>NAME<TAB>FOLDER" for each target, and "<TAB>PROBLEM" after that for one
    // the game cannot play.
    QStringList list() const;

    // Removes the files this tool makes and the desktop entry; keptFiles lists what a player
    // put there, which stays with its folder; that folder is no target any more, and a new
    // target of the name gets another.
    bool remove(const QString &folderName, QStringList *keptFiles, QString *error) const;

    // The files a target folder holds, relative to it: the key file first, the pictures at
    // both sizes, the sounds and the icon.
    static QStringList madeFiles();

private:
    explicit Store(const QString &dataHome) : m_dataHome(dataHome) {}
    // What runs killed over kStaleSeconds ago left: staging folders beside the targets, and
    // menu entries half written.
    void sweepLeftovers() const;
    QString m_dataHome;
};

} // namespace maker
