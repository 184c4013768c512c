#include "sound_player.h"

#include <QAudioDevice>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <QtEndian>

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

} // namespace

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
        fail(info.exists() ? QStringLiteral("it is a folder, not a file")
                           : QStringLiteral("the file does not exist"));
        return;
    }
    if (const QString problem = wavProblem(m_file); !problem.isEmpty()) {
        fail(problem);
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
