// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_player.h"

#include "punch_weights.h"
#include "scoped_environment.h"
#include "sound_output.h"
#include "wav_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <optional>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A 16-bit mono sound, as a file; short unless asked for longer.
QByteArray playableFile(double seconds = 0.09)
{
    wav::Sound sound;
    sound.format = wav::SampleFormat::Signed16;
    sound.channels = 1;
    sound.rate = 44100;
    sound.samples = QByteArray(qsizetype(seconds * sound.rate) * 2, '\x10');
    return wav::encode(sound);
}

QByteArray withEncoding(QByteArray file, quint16 encoding)
{
    qToLittleEndian(encoding, file.data() + 20);
    return file;
}

QByteArray withDataBytes(QByteArray file, quint32 bytes)
{
    qToLittleEndian(bytes, file.data() + 40);
    return file.left(44 + bytes);
}

// A sound file in a folder of its own, for the life of the test: no file at all for null content,
// a folder of its name for "/", otherwise a file that holds the content.
class SoundFile
{
public:
    explicit SoundFile(const QByteArray &content)
        : m_path(QDir(m_folder.path()).filePath(QStringLiteral("sound.wav")))
    {
        if (content == "/") {
            QVERIFY(QDir().mkpath(m_path));
        } else if (!content.isNull()) {
            QFile out(m_path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(content), content.size());
        }
    }
    const QString &path() const { return m_path; }

private:
    QTemporaryDir m_folder;
    QString m_path;
};

// The one line a player writes when it gives up on its file.
void expectSilenceReported(const QString &file, const QString &reason)
{
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(QStringLiteral("Sound \"%1\" stays silent: %2.").arg(file, reason)));
}

// Gives a player what the window gives it: an open, then punches, each of the next pain band.
void punch(SoundPlayer &player, int times)
{
    player.open();
    for (int i = 0; i < times; ++i) {
        player.rewind();
        player.play(1 + i % punchWeights::kBands);
    }
}

// Punches again and again, every interval, for as long as the guard lives.
class Punching
{
public:
    Punching(SoundPlayer &player, int intervalMs)
    {
        QObject::connect(&m_timer, &QTimer::timeout, &player, [&player, band = 0]() mutable {
            player.rewind();
            player.play(1 + band++ % punchWeights::kBands);
        });
        m_timer.start(intervalMs);
    }

private:
    QTimer m_timer;
};

// A private sound server with a silent output, its socket in a folder of its own. Stopped and
// started again, it comes back on the same socket, as a desktop's server does.
class PrivateSoundServer
{
public:
    enum class Start
    {
        Now,
        Later
    };
    explicit PrivateSoundServer(Start start = Start::Now)
        : m_socket(QDir(m_folder.path()).filePath(QStringLiteral("native"))),
          m_runtime(QDir(m_folder.path()).filePath(QStringLiteral("runtime")))
    {
        QDir().mkpath(m_runtime);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        environment.insert(QStringLiteral("HOME"), m_folder.path());
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (start == Start::Now)
            this->start();
    }
    ~PrivateSoundServer() { stop(); }
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    void start()
    {
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--log-level=error"),
                        QStringLiteral("--load=module-null-sink"),
                        QStringLiteral("--load=module-native-protocol-unix socket=") + m_socket});
    }
    // Ends it as a session ends its server, and waits until it is gone.
    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_server.processId()), SIGCONT);
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

    QByteArray address() const { return "unix:" + QFile::encodeName(m_socket); }
    bool isUp() const { return streams() >= 0; }
    void freeze(bool frozen) { ::kill(pid_t(m_server.processId()), frozen ? SIGSTOP : SIGCONT); }

    // The playback streams the server holds, or -1 when it cannot be asked.
    int streams() const
    {
        const std::optional<QList<int>> ids = sinkInputs();
        return ids ? int(ids->size()) : -1;
    }
    // The server's numbers of those streams, a new number for each new stream; none when it
    // cannot be asked.
    QList<int> streamIds() const { return sinkInputs().value_or(QList<int>()); }

