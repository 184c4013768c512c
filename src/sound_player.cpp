#include "sound_player.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

// The half of a player that lives on the sound thread and touches the sound system.
class SoundDevice : public QObject
{
    Q_OBJECT
public:
    explicit SoundDevice(const QString &file) : m_file(file) {}

    void open();
    void rewind();
    void play();

signals:
    void failed(const QString &reason);

private:
    void fail(const QString &reason);
    QSoundEffect *newEffect();

    QString m_file;
    QUrl m_source;
    QSoundEffect *m_decoded = nullptr;
    QSoundEffect *m_voice = nullptr;
    bool m_failed = false;
};

void SoundDevice::open()
{
    const QFileInfo info(m_file);
    if (!info.isFile()) {
        fail(info.exists() ? QStringLiteral("it is not a file") : QStringLiteral("file not found"));
        return;
    }
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        fail(QStringLiteral("no sound output device"));
        return;
    }
    m_source = QUrl::fromLocalFile(info.absoluteFilePath());
    // Kept loaded for the program's life so that Qt's sample cache holds the decoded sound, and
    // every fresh voice starts at once.
    m_decoded = newEffect();
}

void SoundDevice::rewind()
{
    // A fresh voice per play is the reliable way to start from the first sample: a reused
    // effect goes silent after a few plays and replays a scrap of the old sound first.
    delete std::exchange(m_voice, nullptr);
}

void SoundDevice::play()
{
    if (m_failed || !m_decoded || m_voice)
        return;
    QSoundEffect *voice = newEffect();
    m_voice = voice;
    connect(voice, &QSoundEffect::playingChanged, this, [this, voice] {
        if (voice->isPlaying())
            return;
        if (m_voice == voice)
            m_voice = nullptr;
        voice->deleteLater();
    });
    voice->play();
}

QSoundEffect *SoundDevice::newEffect()
{
    auto *effect = new QSoundEffect(this);
    connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
        if (effect->status() == QSoundEffect::Error)
            fail(QStringLiteral("not a playable WAV file"));
    });
    effect->setSource(m_source);
    return effect;
}

void SoundDevice::fail(const QString &reason)
{
    if (std::exchange(m_failed, true))
        return;
    emit failed(reason);
}

SoundThread::SoundThread()
{
    m_thread.setObjectName(QStringLiteral("sound"));
    m_thread.start();
}

SoundThread::~SoundThread()
{
    m_thread.quit();
    m_thread.wait();
}

SoundPlayer::SoundPlayer(SoundThread &soundThread, const QString &file, QObject *parent)
    : QObject(parent), m_file(file), m_device(new SoundDevice(file))
{
    m_device->moveToThread(soundThread.thread());
    // The device goes with its thread, wherever this player is at that time.
    connect(soundThread.thread(), &QThread::finished, m_device, &QObject::deleteLater);
    connect(m_device, &SoundDevice::failed, this, [this](const QString &reason) {
        qWarning("Sound \"%s\" stays silent: %s.", qUtf8Printable(m_file), qUtf8Printable(reason));
        emit silenced(reason);
    });
}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::command(const QString &command)
{
    emit commanded(command);
    void (SoundDevice::*step)() = nullptr;
    if (command == QLatin1String("open"))
        step = &SoundDevice::open;
    else if (command == QLatin1String("prev"))
        step = &SoundDevice::rewind;
    else if (command == QLatin1String("play"))
        step = &SoundDevice::play;
    if (!step) {
        qWarning("Sound \"%s\": unknown command \"%s\".", qUtf8Printable(m_file),
                 qUtf8Printable(command));
        return;
    }
    QMetaObject::invokeMethod(m_device, step, Qt::QueuedConnection);
}

#include "sound_player.moc"
