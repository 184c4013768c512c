// SPDX-License-Identifier: GPL-3.0-or-later
#include "sharp_picture.h"

#include "game_files.h"
#include "picture_file.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// A twin and its picture written by one run of the build or of pugnaro-target, or copied
// together, lie well within this of each other; a player's own picture comes later.
constexpr int kTwinSlackSeconds = 60;

bool twinIsCurrent(const QString &path, const QString &sharpPath)
{
    const QFileInfo plain(path);
    const QFileInfo sharp(sharpPath);
    return plain.exists() && sharp.exists() &&
           sharp.lastModified().addSecs(kTwinSlackSeconds) >= plain.lastModified();
}

} // namespace

QImage readSharpPicture(const QString &path, const QString &sharpPath, const QSize &shown,
                        qreal screenScale, QString *reason, const std::atomic<bool> *stop)
{
    if (screenScale > 1 && !sharpPath.isEmpty() && twinIsCurrent(path, sharpPath)) {
        QString sharpReason; // a twin that fails leaves the plain picture, which says its own
        QImage sharp = readPicture(sharpPath, shown * files::kSharpScale, &sharpReason, stop);
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(files::kSharpScale);
            return sharp;
        }
    }
    return readPicture(path, shown, reason, stop);
}
