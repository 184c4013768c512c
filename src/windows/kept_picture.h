// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <functional>

// The picture the player keeps from a bout: saved to a file or copied to the clipboard.
namespace keptPicture {

// What the save dialog offers first: the target's name as a file name, with the band shown,
// "the-boss-band-4.png"; the game's own singer is "the-singer". band 0 is the unharmed picture.
QString suggestedName(const QString &targetName, int band);

// The formats a picture is saved in, for the save dialog.
QString formatFilter();

// Whether the file at path may be replaced: asked only when there is one.
using MayReplace = std::function<bool(const QString &path)>;

// The question mayReplace asks of path: a link there is named as one, with where it points, as it
// is the link that is replaced and never the file it points to.
QString replaceQuestion(const QString &path);

enum class Saved
{
    Written,
    Kept, // a file was there, and the player kept it
    Failed
};

// Writes picture to path as JPEG for a .jpg or .jpeg name and as PNG for any other, ".png"
// added to a name that ends in neither. An existing file, or a link, is replaced only when
// mayReplace says so; a link is replaced itself, and what it points to never written. path is
// set to the file written; why says what failed.
Saved save(const QImage &picture, QString &path, const MayReplace &mayReplace, QString *why);

} // namespace keptPicture
