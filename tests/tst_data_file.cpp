// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of the files a player may swap reads regular files alone, at once, and never more
// than its cap, whatever stands in a file's place.
#include "data_file.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;

// What stands at the path that is read.
enum class Entry
{
    File,          // holds the row's bytes
    SparseFile,    // as many bytes as the row's size, all holes
    Symlink,       // to a file that holds the row's bytes
    Missing,
    DanglingLink,
    ThroughAFile,  // a path that goes on below a plain file
    Folder,
    Pipe,          // nobody writes to it
    PipeWritten,   // the test holds it open and has written the row's bytes into it
    Socket,
    Elsewhere,     // the row's path itself: a device, a file under /proc, a resource
    DeviceSymlink, // a symlink to the row's path
};

} // namespace

class TestDataFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsRegularFilesAlone_data();
    void readsRegularFilesAlone();
    void readsNoFurtherThanTheCap();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_pipeWriter = -1;
};

void TestDataFile::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestDataFile::cleanup()
{
    if (m_pipeWriter >= 0)
        ::close(std::exchange(m_pipeWriter, -1));
    m_folder.reset();
}

// An empty reason: the file is read, and what it holds starts with the row's bytes and has the
// row's size, when that is not -1.
void TestDataFile::readsRegularFilesAlone_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QByteArray>("bytes"); // written, or the path read for Elsewhere
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<QString>("reason");

    const QByteArray picture("\xFF\xD8\xFF a picture, or so it says");
    const qint64 length = picture.size();
    QTest::newRow("a regular file is read whole")
        << Entry::File << picture << length << kMegabyte << QString();
    QTest::newRow("a file behind a symlink is read as the file")
        << Entry::Symlink << picture << length << kMegabyte << QString();
    QTest::newRow("a file as large as the cap is read")
        << Entry::SparseFile << QByteArray(1, '\0') << kMegabyte << kMegabyte << QString();
    QTest::newRow("a file a byte over the cap is refused by its size")
        << Entry::SparseFile << QByteArray() << kMegabyte + 1 << kMegabyte
        << "the file is too large (2 MB, at most 1 MB)";
    QTest::newRow("a small cap is told in bytes")
        << Entry::File << picture << length << qint64(16)
        << QStringLiteral("the file is too large (%1 bytes, at most 16 bytes)").arg(length);
    QTest::newRow("a file whose size says nothing is read whole")
        << Entry::Elsewhere << QByteArray("/proc/self/status") << qint64(-1) << kMegabyte
        << QString();
    QTest::newRow("a file whose size says nothing is held to the cap")
        << Entry::Elsewhere << QByteArray("/proc/self/status") << qint64(-1) << qint64(64)
        << "the file is too large (more than 64 bytes)";
    QTest::newRow("an empty file") << Entry::File << QByteArray() << qint64(0) << kMegabyte
                                   << "the file is empty";
    QTest::newRow("a missing file") << Entry::Missing << QByteArray() << qint64(0) << kMegabyte
                                    << "the file does not exist";
    QTest::newRow("a symlink to nothing") << Entry::DanglingLink << QByteArray() << qint64(0)
                                          << kMegabyte << "the file does not exist";
    QTest::newRow("a path below a plain file") << Entry::ThroughAFile << QByteArray() << qint64(0)
                                               << kMegabyte << "the file does not exist";
    QTest::newRow("a folder") << Entry::Folder << QByteArray() << qint64(0) << kMegabyte
                              << "it is a folder, not a file";
    QTest::newRow("a pipe nobody writes to is not waited on")
        << Entry::Pipe << QByteArray() << qint64(0) << kMegabyte << "it is a pipe, not a file";
    QTest::newRow("a pipe is refused even with bytes in it")
        << Entry::PipeWritten << picture << qint64(0) << kMegabyte << "it is a pipe, not a file";
    QTest::newRow("a socket") << Entry::Socket << QByteArray() << qint64(0) << kMegabyte
                              << "it is a socket, not a file";
    QTest::newRow("a device that holds nothing: /dev/null")
        << Entry::Elsewhere << QByteArray("/dev/null") << qint64(0) << kMegabyte
        << "it is a device, not a file";
    QTest::newRow("a device that never ends, behind a symlink: /dev/zero")
        << Entry::DeviceSymlink << QByteArray("/dev/zero") << qint64(0) << kMegabyte
        << "it is a device, not a file";
    QTest::newRow("a device that never ends: /dev/urandom")
        << Entry::Elsewhere << QByteArray("/dev/urandom") << qint64(0) << kMegabyte
        << "it is a device, not a file";
    QTest::newRow("a resource built into the program")
        << Entry::Elsewhere << QByteArray(":/tests/tst_data_file.cpp") << qint64(-1) << kMegabyte
        << QString();
    QTest::newRow("a resource that is not there")
        << Entry::Elsewhere << QByteArray(":/tests/missing") << qint64(0) << kMegabyte
        << "the file does not exist";
}

