// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// A new file beside path, of a name no one else has, open for writing; -1 when none can be made.
// name: where it lies.
int newFileBeside(const QString &path, QByteArray *name)
{
    const QFileInfo file(path);
    for (int tries = 0; tries < 100; ++tries) {
        *name = QFile::encodeName(
            QDir(file.absolutePath())
                .filePath(QStringLiteral(".%1.%2")
                              .arg(file.fileName())
                              .arg(qulonglong(QRandomGenerator::global()->generate()), 8, 16,
                                   QChar(u'0'))));
        // As any new file: what the player's file creation mask allows.
        const int fd =
            ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t now =
            ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0) {
            if (now == 0)
                errno = ENOSPC;
            return false;
        }
        written += now;
    }
    return true;
}

} // namespace

bool saveFileOverLink(const QString &path, const QByteArray &bytes, QString *why)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return saveFile(path, bytes, why);
    // QSaveFile writes where a link points; this file takes the link's own place instead, all at
    // once, once every byte is written.
    QByteArray name;
    const int fd = newFileBeside(path, &name);
    bool saved = fd >= 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    if (fd >= 0 && ::close(fd) != 0 && saved) {
        saved = false;
        error = errno;
    }
    if (saved && ::rename(name.constData(), QFile::encodeName(path).constData()) != 0) {
        saved = false;
        error = errno;
    }
    if (!saved) {
        if (fd >= 0)
            ::unlink(name.constData());
        if (why)
            *why = qt_error_string(error);
    }
    return saved;
}
