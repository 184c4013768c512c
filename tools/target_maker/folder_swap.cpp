// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_swap.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace maker {
namespace {

constexpr char kNewPrefix[] = ".pugnaro-new.";
constexpr char kOldPrefix[] = ".pugnaro-old.";

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString join(const QString &folder, const QString &relative)
{
    return relative.isEmpty() ? folder : folder + QLatin1Char('/') + relative;
}

// The entry itself, a link not followed; none when there is nothing there.
std::optional<struct stat> entryStatus(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(native(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

QString reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A file or link the player could tell apart from a file of the tool's by name alone: at one of
// the tool's own places, and no folder.
bool isMade(const QStringList &made, const QString &relative, const struct stat &status)
{
    return !S_ISDIR(status.st_mode) && made.contains(relative);
}

QByteArray linkText(const QString &path)
{
    QByteArray text(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(native(path).constData(), text.data(), text.size());
    return length < 0 ? QByteArray() : text.left(length);
}

// The regular file at path, opened without waiting and read through the descriptor checked: the
// entry looked at before may be a pipe by now. -1 when it is no longer the file status saw.
int openChecked(const QString &path, const struct stat &status)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened = {};
    if (fd >= 0 && (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
                    opened.st_dev != status.st_dev || opened.st_ino != status.st_ino)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Fills chunk from fd as far as the file goes: the bytes read, or -1.
ssize_t readChunk(int fd, QByteArray &chunk)
{
    ssize_t filled = 0;
    while (filled < chunk.size()) {
        const ssize_t got = ::read(fd, chunk.data() + filled, size_t(chunk.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        filled += got;
    }
    return filled;
}

// Copies the regular file source, as status saw it, to a new file copy through the descriptor
// checked; false, with no copy left, when it cannot.
bool copyChecked(const QString &source, const struct stat &status, const QString &copy)
{
    const int from = openChecked(source, status);
    if (from < 0)
        return false;
    const int to = ::open(native(copy).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          status.st_mode & 07777);
    bool copied = to >= 0 && ::fchmod(to, status.st_mode & 07777) == 0;
    QByteArray chunk(to >= 0 ? 1 << 16 : 0, Qt::Uninitialized);
    while (copied) {
        const ssize_t got = readChunk(from, chunk);
        for (ssize_t written = 0; copied && written < got;) {
            const ssize_t now = ::write(to, chunk.constData() + written, size_t(got - written));
            copied = now > 0 || (now < 0 && errno == EINTR);
            written += std::max<ssize_t>(now, 0);
        }
        copied = copied && got >= 0;
        if (got < chunk.size())
            break;
    }
    ::close(from);
    if (to >= 0 && (::close(to) != 0 || !copied)) {
        ::unlink(native(copy).constData());
        copied = false;
    }
    return copied;
}

bool sameBytes(const QString &a, const struct stat &x, const QString &b, const struct stat &y)
{
    const int fdA = openChecked(a, x);
    const int fdB = openChecked(b, y);
    bool same = fdA >= 0 && fdB >= 0;
    constexpr qsizetype kChunk = 1 << 16;
    QByteArray chunkA(same ? kChunk : 0, Qt::Uninitialized);
    QByteArray chunkB(same ? kChunk : 0, Qt::Uninitialized);
    while (same) {
        const ssize_t gotA = readChunk(fdA, chunkA);
        const ssize_t gotB = readChunk(fdB, chunkB);
        same = gotA >= 0 && gotA == gotB &&
               std::memcmp(chunkA.constData(), chunkB.constData(), size_t(gotA)) == 0;
        if (gotA < kChunk)
            break;
    }
    for (const int fd : {fdA, fdB})
        if (fd >= 0)
            ::close(fd);
    return same;
}

// True when b holds what a does, so that a may go: the same file linked twice, or a copy of it.
bool sameEntry(const QString &a, const QString &b)
{
    const std::optional<struct stat> x = entryStatus(a);
    const std::optional<struct stat> y = entryStatus(b);
    if (!x || !y)
        return false;
    if (x->st_dev == y->st_dev && x->st_ino == y->st_ino)
        return true;
    if (S_ISLNK(x->st_mode) && S_ISLNK(y->st_mode))
        return linkText(a) == linkText(b);
    return S_ISREG(x->st_mode) && S_ISREG(y->st_mode) && x->st_size == y->st_size &&
           sameBytes(a, *x, b, *y);
}

// Clears relative's entries of staged: the tool's files, and the player's that folder holds as
// well; a file of the player's found only here moves into folder where its name is free.
void clearEntries(const QString &staged, const QString &folder, const QString &relative,
                  const QStringList &made)
{
    const bool folderThere = QFileInfo(folder).isDir();
    for (const QString &name : entries(join(staged, relative))) {
        const QString entry = relative.isEmpty() ? name : relative + QLatin1Char('/') + name;
        const QString path = join(staged, entry);
        const std::optional<struct stat> status = entryStatus(path);
        if (!status)
            continue;
        if (S_ISDIR(status->st_mode)) {
            // A folder of the player's may be read-only; this one is going, or a copy of it.
            ::chmod(native(path).constData(), (status->st_mode & 07777) | S_IRWXU);
            clearEntries(staged, folder, entry, made);
            ::rmdir(native(path).constData()); // only when empty
        } else if (isMade(made, entry, *status) || sameEntry(path, join(folder, entry))) {
            ::unlink(native(path).constData());
        } else if (folderThere && !entryStatus(join(folder, entry))) {
            QDir().mkpath(QFileInfo(join(folder, entry)).path());
            ::renameat2(AT_FDCWD, native(path).constData(), AT_FDCWD,
                        native(join(folder, entry)).constData(), RENAME_NOREPLACE);
        }
    }
}

// True when staged is gone; a file of the player's that has nowhere to go keeps it.
bool clearStaged(const QString &staged, const QString &folder, const QStringList &made)
{
    clearEntries(staged, folder, QString(), made);
    return ::rmdir(native(staged).constData()) == 0;
}

// Puts the player's entries under relative of from at the same places under into.
bool linkEntries(const QString &from, const QString &into, const QString &relative,
                 const QStringList &made, QString *error)
{
    for (const QString &name : entries(join(from, relative))) {
        const QString entry = relative.isEmpty() ? name : relative + QLatin1Char('/') + name;
        const QString source = join(from, entry);
        const QString copy = join(into, entry);
        const std::optional<struct stat> status = entryStatus(source);
        if (!status || isMade(made, entry, *status))
            continue; // the new target's own file takes its place
        const auto cannotKeep = [&](const QString &why) {
            *error = QStringLiteral("cannot keep %1 in the new target: %2").arg(source, why);
            return false;
        };
        if (S_ISDIR(status->st_mode)) {
            const std::optional<struct stat> there = entryStatus(copy);
            if (there && !S_ISDIR(there->st_mode))
                return cannotKeep(QStringLiteral("the target has a file of that name"));
            // Writable while it is filled, then as the player's.
            if (!there && ::mkdir(native(copy).constData(), S_IRWXU) != 0)
                return cannotKeep(reason());
            if (!linkEntries(from, into, entry, made, error))
                return false;
            if (!there)
                ::chmod(native(copy).constData(), status->st_mode & 07777);
            continue;
        }
        if (::linkat(AT_FDCWD, native(source).constData(), AT_FDCWD, native(copy).constData(), 0) ==
            0)
            continue;
        if (errno == EEXIST)
            return cannotKeep(QStringLiteral("the target has a file of that name"));
        // A file system without hard links, or a file the player may not link: a copy.
        const bool copied =
            S_ISLNK(status->st_mode)
                ? ::symlink(linkText(source).constData(), native(copy).constData()) == 0
                : S_ISREG(status->st_mode) && copyChecked(source, *status, copy);
        if (!copied)
            return cannotKeep(S_ISREG(status->st_mode) || S_ISLNK(status->st_mode)
                                  ? QStringLiteral("it cannot be linked or copied")
                                  : QStringLiteral("it is no file or folder"));
    }
    return true;
}

} // namespace

FolderSwap::FolderSwap(const QString &folder, const QString &staging, const QStringList &made,
                       bool replacing)
    : m_folder(folder), m_staging(staging), m_made(made), m_replacing(replacing),
      m_leftover(staging)
{
}

FolderSwap::FolderSwap(FolderSwap &&other) noexcept
    : m_folder(std::move(other.m_folder)), m_staging(std::move(other.m_staging)),
      m_made(std::move(other.m_made)), m_replacing(other.m_replacing),
      m_swappedOut(std::move(other.m_swappedOut)), m_oldTimes(other.m_oldTimes),
      m_leftover(std::exchange(other.m_leftover, {}))
{
}

FolderSwap::~FolderSwap()
{
    if (!m_leftover.isEmpty())
        clearStaged(m_leftover, m_folder, m_made);
}

std::optional<FolderSwap> FolderSwap::begin(const QString &folder, const QStringList &made,
                                            QString *error)
{
    const QFileInfo info(folder);
    QTemporaryDir staging(
        QDir(info.path())
            .filePath(QLatin1String(kNewPrefix) + info.fileName() + QStringLiteral(".XXXXXX")));
    if (!staging.isValid()) {
        *error = QStringLiteral("cannot write in %1: %2").arg(info.path(), staging.errorString());
        return std::nullopt;
    }
    staging.setAutoRemove(false);
    const bool replacing = info.exists();
    // A temporary folder is the owner's alone; a target is as open as the folder it replaces, or
    // as any folder of the player's.
    QFile::setPermissions(staging.path(), replacing ? info.permissions()
                                                    : QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ExeOwner | QFile::ReadGroup |
                                                          QFile::ExeGroup | QFile::ReadOther |
                                                          QFile::ExeOther);
    return FolderSwap(folder, staging.path(), made, replacing);
}

bool FolderSwap::keepPlayerFiles(QString *error) const
{
    return !m_replacing || linkEntries(m_folder, m_staging, QString(), m_made, error);
}

bool FolderSwap::swap(QString *error)
{
    const QByteArray staging = native(m_staging);
    const QByteArray folder = native(m_folder);
    if (!m_replacing) {
        // Never over a folder that came there since.
        int moved = ::renameat2(AT_FDCWD, staging, AT_FDCWD, folder, RENAME_NOREPLACE);
        if (moved != 0 && errno == EINVAL) // a file system that takes no such flag
            moved = entryStatus(m_folder) ? (errno = EEXIST, -1) : ::rename(staging, folder);
        if (moved != 0) {
            *error = QStringLiteral("cannot move the new target to %1: %2").arg(m_folder, reason());
            return false;
        }
        m_leftover.clear();
        return true;
    }
    // The old folder's times, which the swap out touches and the undo puts back.
    const std::optional<struct stat> old = entryStatus(m_folder);
    if (old)
        m_oldTimes = {old->st_atim, old->st_mtim};
    if (::renameat2(AT_FDCWD, staging, AT_FDCWD, folder, RENAME_EXCHANGE) == 0) {
        freshen(m_staging);
        return true;
    }
    if (errno != EINVAL) {
        *error = QStringLiteral("cannot swap the new target in for %1: %2").arg(m_folder, reason());
        return false;
    }
    // A file system that exchanges no folders: the old one out of the way, then the new in.
    const QFileInfo info(m_folder);
    QTemporaryDir out(
        QDir(info.path())
            .filePath(QLatin1String(kOldPrefix) + info.fileName() + QStringLiteral(".XXXXXX")));
    out.setAutoRemove(false);
    if (!out.isValid() || ::rename(folder, native(out.path())) != 0) {
        *error = QStringLiteral("cannot move %1 out of the way: %2").arg(m_folder, reason());
        if (out.isValid())
            QDir().rmdir(out.path());
        return false;
    }
    if (::rename(staging, folder) != 0) {
        *error = QStringLiteral("cannot move the new target to %1: %2").arg(m_folder, reason());
        ::rename(native(out.path()), folder);
        return false;
    }
    m_swappedOut = out.path();
    m_leftover = m_swappedOut;
    freshen(m_swappedOut);
    return true;
}

bool FolderSwap::undo(QString *error)
{
    const QByteArray staging = native(m_staging);
    const QByteArray folder = native(m_folder);
    bool undone = false;
    if (!m_replacing)
        undone = ::rename(folder, staging) == 0;
    else if (m_swappedOut.isEmpty())
        undone = ::renameat2(AT_FDCWD, staging, AT_FDCWD, folder, RENAME_EXCHANGE) == 0;
    else
        undone = ::rename(folder, staging) == 0 && ::rename(native(m_swappedOut), folder) == 0;
    if (!undone) {
        *error = QStringLiteral("cannot put the old %1 back: %2").arg(m_folder, reason());
        return false;
    }
    if (m_replacing)
        ::utimensat(AT_FDCWD, folder.constData(), m_oldTimes.data(), AT_SYMLINK_NOFOLLOW);
    m_swappedOut.clear();
    m_leftover = m_staging;
    return true;
}

void FolderSwap::freshen(const QString &swappedOut)
{
    ::utimensat(AT_FDCWD, native(swappedOut).constData(), nullptr, 0);
}

void sweepStaleStaging(const QString &targets, const QStringList &made)
{
    static const QRegularExpression staged(
        QStringLiteral("^\\.pugnaro-(new|old)\\.([a-z0-9][a-z0-9-]*)\\.[A-Za-z0-9]{6}$"));
    const QDir folder(targets);
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-kStaleSeconds);
    const QFileInfoList found =
        folder.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    // Old targets first: one whose place is empty goes back there before a new staging beside it
    // is cleared, which keeps what that old target holds.
    for (const QString &kind : {QStringLiteral("old"), QStringLiteral("new")}) {
        for (const QFileInfo &entry : found) {
            const QRegularExpressionMatch match = staged.match(entry.fileName());
            if (!match.hasMatch() || match.captured(1) != kind ||
                entry.lastModified() > staleBefore)
                continue;
            const QString target = folder.filePath(match.captured(2));
            const bool whole = std::all_of(made.begin(), made.end(), [&](const QString &file) {
                return QFileInfo(QDir(entry.filePath()).filePath(file)).isFile();
            });
            if (kind == QLatin1String("old") && whole && !entryStatus(target) &&
                ::renameat2(AT_FDCWD, native(entry.filePath()).constData(), AT_FDCWD,
                            native(target).constData(), RENAME_NOREPLACE) == 0)
                continue;
            clearStaged(entry.filePath(), target, made);
        }
    }
}

} // namespace maker
