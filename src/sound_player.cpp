// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_player.h"

#include "sound_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <dlfcn.h>
#include <memory>
#include <utility>

namespace {

// Sound effects are short; anything longer than this is not one.
constexpr qint64 kLargestFileBytes = 16 * 1024 * 1024;

// Why a file cannot be played as a sound effect, or nothing when it looks playable: a RIFF WAVE
// file with linear PCM (or float) samples and all of its sound data present. Checked up front so
// that a broken file is reported the same way whether or not there is a sound device.
QString wavProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    if (file.size() == 0)
        return QStringLiteral("the file is empty");
    if (file.size() > kLargestFileBytes)
        return QStringLiteral("the file is too large for a sound effect");
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return QStringLiteral("it is not a WAV file");

    const auto u16 = [&bytes](qsizetype at) {
        return qFromLittleEndian<quint16>(bytes.constData() + at);
    };
    const auto u32 = [&bytes](qsizetype at) {
        return qFromLittleEndian<quint32>(bytes.constData() + at);
    };
    constexpr quint16 kPcm = 1;
    constexpr quint16 kFloat = 3;
    constexpr quint16 kExtensible = 0xFFFE;
    bool hasFormat = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 size = u32(at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > bytes.size())
                return QStringLiteral("its format header is cut short");
            const quint16 encoding = u16(body);
            const quint16 bits = u16(body + 14);
            const bool linear =
                encoding == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool floating = encoding == kFloat && bits == 32;
            if (!linear && !floating && encoding != kExtensible)
                return QStringLiteral("its encoding is not supported (format %1, %2 bits)")
                    .arg(encoding)
                    .arg(bits);
            hasFormat = true;
        } else if (id == "data") {
            if (!hasFormat)
                return QStringLiteral("its sound data comes before its format header");
            if (size == 0)
                return QStringLiteral("it holds no sound");
            if (body + size > bytes.size())
                return QStringLiteral("its sound data is cut short");
            return {};
        }
        at = body + size + (size & 1);
    }
    return hasFormat ? QStringLiteral("it holds no sound")
                     : QStringLiteral("it has no format header");
}

struct SoundModule
{
    OpenSoundOutput open = nullptr;
    QString error;
};

// Beside the program, at the same place relative to it in the build folder and installed. The
// path is the program's own rather than a library search path, which a sanitizer's interposed
// loader would not honour.
QString soundModulePath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' +
                           QLatin1String(PUGNARO_SOUND_MODULE));
}

// Loaded once, by the first "open", and kept for the program's life.
const SoundModule &soundModule(const QString &path)
{
    static const SoundModule module = [&path] {
        SoundModule loaded;
        void *library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (library)
            loaded.open = reinterpret_cast<OpenSoundOutput>(dlsym(library, kOpenSoundOutputSymbol));
        if (!loaded.open)
            loaded.error = QString::fromLocal8Bit(dlerror());
        return loaded;
    }();
    return module;
}

} // namespace

// The half of a player that lives on the sound thread. It checks the file itself, and leaves
// the sound system to an output from the sound module.
class SoundDevice : public QObject
{
    Q_OBJECT
public:
    SoundDevice(const QString &file, const QString &modulePath)
        : m_file(file), m_modulePath(modulePath)
    {
    }

    void open();
    void rewind();
    void play();

signals:
    void failed(const QString &reason);

private:
    void fail(const QString &reason);

    QString m_file;
    QString m_modulePath;
    std::unique_ptr<SoundOutput> m_output;
    bool m_failed = false;
};

void SoundDevice::open()
{
    const QFileInfo info(m_file);
    if (!info.isFile()) {
        fail(info.exists() ? QStringLiteral("it is a folder, not a file")
                           : QStringLiteral("the file does not exist"));
        return;
    }
    if (const QString problem = wavProblem(m_file); !problem.isEmpty()) {
        fail(problem);
        return;
    }
    const SoundModule &module = soundModule(m_modulePath);
    if (!module.open) {
        fail(QStringLiteral("the sound system cannot be loaded (%1)").arg(module.error));
        return;
    }
    m_output.reset(
        module.open(info.absoluteFilePath(), [this](const QString &reason) { fail(reason); }));
}

void SoundDevice::rewind()
{
    if (m_output)
        m_output->rewind();
}

void SoundDevice::play()
{
    if (m_output && !m_failed)
        m_output->play();
}

void SoundDevice::fail(const QString &reason)
{
    if (std::exchange(m_failed, true))
        return;
    emit failed(reason);
}

// The sound thread's event loop. As it ends, it deletes its objects on the thread itself, so
// that whatever their deletion hands back to the thread for later, such as the parts of a sound
// effect that was playing, is still deleted as the thread finishes.
class SoundThread::Loop : public QThread
{
public:
    void adopt(QObject *object) { m_adopted << object; }

    // Also for a loop that never started, once nothing else can reach its objects.
    void deleteAdopted() { qDeleteAll(std::exchange(m_adopted, {})); }

protected:
    void run() override
    {
        exec();
        deleteAdopted();
    }

private:
    QList<QObject *> m_adopted;
};

SoundThread::SoundThread(Start start) : m_thread(std::make_unique<Loop>())
{
    m_thread->setObjectName(QStringLiteral("sound"));
    if (start == Start::Now)
        this->start();
}

SoundThread::~SoundThread()
{
    if (m_thread->isRunning()) {
        m_thread->quit();
        m_thread->wait();
    } else if (!m_thread->isFinished()) {
        m_thread->deleteAdopted();
    }
}

void SoundThread::start()
{
    if (!m_thread->isRunning() && !m_thread->isFinished())
        m_thread->start();
}

void SoundThread::adopt(QObject *object)
{
    object->moveToThread(m_thread.get());
    m_thread->adopt(object);
}

SoundPlayer::SoundPlayer(SoundThread &soundThread, const QString &file, QObject *parent)
    : QObject(parent), m_file(file), m_device(new SoundDevice(file, soundModulePath()))
{
    soundThread.adopt(m_device);
    connect(m_device, &SoundDevice::failed, this, [this](const QString &reason) {
        qWarning("Sound \"%s\" stays silent: %s.", qUtf8Printable(m_file), qUtf8Printable(reason));
        emit silenced(reason);
    });
}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::open()
{
    QMetaObject::invokeMethod(m_device, &SoundDevice::open, Qt::QueuedConnection);
}

void SoundPlayer::rewind()
{
    QMetaObject::invokeMethod(m_device, &SoundDevice::rewind, Qt::QueuedConnection);
}

void SoundPlayer::play()
{
    QMetaObject::invokeMethod(m_device, &SoundDevice::play, Qt::QueuedConnection);
}

#include "sound_player.moc"
