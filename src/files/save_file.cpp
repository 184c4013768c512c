// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_file.h"

#include <QSaveFile>

bool saveFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
