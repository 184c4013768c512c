// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_file.h"

#include <QSaveFile>

#include <algorithm>

bool saveFile(const QString &path, const QByteArray &bytes, QString *why)
{
    QSaveFile file(path);
    // flush() before commit(): commit() puts the file in place even when the last buffered
    // bytes could not be written (a full disk, a file size limit).
    bool saved = file.open(QIODevice::WriteOnly);
    // A write cut short says nothing of why; the next one, of the rest, fails with the reason.
    for (qint64 written = 0; saved && written < bytes.size();) {
        const qint64 now = file.write(bytes.constData() + written, bytes.size() - written);
        saved = now > 0;
        written += std::max<qint64>(now, 0);
    }
    saved = saved && file.flush() && file.commit();
    if (!saved && why)
        *why = file.errorString();
    return saved;
}