private:
    std::optional<QList<int>> sinkInputs() const
    {
        QProcess pactl;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(address()));
        pactl.setProcessEnvironment(environment);
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                              QStringLiteral("sink-inputs")});
        if (!pactl.waitForFinished(5000) || pactl.exitStatus() != QProcess::NormalExit ||
            pactl.exitCode() != 0)
            return std::nullopt;
        QList<int> ids;
        const QList<QByteArray> lines = pactl.readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines)
            if (!line.isEmpty())
                ids << line.left(line.indexOf('\t')).toInt();
        return ids;
    }

    QTemporaryDir m_folder;
    QString m_socket;
    QString m_runtime;
    QProcess m_server;
};

// A socket where a sound server would be, that takes each connection and hangs up at once, as a
// server that turns the game away does; it counts the connections, each one try of the game's.
class HangingUpSocket
{
public:
    HangingUpSocket() : m_path(QDir(m_folder.path()).filePath(QStringLiteral("native")))
    {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(m_path);
        QVERIFY(m_socket >= 0 && std::size_t(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        QVERIFY(::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) ==
                0);
        QVERIFY(::listen(m_socket, 64) == 0);
        m_notifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            for (int connection;
                 (connection = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
                ::close(connection);
                ++m_connections;
            }
        });
    }
    ~HangingUpSocket()
    {
        m_notifier.reset();
        if (m_socket >= 0)
            ::close(m_socket);
    }
    HangingUpSocket(const HangingUpSocket &) = delete;
    HangingUpSocket &operator=(const HangingUpSocket &) = delete;

    QByteArray address() const { return "unix:" + QFile::encodeName(m_path); }
    int connections() const { return m_connections; }

private:
    QTemporaryDir m_folder;
    QString m_path;
    int m_socket = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    int m_connections = 0;
};

bool hasSoundServer()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty();
}

const QString kServerWentAway =
    QStringLiteral("the sound server went away (Connection terminated)");

} // namespace

class TestSoundPlayer : public QObject
{
    Q_OBJECT

private slots:
    void unusableSoundSilencesOnce_data();
    void unusableSoundSilencesOnce();
    void frozenServerKeepsNoStaleStreams();
    void rewindStartsTheSoundAgain_data();
    void rewindStartsTheSoundAgain();
    void serverFoundAgain_data();
    void serverFoundAgain();
    void absentServerTriedAtIntervals();
    void stoppedThreadIsGone();
};

void TestSoundPlayer::unusableSoundSilencesOnce_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no such file; "/": a folder of that name
    QTest::addColumn<QByteArray>("server");  // where the sound server is; null: where it is
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << QByteArray() << QByteArray() << "the file does not exist";
    QTest::newRow("a folder") << QByteArray("/") << QByteArray() << "it is a folder, not a file";
    QTest::newRow("empty") << QByteArray("", 0) << QByteArray() << "the file is empty";
    QTest::newRow("truncated") << playableFile().chopped(100) << QByteArray()
                               << "its sound data is cut short";
    QTest::newRow("random bytes") << QByteArray("\x8f\x01\xfe\x77 not RIFF at all")
                                  << QByteArray() << "it is not a WAV file";
    QTest::newRow("text") << QByteArray("RIFF, or so it says\n") << QByteArray()
                          << "it is not a WAV file";
    QTest::newRow("ADPCM encoding") << withEncoding(playableFile(), 2) << QByteArray()
                                    << "its encoding is not supported (format 2, 16 bits)";
    QTest::newRow("no sound at all")
        << withDataBytes(playableFile(), 0) << QByteArray() << "it holds no sound";
    // The game never starts a server of its own, and this one cannot be there.
    QTest::newRow("no sound server")
        << playableFile() << QByteArray("unix:/nonexistent/pugnaro-test/native")
        << "no sound server (Connection refused)";
}

// A player that cannot play says why once, however often it is punched before and after.
void TestSoundPlayer::unusableSoundSilencesOnce()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, server);
    QFETCH(QString, reason);

    std::optional<ScopedEnvironment> pointed;
    if (!server.isNull())
        pointed.emplace("PULSE_SERVER", server);
    const SoundFile file(content);
    SoundThread thread;
    SoundPlayer player(thread, file.path());
    QSignalSpy silenced(&player, &SoundPlayer::silenced);
    expectSilenceReported(file.path(), reason);
    punch(player, 50);
    QVERIFY(silenced.wait(5000));
    for (int i = 0; i < 50; ++i) {
        player.rewind();
        player.play();
    }
    QTest::qWait(100); // time for a second report, which must not come
    QCOMPARE(silenced.size(), 1);
    QCOMPARE(silenced.first().first().toString(), reason);
}

