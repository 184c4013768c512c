// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The targets folder the player's targets live in, each with its menu entry.
namespace target {

struct Pictures;

inline constexpr char kIconFile[] = "icon.png";

// The game beside this tool, named in full, as menu entries start it: installed, the two are in
// games/, which is not on every PATH; built, they share the build's bin/, which is on none.
QString gameProgram();

// A name for a folder made of the name's Latin letters and digits, lower case, words joined by
// '-' (or "t-" and a digest, for a name in another script), starting with a letter or digit so
// that no command takes it for an option; empty with a reason when the name cannot make a safe
// one.
QString slugFor(const QString &name, QString *error);

// The player's targets: $XDG_DATA_HOME/pugnaro/targets/SLUG, each with a desktop entry in
// $XDG_DATA_HOME/applications.
class Store
{
public:
    // Null with a reason when there is no data folder to write to.
    static std::optional<Store> find(QString *error);

    QString folder(const QString &slug) const;
    QString desktopEntry(const QString &slug) const;
    bool exists(const QString &slug) const;

    // The whole folder is made beside the destination first and swapped into place by renames,
    // so that a failure at any step leaves the old target as it was and no half-made one. With
    // replace, the files made here before are replaced and anything else in the folder stays.
    // Staging folders that killed runs left are cleared first, here and in remove().
    bool write(const QString &slug, const QString &name, const Pictures &pictures, bool replace,
               QString *error) const;

    // "SLUG<TAB>NAME<TAB>FOLDER" for each target.
    QStringList list() const;

    // Removes the files this tool makes and the desktop entry; keptFiles lists what a player
    // put there, which stays with its folder.
    bool remove(const QString &slug, QStringList *keptFiles, QString *error) const;

    // The files a target folder holds, relative to it.
    static QStringList madeFiles();

private:
    explicit Store(const QString &dataHome) : m_dataHome(dataHome) {}
    QString m_dataHome;
};

} // namespace target
