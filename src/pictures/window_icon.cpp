// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_icon.h"

#include "game_files.h"

#include <QImageReader>
#include <QPixmap>

QIcon gameWindowIcon()
{
    // Read as the PNGs they are: left to guess the format, Qt would first load every image
    // plugin it has, several milliseconds before the first frame.
    QIcon icon;
    for (const char *file : files::kWindowIcons) {
        QImageReader reader(QString::fromLatin1(file), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}
