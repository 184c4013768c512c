// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <chrono>
#include <memory>

class QThread;

// Reads a picture file on a thread of its own, one at a time. The window waits a moment for it,
// so that a usual picture still shows in the frame that answers the click; one that takes
// longer never holds the window, and arrives from the event loop when it is done.
class PictureLoader : public QObject
{
    Q_OBJECT
public:
    // Far more than a picture the size of the frame takes, and with what it takes to start and
    // end the thread on a busy machine, well under the 100 ms a player notices as a stuck window.
    static constexpr std::chrono::milliseconds kDefaultWait{30};

    explicit PictureLoader(QObject *parent = nullptr);
    ~PictureLoader() override; // waits for a read under way: it is bounded by the reader's caps

    // Emits ready() before it returns if the picture is read within the wait, later otherwise.
    // Only one picture is read at a time: call it only when isLoading() is false.
    void load(const QString &path, const QSize &shown);
    bool isLoading() const { return m_thread != nullptr; }
    // Tests that step through bouts click by click wait as long as a read takes; with no wait
    // at all, ready() always comes from the event loop.
    void setWait(std::chrono::milliseconds wait) { m_wait = wait; }

signals:
    // A null picture, and why, when it could not be read.
    void ready(const QString &path, const QImage &picture, const QString &reason);

private:
    struct Result;
    void deliver();

    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<Result> m_result;
    quint64 m_reads = 0;
    std::chrono::milliseconds m_wait = kDefaultWait;
};
