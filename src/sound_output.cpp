// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_output.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QObject>
#include <QSoundEffect>
#include <QUrl>

#include <utility>

namespace {

class EffectOutput final : public QObject, public SoundOutput
{
public:
    EffectOutput(const QString &path, SoundFailure failed)
        : m_source(QUrl::fromLocalFile(path)), m_failed(std::move(failed))
    {
        // Kept loaded for the program's life so that Qt's sample cache holds the decoded sound,
        // and every fresh voice starts at once.
        newEffect();
    }

    void rewind() override
    {
        // A fresh voice per play is the reliable way to start from the first sample: a reused
        // effect goes silent after a few plays and replays a scrap of the old sound first.
        delete std::exchange(m_voice, nullptr);
    }

    void play() override
    {
        if (m_voice)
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

private:
    QSoundEffect *newEffect()
    {
        auto *effect = new QSoundEffect(this);
        connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
            if (effect->status() == QSoundEffect::Error)
                m_failed(QStringLiteral("not a playable WAV file"));
        });
        effect->setSource(m_source);
        return effect;
    }

    QUrl m_source;
    SoundFailure m_failed;
    QSoundEffect *m_voice = nullptr;
};

} // namespace

extern "C" Q_DECL_EXPORT SoundOutput *pugnaroOpenSoundOutput(const QString &path,
                                                             const SoundFailure &failed)
{
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        failed(QStringLiteral("no sound output device"));
        return nullptr;
    }
    return new EffectOutput(path, failed);
}
