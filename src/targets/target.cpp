// SPDX-License-Identifier: GPL-3.0-or-later
#include "target.h"

#include "target_key.h"
#include "target_name.h"

#include <QDir>

namespace targets {

// Fixes a target's folder as an absolute path first and derives the name and every file path from
// it, so a later change of the working folder does not affect them. The pain pictures filled in
// here are then handed out by band.
Target Target::inFolder(const QString &folder)
{
    const QDir dir(QDir(folder).absolutePath());
    const auto path = [&dir](const char *file) { return dir.filePath(QString::fromLatin1(file)); };
    Target target;
    target.folder = dir.path();
    target.name = shownName(readTargetName(target.folder));
    target.intactPicture = path(files::kIntactPicture);
    target.sharpIntactPicture = path(files::kSharpIntactPicture);
    for (int band = 0; band < kPainPictures; ++band) {
        target.painPictures[std::size_t(band)] = path(files::kBandPictures[std::size_t(band)]);
        target.sharpPainPictures[std::size_t(band)] =
            path(files::kSharpBandPictures[std::size_t(band)]);
    }
    target.punchSound = path(files::kPunchSound);
    target.healingSound = path(files::kHealingSound);
    return target;
}

QString Target::painPicture(int band, bool sharp) const
{
    // Bands count from 1 and the arrays from 0: band 1 reads index 0, while band 0 or
    // kPainPictures + 1 gives an empty string.
    if (band < 1 || band > kPainPictures)
        return {};
    return (sharp ? sharpPainPictures : painPictures)[std::size_t(band - 1)];
}

} // namespace targets
