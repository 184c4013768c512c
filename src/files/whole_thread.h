// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QThread>

#include <atomic>

// A thread whose stop() returns only once the system thread is gone. QThread::wait() returns
// while the thread still runs its last clean-up, in which Qt 6.4 lets go of the thread's own
// data; a game that exits in that moment leaves the data behind, and a leak check calls it
// lost. The sound and the pictures stop their threads this way, the last thing before EXIT.
class WholeThread : public QThread
{
public:
    explicit WholeThread(QObject *parent = nullptr);
    // Stops it as stop() does.
    ~WholeThread() override;

    // Ends its event loop and waits until the system thread has ended; returns at once if it
    // never started.
    void stop();

private:
    std::atomic<int> m_systemId = 0; // the running thread's id, 0 before it starts
};