void TestSoundPlayer::frozenServerKeepsNoStaleStreams()
{
    if (!hasSoundServer())
        QSKIP("needs pulseaudio and pactl");
    PrivateSoundServer server;
    QTRY_VERIFY_WITH_TIMEOUT(server.isUp(), 10000);
    const ScopedEnvironment pointed("PULSE_SERVER", server.address());

    // Long enough that a stream left playing after the freeze would still be there when checked.
    const SoundFile file(playableFile(3.0));
    SoundThread thread;
    SoundPlayer player(thread, file.path());
    QSignalSpy silenced(&player, &SoundPlayer::silenced);
    punch(player, 1);
    QTRY_COMPARE_WITH_TIMEOUT(server.streams(), 1, 5000); // it plays

    // Punches while the server cannot answer pile up nothing, and none of them plays late: once
    // the server wakes, well after the last of them, no stream is left.
    server.freeze(true);
    for (int i = 0; i < 40; ++i) {
        player.rewind();
        player.play();
        QTest::qWait(25);
    }
    QTest::qWait(500);
    server.freeze(false);
    QTRY_COMPARE_WITH_TIMEOUT(server.streams(), 0, 1500);

    // And a punch after the freeze plays again.
    player.rewind();
    player.play();
    QTRY_COMPARE_WITH_TIMEOUT(server.streams(), 1, 5000);
    QCOMPARE(silenced.size(), 0);
}

void TestSoundPlayer::rewindStartsTheSoundAgain_data()
{
    // The bands of the three plays; 0 for play() without one, the file as it is.
    QTest::addColumn<QList<int>>("bands");

    QTest::newRow("the file as it is") << QList<int>{0, 0, 0};
    QTest::newRow("a slap over a knockout") << QList<int>{punchWeights::kBands, 1, 3};
    QTest::newRow("a knockout over a slap") << QList<int>{1, punchWeights::kBands, 3};
}

// A punch while the sound plays starts it again from its first sample, whatever band either
// is: rewind() ends the stream that plays, and play() makes a new one. A play() alone leaves the
// sound playing on.
void TestSoundPlayer::rewindStartsTheSoundAgain()
{
    QFETCH(QList<int>, bands);
    if (!hasSoundServer())
        QSKIP("needs pulseaudio and pactl");
    PrivateSoundServer server;
    QTRY_VERIFY_WITH_TIMEOUT(server.isUp(), 10000);
    const ScopedEnvironment pointed("PULSE_SERVER", server.address());

    // Longer than the test in every version: a stream that ends did so because it was rewound.
    const SoundFile file(playableFile(5.0));
    SoundThread thread;
    SoundPlayer player(thread, file.path());
    QSignalSpy silenced(&player, &SoundPlayer::silenced);
    const auto play = [&player](int band) {
        if (band == 0)
            player.play();
        else
            player.play(band);
    };
    player.open();
    player.rewind();
    play(bands[0]);
    QTRY_COMPARE_WITH_TIMEOUT(server.streams(), 1, 5000);
    const QList<int> first = server.streamIds();

    player.rewind();
    play(bands[1]);
    QList<int> second;
    QTRY_VERIFY_WITH_TIMEOUT((second = server.streamIds()).size() == 1 && second != first, 3000);

    play(bands[2]);
    QTest::qWait(300); // time for a new stream, which must not come
    QCOMPARE(server.streamIds(), second);
    QCOMPARE(silenced.size(), 0);
}

void TestSoundPlayer::serverFoundAgain_data()
{
    QTest::addColumn<bool>("upAtOpen");
    QTest::addColumn<QString>("reason"); // why the first silence

    QTest::newRow("a restarted server is found again") << true << kServerWentAway;
    QTest::newRow("a server started after the game is found")
        << false << QStringLiteral("no sound server (Connection refused)");
}