void TestDataFile::readsRegularFilesAlone()
{
    QFETCH(Entry, entry);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(qint64, cap);
    QFETCH(QString, reason);

    const QDir folder(m_folder->path());
    QString path = folder.filePath(QStringLiteral("picture.jpg"));
    const QString target = folder.filePath(QStringLiteral("target.jpg"));
    const auto writeFile = [](const QString &file, const QByteArray &content) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(content), content.size());
    };
    switch (entry) {
    case Entry::File:
        writeFile(path, bytes);
        break;
    case Entry::SparseFile: {
        writeFile(path, {});
        QFile out(path);
        QVERIFY(out.resize(size));
        break;
    }
    case Entry::Symlink:
        writeFile(target, bytes);
        QVERIFY(QFile::link(target, path));
        break;
    case Entry::Missing:
        break;
    case Entry::DanglingLink:
        QVERIFY(QFile::link(target, path));
        break;
    case Entry::ThroughAFile:
        writeFile(target, bytes);
        path = target + QStringLiteral("/picture.jpg");
        break;
    case Entry::Folder:
        QVERIFY(folder.mkdir(QStringLiteral("picture.jpg")));
        break;
    case Entry::Pipe:
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Entry::PipeWritten:
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // Read and write: opening the pipe then waits for no one.
        m_pipeWriter = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(m_pipeWriter >= 0);
        QCOMPARE(::write(m_pipeWriter, bytes.constData(), size_t(bytes.size())),
                 ssize_t(bytes.size()));
        break;
    case Entry::Socket: {
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(server >= 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(size_t(name.size()) < sizeof(address.sun_path));
        std::copy(name.begin(), name.end(), address.sun_path);
        const int bound = ::bind(server, reinterpret_cast<const sockaddr *>(&address),
                                 sizeof(address));
        ::close(server); // the socket's name stays in the folder
        QCOMPARE(bound, 0);
        break;
    }
    case Entry::Elsewhere:
        path = QString::fromLatin1(bytes);
        break;
    case Entry::DeviceSymlink:
        QVERIFY(QFile::link(QString::fromLatin1(bytes), path));
        break;
    }

    QString given;
    const std::optional<QByteArray> read = readDataFile(path, cap, &given);
    QCOMPARE(given, reason);
    QCOMPARE(read.has_value(), reason.isEmpty());
    if (!read)
        return;
    if (size >= 0)
        QCOMPARE(read->size(), size);
    if (entry == Entry::Elsewhere) {
        // Whatever the file holds: as much as Qt reads from it.
        QFile whole(path);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray expected = whole.readAll();
        // /proc/self/status tells this moment's memory: its first lines stay the same.
        QVERIFY(!read->isEmpty());
        QCOMPARE(read->left(64), expected.left(64));
    } else {
        QVERIFY(read->startsWith(bytes));
    }
}

namespace {

// The bytes this process has had from read() so far, by the kernel's count.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^rchar: (\\d+)$"), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(io.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

// A file that says it holds nothing and holds far more than the cap, as files under /proc do:
// a child's environment of over a megabyte. Refused, after reading no more than the cap and a
// byte, not after reading it all.
void TestDataFile::readsNoFurtherThanTheCap()
{
    constexpr int kVariables = 12;
    constexpr int kValueBytes = 100 * 1024; // a single one may take 128 KiB
    QProcessEnvironment environment;
    for (int i = 0; i < kVariables; ++i)
        environment.insert(QStringLiteral("FILL%1").arg(i), QString(kValueBytes, u'x'));
    QProcess child;
    child.setProcessEnvironment(environment);
    // Once it says so, the shell runs with that environment: no longer mid-start.
    child.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo; sleep 30")});
    QVERIFY(child.waitForReadyRead());
    const auto stop = qScopeGuard([&child] {
        child.kill();
        child.waitForFinished();
    });
    const QString path = QStringLiteral("/proc/%1/environ").arg(child.processId());
    QCOMPARE(QFileInfo(path).size(), 0);
    constexpr qint64 kCap = 64 * 1024;
    const qint64 before = bytesReadSoFar();
    QVERIFY(before >= 0);

    QString reason;
    QVERIFY(!readDataFile(path, kCap, &reason));
    const qint64 read = bytesReadSoFar() - before;
    QCOMPARE(reason, QStringLiteral("the file is too large (more than 64 kB)"));
    // The slack is the count's own file, read once before.
    QVERIFY2(read <= kCap + 1 + 4096, qPrintable(QString::number(read)));
    // And the file was as large as it had to be for this to show.
    QFile whole(path);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QVERIFY(whole.readAll().size() > kVariables * kValueBytes);
}

QTEST_APPLESS_MAIN(TestDataFile)
#include "tst_data_file.moc"
