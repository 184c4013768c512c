// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_choice.h"

#include "sharp_picture.h"
#include "target_list.h"
#include "target_name.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace targets {

// Lists the targets on offer and opens one by its folder. Folders are compared by canonical path,
// so links and relative spellings of one folder match, which is how the list marks the current
// target. Opening builds the paths first, then reads the intact picture, and returns both or
// neither.
bool sameFolder(const QString &one, const QString &other)
{
    const QString canonical = QFileInfo(one).canonicalFilePath();
    // A missing path has an empty canonical form, so without the first test two missing folders
    // would count as the same.
    return !canonical.isEmpty() && canonical == QFileInfo(other).canonicalFilePath();
}

std::vector<Choice> choices(const QString &ownFolder, const QString &currentFolder,
                            const QString &appId)
{
    std::vector<Choice> offered;
    // Offered as playable without a look at the folder; a picture that cannot be read shows up in
    // open().
    if (!ownFolder.isEmpty())
        offered.push_back({QCoreApplication::translate("targets", "The game's own singer"),
                           ownFolder, true, sameFolder(ownFolder, currentFolder)});
    for (const ListedTarget &target : listTargets(dataHome(), appId)) {
        const QString name = shownName(target.name.isEmpty() ? target.folderName : target.name);
        offered.push_back({target.problem.isEmpty()
                               ? name
                               : QCoreApplication::translate("targets", "%1 (%2)")
                                     .arg(name, target.problem),
                           target.folder, target.problem.isEmpty(),
                           sameFolder(target.folder, currentFolder)});
    }
    return offered;
}

std::optional<Opened> open(const QString &folder, const QSize &shown, qreal screenScale,
                           QString *message)
{
    Target target = Target::inFolder(folder);
    QString reason;
    QImage portrait = readSharpPicture(target.intactPicture, target.sharpIntactPicture, shown,
                                       screenScale, &reason);
    // Message is written only on this path, where it must not be null; on success it stays as the
    // caller left it.
    if (portrait.isNull()) {
        *message = QCoreApplication::translate("targets", "Cannot load the picture \"%1\": %2.")
                       .arg(target.intactPicture, reason);
        return std::nullopt;
    }
    return Opened{std::move(target), std::move(portrait)};
}

} // namespace targets
