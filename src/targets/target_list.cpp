// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_list.h"

#include "data_file.h"
#include "game_files.h"
#include "target_key.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <set>

namespace targets {
namespace {

// Far more than any entry the tool writes: a larger file is not one of ours.
constexpr qint64 kLargestEntry = 64 * 1024;

QString entryPrefix(const QString &appId)
{
    return appId + QStringLiteral(".target.");
}

// A value of a desktop entry, its escapes undone.
QString unescaped(const QString &value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        text += next == QLatin1Char('s')   ? QChar(u' ')
                : next == QLatin1Char('n') ? QChar(u'\n')
                : next == QLatin1Char('t') ? QChar(u'\t')
                : next == QLatin1Char('r') ? QChar(u'\r')
                                           : next;
    }
    return text;
}

// The name a target's menu entry gives it; empty when the entry has none or cannot be read.
QString entryName(const QString &entryPath)
{
    QString reason;
    const std::optional<QByteArray> bytes = readDataFile(entryPath, kLargestEntry, &reason);
    if (!bytes)
        return {};
    const QString prefix = QStringLiteral("Name=") + QLatin1String(kEntryNamePrefix);
    for (const QString &line : QString::fromUtf8(*bytes).split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            return unescaped(line.mid(prefix.size())).trimmed();
    return {};
}

// Why the game cannot play the target in folder; empty when it can.
QString problemOf(const QFileInfo &folder)
{
    if (!folder.exists())
        return folder.isSymLink() ? QStringLiteral("its folder is a link to nothing")
                                  : QStringLiteral("its folder is missing");
    if (!folder.isDir())
        return QStringLiteral("its folder is a file, not a folder");
    // The game lists and enters it, reading its pictures and sounds.
    if (!folder.isReadable() || !folder.isExecutable() || !QDir(folder.filePath()).isReadable())
        return QStringLiteral("its folder cannot be read");
    return {};
}

} // namespace

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString targetsFolder(const QString &dataHome)
{
    return QDir(dataHome).filePath(QStringLiteral("pugnaro/targets"));
}

QString desktopEntry(const QString &dataHome, const QString &appId, const QString &folderName)
{
    return QDir(dataHome).filePath(QStringLiteral("applications/") + entryPrefix(appId) +
                                   folderName + QStringLiteral(".desktop"));
}

std::vector<ListedTarget> listTargets(const QString &dataHome, const QString &appId)
{
    // Folder names: whatever stands in the targets folder, and those our menu entries name.
    // A target's folder name starts with a letter or digit: hidden ones are the tool's staging
    // folders, which hold a target only half made, or another's.
    std::set<QString> folderNames;
    const QDir all(targetsFolder(dataHome));
    for (const QString &name :
         all.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        folderNames.insert(name);
    const QString prefix = entryPrefix(appId);
    const QString suffix = QStringLiteral(".desktop");
    const QDir applications(QDir(dataHome).filePath(QStringLiteral("applications")));
    for (const QString &entry : applications.entryList({prefix + QLatin1Char('*') + suffix},
                                                       QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = entry.mid(prefix.size(), entry.size() - prefix.size() - suffix.size());
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('.')))
            folderNames.insert(name);
    }

    std::vector<ListedTarget> found;
    for (const QString &folderName : folderNames) {
        const QString folder = all.filePath(folderName);
        const QString entry = desktopEntry(dataHome, appId, folderName);
        const bool hasEntry = QFileInfo(entry).isFile();
        const QFileInfo folderInfo(folder);
        const bool keyed =
            folderInfo.isDir() &&
            QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(files::kTargetKeyFile)));
        // A folder with neither holds only what a player left there.
        if (!keyed && !hasEntry)
            continue;
        ListedTarget target{folderName, {}, folder, problemOf(folderInfo)};
        // A key file that cannot be read leaves the name the menu shows; a target without a
        // name anywhere goes by its folder's, which is all that is known of it.
        if (keyed)
            target.name = targets::readTargetName(folder);
        if (target.name.isEmpty() && hasEntry)
            target.name = entryName(entry);
        if (target.name.isEmpty())
            target.name = folderName;
        found.push_back(std::move(target));
    }
    std::sort(found.begin(), found.end(), [](const ListedTarget &a, const ListedTarget &b) {
        const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.folderName < b.folderName;
    });
    return found;
}

} // namespace targets
