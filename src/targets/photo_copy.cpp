// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace targets::photoCopy {
namespace {

// The copies this game holds now, by path, for an exit() that skips their destructors: the one a
// lost X server ends the program with.
class LiveCopies
{
public:
    static LiveCopies &instance()
    {
        static LiveCopies copies;
        // Registered after the list is made, so run before it goes.
        static const bool removedAtExit = std::atexit([] { instance().removeAll(); }) == 0;
        Q_UNUSED(removedAtExit)
        return copies;
    }
    void add(const std::string &path)
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        m_paths.push_back(path);
    }
    void forget(const std::string &path)
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
    }

private:
    void removeAll()
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        for (const std::string &path : m_paths)
            ::unlink(path.c_str());
        m_paths.clear();
    }
    std::mutex m_lock;
    std::vector<std::string> m_paths;
};

// A temporary file that the list above knows of for as long as it lives.
class Copy : public QTemporaryFile
{
public:
    explicit Copy(const QString &pattern) : QTemporaryFile(pattern) {}
    ~Copy() override
    {
        if (!m_path.empty())
            LiveCopies::instance().forget(m_path);
    }
    void keep(const QString &path)
    {
        m_path = QFile::encodeName(path).toStdString();
        LiveCopies::instance().add(m_path);
    }

private:
    std::string m_path;
};

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

QString folder()
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    return QDir(runtime).filePath(QStringLiteral("pugnaro-photos"));
}

std::unique_ptr<QTemporaryFile> create(QString *reason)
{
    const QString place = folder();
    // Private to the player, whoever else can see the folder it lies in.
    if (::mkdir(QFile::encodeName(place).constData(), 0700) != 0 && errno != EEXIST) {
        *reason = qt_error_string(errno);
        return nullptr;
    }
    struct stat status = {};
    if (::lstat(QFile::encodeName(place).constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
        *reason = QCoreApplication::translate("targets", "its folder %1 is not private").arg(place);
        return nullptr;
    }
    auto copy = std::make_unique<Copy>(
        QDir(place).filePath(QLatin1String(kPrefix) + QLatin1String("XXXXXX.png")));
    if (!copy->open()) {
        *reason = copy->errorString();
        return nullptr;
    }
    copy->keep(copy->fileName());
    // Locked before anything is written; a start that swept the name between its making and
    // the lock would have left this descriptor on a file no longer there.
    struct stat opened = {};
    struct stat named = {};
    if (::flock(copy->handle(), LOCK_EX | LOCK_NB) != 0 || ::fstat(copy->handle(), &opened) != 0 ||
        ::stat(QFile::encodeName(copy->fileName()).constData(), &named) != 0 ||
        !sameFile(opened, named)) {
        *reason = QCoreApplication::translate("targets", "its file could not be kept");
        return nullptr;
    }
    return copy;
}

void sweep()
{
    const QDir place(folder());
    const QStringList names = place.entryList({QLatin1String(kPrefix) + u'*'}, QDir::Files |
                                                                                 QDir::Hidden |
                                                                                 QDir::System);
    for (const QString &name : names) {
        const QByteArray path = QFile::encodeName(place.filePath(name));
        // Never a link, never a pipe to wait on: only a file of the player's own is looked at.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status = {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat named = {};
            if (::lstat(path.constData(), &named) == 0 && sameFile(status, named))
                ::unlink(path.constData());
        }
        ::close(fd);
    }
}

} // namespace targets::photoCopy
