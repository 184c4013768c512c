// SPDX-License-Identifier: GPL-3.0-or-later
#include "kept_picture.h"

#include "save_file.h"
#include "window_texts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>

namespace keptPicture {
namespace {

// Enough of a name to tell the file by.
constexpr qsizetype kLongestStem = 60;

using windowTexts::tr;

bool isJpeg(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

} // namespace

QString suggestedName(const QString &targetName, int band)
{
    // Letters and digits of any script; everything else, dots and slashes among them, becomes one
    // dash, so that a name from a shared target folder stays one plain file name.
    QString stem;
    for (const QChar c : targetName.toLower()) {
        if (c.isLetterOrNumber())
            stem += c;
        else if (!stem.isEmpty() && !stem.endsWith(u'-'))
            stem += u'-';
    }
    stem = stem.left(kLongestStem);
    while (stem.endsWith(u'-'))
        stem.chop(1);
    if (stem.isEmpty())
        stem = targetName.isEmpty() ? QStringLiteral("the-singer") : QStringLiteral("target");
    if (band > 0)
        stem += QStringLiteral("-band-%1").arg(band);
    return stem + QStringLiteral(".png");
}

QString replaceQuestion(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isSymLink())
        return tr("\"%1\" exists already. Replace it?").arg(file.fileName());
    if (!file.exists())
        return tr("\"%1\" is a link to \"%2\", which is not there. Replace the link with the "
                  "picture?")
            .arg(file.fileName(), file.symLinkTarget());
    return tr("\"%1\" is a link to \"%2\". Replace the link with the picture? \"%2\" stays as "
              "it is.")
        .arg(file.fileName(), file.symLinkTarget());
}

QString formatFilter()
{
    return tr("PNG picture (*.png);;JPEG picture (*.jpg *.jpeg)");
}

Saved save(const QImage &picture, QString &path, const MayReplace &mayReplace, QString *why)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && !isJpeg(path))
        path += QStringLiteral(".png");
    const QFileInfo file(path);
    if (file.exists() || file.isSymLink()) {
        if (file.isDir()) {
            *why = tr("\"%1\" is a folder.").arg(path);
            return Saved::Failed;
        }
        if (!mayReplace(path))
            return Saved::Kept;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, isJpeg(path) ? "jpeg" : "png");
    if (isJpeg(path))
        writer.setQuality(92); // the pain's detail without a large file
    if (!writer.write(picture)) {
        *why = tr("Cannot save the picture: %1.").arg(writer.errorString());
        return Saved::Failed;
    }
    QString system;
    if (!saveFileOverLink(path, bytes, &system)) {
        *why = tr("Cannot save the picture to \"%1\": %2.").arg(path, system);
        return Saved::Failed;
    }
    return Saved::Written;
}

} // namespace keptPicture
