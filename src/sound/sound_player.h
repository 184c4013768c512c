// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sound_effect.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class SoundDevice;

// The thread every sound object lives on, so that no call into the sound system can stall the
// window. Calls made before it starts wait for it. Stopped and joined when destroyed, which it
// must be after every player made on it.
class SoundThread
{
public:
    enum class Start
    {
        Now,
        Later
    };
    explicit SoundThread(Start start = Start::Now);
    ~SoundThread();
    SoundThread(const SoundThread &) = delete;
    SoundThread &operator=(const SoundThread &) = delete;

    // Starts it, unless it runs already.
    void start();
    // Moves an object without a parent onto the thread, which deletes it in the end.
    void adopt(QObject *object);

private:
    class Loop;
    std::unique_ptr<Loop> m_thread;
};

// Plays one WAV file in the background. It never blocks the caller: each call is queued to the
// sound thread and returns at once, and once its file is found unusable it costs nothing at all.
// A sound server that goes away, or is not there yet, is looked for again by later plays.
// play(band) plays the file's version for that pain band (punchWeights::weighted), made on the
// sound thread the first time the band is played, and kept.
class SoundPlayer : public QObject, public SoundEffect
{
    Q_OBJECT
public:
    SoundPlayer(SoundThread &soundThread, const QString &file, QObject *parent = nullptr);
    ~SoundPlayer() override;

    const QString &file() const { return m_file; }

    void open() override;
    void rewind() override;
    void play() override;
    void play(int band) override;

signals:
    // The sound cannot be played: for good when its file cannot be used, or until the sound
    // server is found again. Once for each silence, with a line on the terminal.
    void silenced(const QString &reason);

private:
    void report(const QString &reason);
    void send(const std::function<void(SoundDevice &)> &step);

    QString m_file;
    SoundDevice *m_device;   // owned by the sound thread
    bool m_silenced = false; // for good
};
