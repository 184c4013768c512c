// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_player.h"

#include "data_file.h"
#include "punch_weights.h"
#include "sound_output.h"
#include "wav_file.h"
#include "whole_thread.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMutex>
#include <QPointer>

#include <array>
#include <atomic>
#include <memory>
#include <utility>

namespace {

// Sound effects are short; anything longer than this is not one.
constexpr qint64 kLargestFileBytes = 16 * 1024 * 1024;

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

// Loaded once, by the first open(), and kept for the program's life.
const SoundModule &soundModule(const QString &path)
{
    static const SoundModule module = [&path] {
        SoundModule loaded;
        QLibrary library(path);
        loaded.open = reinterpret_cast<OpenSoundOutput>(library.resolve(kOpenSoundOutputSymbol));
        if (!loaded.open)
            loaded.error = library.errorString();
        return loaded;
    }();
    return module;
}

SoundSamples::Format samplesFormat(wav::SampleFormat format)
{
    switch (format) {
    case wav::SampleFormat::Unsigned8:
        return SoundSamples::Unsigned8;
    case wav::SampleFormat::Signed16:
        return SoundSamples::Signed16;
    case wav::SampleFormat::Signed24:
        return SoundSamples::Signed24;
    case wav::SampleFormat::Signed32:
        return SoundSamples::Signed32;
    case wav::SampleFormat::Float32:
        return SoundSamples::Float32;
    }
    return SoundSamples::Signed16;
}

// The sound's samples as the output takes them; they stay the sound's.
SoundSamples samplesOf(const wav::Sound &sound)
{
    return {samplesFormat(sound.format), sound.channels, sound.rate, sound.samples.constData(),
            std::size_t(sound.samples.size())};
}

} // namespace

// The half of a player that lives on the sound thread. It decodes the file once and keeps the
// samples for the program's life, with each band's version once that band is played; the sound
// module plays them as they are.
class SoundDevice : public QObject, private SoundListener
{
    Q_OBJECT
public:
    SoundDevice(const QString &file, const QString &modulePath)
        : m_file(file), m_modulePath(modulePath)
    {
    }

    void open();
    void rewind();
    // The file as it is for band 0, or any band outside 1 to punchWeights::kBands.
    void play(int band);

signals:
    // For good: the file cannot be played.
    void gaveUp(const QString &reason);
    // Until the sound server is found again, which the output does by itself.
    void lostServer(const QString &reason);

private:
    // From any thread, the sound module's own among them.
    void failed(const char *reason) override;
    void lost(const char *reason) override;
    void fail(const QString &reason);
    const wav::Sound &soundFor(int band);

    QString m_file;
    QString m_modulePath;
    wav::Sound m_sound;
    // Each band's version, made the first time the band is played; empty until then.
    std::array<wav::Sound, punchWeights::kBands> m_versions;
    QByteArray m_application;
    QByteArray m_name;
    std::unique_ptr<SoundOutput> m_output;
    bool m_opened = false;
    std::atomic<bool> m_failed = false;
};

void SoundDevice::open()
{
    if (std::exchange(m_opened, true))
        return;
    QString reason;
    const std::optional<QByteArray> bytes = readDataFile(m_file, kLargestFileBytes, &reason);
    std::optional<wav::Sound> sound;
    if (bytes)
        sound = wav::decode(*bytes, &reason);
    if (!sound) {
        fail(reason);
        return;
    }
    m_sound = std::move(*sound);
    const SoundModule &module = soundModule(m_modulePath);
    if (!module.open) {
        fail(QStringLiteral("the sound system cannot be loaded (%1)").arg(module.error));
        return;
    }
    m_application = QCoreApplication::applicationName().toUtf8();
    m_name = m_file.toUtf8();
    const SoundSource source{m_application.constData(), m_name.constData(), samplesOf(m_sound)};
    m_output.reset(module.open(&source, this));
}

void SoundDevice::rewind()
{
    if (m_output && !m_failed)
        m_output->rewind();
}

void SoundDevice::play(int band)
{
    if (m_output && !m_failed)
        m_output->play(samplesOf(soundFor(band)));
}

// Made here, on the sound thread, the first time: a few hundred microseconds for a punch of half
// a second, so the blow still sounds at once.
const wav::Sound &SoundDevice::soundFor(int band)
{
    if (band < 1 || band > punchWeights::kBands || !punchWeights::weighs(m_sound))
        return m_sound;
    wav::Sound &version = m_versions[std::size_t(band - 1)];
    if (version.samples.isEmpty())
        version = punchWeights::weighted(m_sound, band);
    return version;
}

void SoundDevice::failed(const char *reason)
{
    fail(QString::fromUtf8(reason));
    // The output may be in the middle of telling; it goes once this thread is back to its loop.
    QMetaObject::invokeMethod(
        this, [this] { m_output.reset(); }, Qt::QueuedConnection);
}

void SoundDevice::lost(const char *reason)
{
    if (!m_failed)
        emit lostServer(QString::fromUtf8(reason));
}

void SoundDevice::fail(const QString &reason)
{
    if (m_failed.exchange(true))
        return;
    emit gaveUp(reason);
}

// The sound thread's event loop. As it ends, it deletes the objects still on it on the thread
// itself, so that whatever their deletion hands back to the thread for later, such as the parts of
// a sound effect that was playing, is still deleted as the thread finishes. An object deleted
// before then is forgotten.
class SoundThread::Loop : public WholeThread
{
public:
    void adopt(QObject *object)
    {
        const QMutexLocker locked(&m_lock);
        m_adopted.removeAll(nullptr);
        m_adopted << object;
    }

    // Also for a loop that never started, once nothing else can reach its objects.
    void deleteAdopted()
    {
        QList<QPointer<QObject>> adopted;
        {
            const QMutexLocker locked(&m_lock);
            adopted = std::exchange(m_adopted, {});
        }
        for (const QPointer<QObject> &object : adopted)
            delete object.data();
    }

protected:
    void run() override
    {
        exec();
        deleteAdopted();
    }

private:
    QMutex m_lock;
    QList<QPointer<QObject>> m_adopted;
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
        m_thread->stop();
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
    connect(m_device, &SoundDevice::gaveUp, this, [this](const QString &reason) {
        m_silenced = true;
        report(reason);
    });
    // The calls keep going to the device, whose next plays look for the server again.
    connect(m_device, &SoundDevice::lostServer, this, &SoundPlayer::report);
}

SoundPlayer::~SoundPlayer()
{
    // With its output, and so its connection to the sound server and the thread that serves it:
    // a game that switches targets all evening holds the two players of one target only.
    m_device->deleteLater();
}

void SoundPlayer::open()
{
    send(&SoundDevice::open);
}

void SoundPlayer::rewind()
{
    send(&SoundDevice::rewind);
}

void SoundPlayer::play()
{
    play(0);
}

void SoundPlayer::play(int band)
{
    send([band](SoundDevice &device) { device.play(band); });
}

void SoundPlayer::report(const QString &reason)
{
    qWarning("Sound \"%s\" stays silent: %s.", qUtf8Printable(m_file), qUtf8Printable(reason));
    emit silenced(reason);
}

void SoundPlayer::send(const std::function<void(SoundDevice &)> &step)
{
    // Queued to the device, so dropped with it should it go first.
    if (!m_silenced)
        QMetaObject::invokeMethod(
            m_device, [device = m_device, step] { step(*device); }, Qt::QueuedConnection);
}

#include "sound_player.moc"

#include "moc_sound_player.cpp"
