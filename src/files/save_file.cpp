// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_file.h"

#include <QSaveFile>

bool saveFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // flush() before commit(): commit() puts the file in place even when the last buffered
    // bytes could not be written (a full disk, a file size limit).
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
           file.commit();
}