// Sound comes back by itself once a server is there again: a later punch finds it. The silence
// is said once, however many punches and tries it lasts, and said again when the server goes
// once more.
void TestSoundPlayer::serverFoundAgain()
{
    QFETCH(bool, upAtOpen);
    QFETCH(QString, reason);
    if (!hasSoundServer())
        QSKIP("needs pulseaudio and pactl");

    PrivateSoundServer server(upAtOpen ? PrivateSoundServer::Start::Now
                                       : PrivateSoundServer::Start::Later);
    if (upAtOpen)
        QTRY_VERIFY_WITH_TIMEOUT(server.isUp(), 10000);
    const ScopedEnvironment pointed("PULSE_SERVER", server.address());
    const SoundFile file(playableFile(20.0));
    SoundThread thread;
    SoundPlayer player(thread, file.path());
    QSignalSpy silenced(&player, &SoundPlayer::silenced);
    expectSilenceReported(file.path(), reason);
    punch(player, 1);
    if (upAtOpen) {
        QTRY_COMPARE_WITH_TIMEOUT(server.streams(), 1, 5000);
        server.stop();
    }
    QTRY_COMPARE_WITH_TIMEOUT(silenced.size(), 1, 5000);
    QCOMPARE(silenced.first().first().toString(), reason);

    // Punched while there is no server, long enough for a try to find it: nothing more is said.
    {
        const Punching punching(player, 100);
        QTest::qWait((kReconnectSeconds + 1) * 1000);
    }
    QCOMPARE(silenced.size(), 1);

    server.start();
    QTRY_VERIFY_WITH_TIMEOUT(server.isUp(), 10000);
    {
        // Heard within one wait between tries.
        const Punching punching(player, 250);
        QTRY_COMPARE_WITH_TIMEOUT(server.streams(), 1, (kReconnectSeconds + 3) * 1000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(server.streams(), 1, 2000); // the last punch plays on
    const QList<int> found = server.streamIds();
    QCOMPARE(found.size(), 1);
    // And so is the next punch, from the start.
    player.rewind();
    player.play();
    QList<int> next;
    QTRY_VERIFY_WITH_TIMEOUT((next = server.streamIds()).size() == 1 && next != found, 3000);
    QCOMPARE(silenced.size(), 1);

    expectSilenceReported(file.path(), kServerWentAway);
    server.stop();
    QTRY_COMPARE_WITH_TIMEOUT(silenced.size(), 2, 5000);
    QCOMPARE(silenced.last().first().toString(), kServerWentAway);
}

// A server that turns the game away is tried again on later punches, but no more than once in
// each wait between tries, and the silence is said once for all of them.
void TestSoundPlayer::absentServerTriedAtIntervals()
{
    HangingUpSocket socket;
    const ScopedEnvironment pointed("PULSE_SERVER", socket.address());
    const SoundFile file(playableFile());
    SoundThread thread;
    SoundPlayer player(thread, file.path());
    QSignalSpy silenced(&player, &SoundPlayer::silenced);
    expectSilenceReported(file.path(), QStringLiteral("no sound server (Connection terminated)"));

    // Punched every 20 ms for more than two waits: without the wait, hundreds of tries.
    QElapsedTimer clock;
    clock.start();
    player.open();
    {
        const Punching punching(player, 20);
        QTest::qWait((2 * kReconnectSeconds + 1) * 1000);
    }
    QTest::qWait(200); // the last punches played and their connection taken
    // One try at the open, and at most one more after each whole wait since.
    const qint64 mostTries = clock.elapsed() / (kReconnectSeconds * 1000) + 1;
    const QByteArray tries = QByteArray::number(socket.connections());
    QVERIFY2(socket.connections() >= 2, tries.constData());
    QVERIFY2(socket.connections() <= mostTries, tries.constData());
    QCOMPARE(silenced.size(), 1);
}

// The game's threads that run now, by the name each was given.
QStringList runningThreads()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll().trimmed());
    }
    return names;
}

// The sound thread is gone, not just finishing, once its owner is: EXIT may follow at once, and
// a thread still ending then leaves its data to the leak check. Many times over, since the end
// it must not overlap is a moment long.
void TestSoundPlayer::stoppedThreadIsGone()
{
    const SoundFile missing{QByteArray()};
    for (int i = 0; i < 1000; ++i) {
        {
            SoundThread thread;
            SoundPlayer player(thread, missing.path());
            QSignalSpy silenced(&player, &SoundPlayer::silenced);
            expectSilenceReported(missing.path(), QStringLiteral("the file does not exist"));
            player.open();
            QVERIFY(silenced.wait(5000));
        }
        QVERIFY2(!runningThreads().contains(QStringLiteral("sound")),
                 qPrintable(QStringLiteral("still running after stop %1").arg(i + 1)));
    }
}

QTEST_MAIN(TestSoundPlayer)
#include "tst_sound_player.moc"
