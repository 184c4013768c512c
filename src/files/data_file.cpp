// SPDX-License-Identifier: GPL-3.0-or-later
#include "data_file.h"

#include "reasons.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using reasons::tr;

namespace {

constexpr qint64 kKilobyte = 1024;
constexpr qint64 kMegabyte = 1024 * kKilobyte;
// The first read takes this much when the file's size says less: files under /proc and the like
// say 0 and hold more.
constexpr qint64 kFirstRead = 64 * kKilobyte;

// An amount of bytes as a player reads it, rounded up or down to the unit shown.
QString amount(qint64 bytes, bool roundUp)
{
    const auto in = [bytes, roundUp](qint64 unit) {
        return QString::number(roundUp ? (bytes + unit - 1) / unit : bytes / unit);
    };
    if (bytes >= kMegabyte)
        return tr("%1 MB").arg(in(kMegabyte));
    if (bytes >= kKilobyte)
        return tr("%1 kB").arg(in(kKilobyte));
    return tr("%1 bytes").arg(bytes);
}

QString tooLarge(qint64 size, qint64 maxBytes)
{
    return tr("the file is too large (%1, at most %2)")
        .arg(amount(size, true), amount(maxBytes, false));
}

// Why a path is not a file the game reads, in a player's words; empty for a regular file. Only
// regular files are read: a pipe without a writer would hold the reading thread for ever, and a
// device such as /dev/zero never ends.
QString notRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return tr("it is a folder, not a file");
    if (S_ISFIFO(mode))
        return tr("it is a pipe, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return tr("it is a device, not a file");
    if (S_ISSOCK(mode))
        return tr("it is a socket, not a file");
    return tr("it is not a regular file");
}

QString systemReason(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return tr("the file does not exist");
    if (error == EACCES || error == EPERM)
        return tr("you have no permission to read the file");
    return qt_error_string(error);
}

// Closes the descriptor however the read ends.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

int openForReading(const QByteArray &name)
{
    int fd;
    do {
        // Never waits for a writer or a device, and never makes a terminal the program's own.
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Fills bytes from filled on until it is full or the file ends: how far it is filled then, or
// -1 after saying why.
qint64 fill(int fd, QByteArray &bytes, qint64 filled, QString *reason)
{
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            *reason = systemReason(errno);
            return -1;
        }
        if (got == 0)
            break;
        filled += got;
    }
    return filled;
}

// Reads up to maxBytes + 1 bytes, whatever the file's size says, so that a file that grows or
// lies about its size is refused all the same. Null after saying why.
std::optional<QByteArray> readCapped(int fd, qint64 statedSize, qint64 maxBytes, QString *reason)
{
    const qint64 limit = maxBytes + 1;
    QByteArray bytes;
    bytes.resize(qsizetype(std::min(limit, std::max(statedSize + 1, kFirstRead))));
    qint64 filled = 0;
    for (;;) {
        filled = fill(fd, bytes, filled, reason);
        if (filled < 0)
            return std::nullopt;
        // Short of full, the file has ended.
        if (filled < bytes.size() || filled == limit)
            break;
        bytes.resize(qsizetype(std::min(limit, 2 * filled)));
    }
    if (filled == 0) {
        *reason = tr("the file is empty");
        return std::nullopt;
    }
    if (filled > maxBytes) {
        *reason = tr("the file is too large (more than %1)").arg(amount(maxBytes, false));
        return std::nullopt;
    }
    bytes.resize(qsizetype(filled));
    bytes.squeeze();
    return bytes;
}

// The game's own pictures built into the program, which only Qt can open.
std::optional<QByteArray> readResource(const QString &path, qint64 maxBytes, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = tr("the file does not exist");
        return std::nullopt;
    }
    if (file.size() == 0) {
        *reason = tr("the file is empty");
        return std::nullopt;
    }
    if (file.size() > maxBytes) {
        *reason = tooLarge(file.size(), maxBytes);
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

namespace {

// Opens a regular file for reading, looked at before and after it is opened; -1 after saying
// why. status: the open file's.
int openRegular(const QByteArray &name, struct stat *status, QString *reason)
{
    if (name.isEmpty()) {
        *reason = tr("the file does not exist");
        return -1;
    }
    // Looked at before it is opened: opening a device may do something, such as rewind a tape.
    if (::stat(name.constData(), status) != 0) {
        *reason = systemReason(errno);
        return -1;
    }
    if (const QString why = notRegular(status->st_mode); !why.isEmpty()) {
        *reason = why;
        return -1;
    }
    const int fd = openForReading(name);
    if (fd < 0) {
        *reason = systemReason(errno);
        return -1;
    }
    // And again once open, for a file swapped for something else in between.
    if (::fstat(fd, status) != 0) {
        *reason = systemReason(errno);
        ::close(fd);
        return -1;
    }
    if (const QString why = notRegular(status->st_mode); !why.isEmpty()) {
        *reason = why;
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::optional<QByteArray> readDataFile(const QString &path, qint64 maxBytes, QString *reason)
{
    if (path.startsWith(u':'))
        return readResource(path, maxBytes, reason);
    return readDataFile(QFile::encodeName(path), maxBytes, reason);
}

std::optional<QByteArray> readDataFile(const QByteArray &name, qint64 maxBytes, QString *reason)
{
    struct stat status = {};
    const Descriptor file(openRegular(name, &status, reason));
    if (file.get() < 0)
        return std::nullopt;
    if (status.st_size > maxBytes) {
        *reason = tooLarge(status.st_size, maxBytes);
        return std::nullopt;
    }
    return readCapped(file.get(), status.st_size, maxBytes, reason);
}

std::optional<QByteArray> readDataFileStart(const QString &path, qint64 bytes, QString *reason)
{
    return readDataFileStart(QFile::encodeName(path), bytes, reason);
}

std::optional<QByteArray> readDataFileStart(const QByteArray &name, qint64 bytes, QString *reason)
{
    struct stat status = {};
    const Descriptor file(openRegular(name, &status, reason));
    if (file.get() < 0)
        return std::nullopt;
    QByteArray start(qsizetype(std::min(bytes, std::max<qint64>(status.st_size, 1))), '\0');
    const qint64 filled = fill(file.get(), start, 0, reason);
    if (filled < 0)
        return std::nullopt;
    if (filled == 0) {
        *reason = tr("the file is empty");
        return std::nullopt;
    }
    start.resize(qsizetype(filled));
    return start;
}
