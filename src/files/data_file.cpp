// SPDX-License-Identifier: GPL-3.0-or-later
#include "data_file.h"

#include "reasons.h"

#include <QFile>
#include <QFileInfo>

using reasons::tr;

std::optional<QByteArray> readDataFile(const QString &path, qint64 maxBytes, QString *reason)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        *reason = tr("the file does not exist");
        return std::nullopt;
    }
    if (info.isDir()) {
        *reason = tr("it is a folder, not a file");
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return std::nullopt;
    }
    if (file.size() == 0) {
        *reason = tr("the file is empty");
        return std::nullopt;
    }
    if (file.size() > maxBytes) {
        *reason = tr("the file is too large (%1 MB, at most %2 MB)")
                      .arg(file.size() / (1024 * 1024))
                      .arg(maxBytes / (1024 * 1024));
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (bytes.size() != file.size()) {
        *reason = file.errorString();
        return std::nullopt;
    }
    return bytes;
}
