// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "whole_thread.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// Reads picture files on a thread of their own, one at a time. The window waits a moment for it,
// so that a usual picture still shows in the frame that answers the click; one that takes
// longer never holds the window, and arrives from the event loop when it is done.
class PictureLoader : public QObject
{
    Q_OBJECT
public:
    // Far more than a picture the size of the frame takes, even on a busy machine, and well under
    // the 100 ms a player notices as a stuck window.
    static constexpr std::chrono::milliseconds kDefaultWait{30};

    explicit PictureLoader(QObject *parent = nullptr);
    // Stops a read under way and waits for it: the decoder gives up at its next read of the
    // picture's bytes.
    ~PictureLoader() override;

    // What to do with a picture once read: a null picture, and why, when it could not be.
    using Then = std::function<void(const QString &path, const QImage &picture,
                                    const QString &reason)>;

    // Calls then before it returns if the picture is read within the wait, later from the event
    // loop otherwise; never once the loader is gone. Only one picture is read at a time: call it
    // only when isLoading() is false. On a screen of a display scale above 1 it reads the sharper
    // twin when it can, as readSharpPicture.
    void load(const QString &path, const QSize &shown, const QString &sharpPath,
              qreal screenScale, Then then);
    bool isLoading() const { return m_result != nullptr; }
    // Tests that step through bouts click by click wait as long as a read takes; with no wait
    // at all, the picture always comes from the event loop.
    void setWait(std::chrono::milliseconds wait) { m_wait = wait; }

private:
    struct Result;
    void deliver();

    WholeThread m_thread;
    QObject m_reader;                 // lives in m_thread, where the reads run
    std::shared_ptr<Result> m_result; // the read under way
    quint64 m_reads = 0;
    std::chrono::milliseconds m_wait = kDefaultWait;
    std::atomic<bool> m_stopping = false; // set as the loader goes
};
