// SPDX-License-Identifier: GPL-3.0-or-later
#include "whole_thread.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <unistd.h>

WholeThread::WholeThread(QObject *parent) : QThread(parent)
{
    // Emitted on the new thread itself, before its loop starts.
    connect(
        this, &QThread::started, this, [this] { m_systemId = int(gettid()); },
        Qt::DirectConnection);
}

WholeThread::~WholeThread()
{
    stop();
}

void WholeThread::stop()
{
    quit();
    wait();
    const int id = m_systemId.exchange(0);
    if (id == 0)
        return;
    // The clean-up after wait() is a few instructions; a second is room for a machine that
    // stalls, and never a hang.
    const QByteArray task = "/proc/self/task/" + QByteArray::number(id);
    const QDeadlineTimer deadline(1000);
    while (::access(task.constData(), F_OK) == 0 && !deadline.hasExpired())
        QThread::usleep(200);
}
