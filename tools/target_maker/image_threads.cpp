// SPDX-License-Identifier: GPL-3.0-or-later
#include "image_threads.h"

#include <QSemaphore>
#include <QString>
#include <QThreadPool>
#include <QtGlobal>

#include <atomic>

#include <malloc.h>

namespace maker {
namespace {

// Ample for the parts Qt hands its pool, and little of the address space a short-memory run has
// for the photo.
constexpr uint kStackBytes = 2 * 1024 * 1024;

// Set by Qt's report of a thread that could not start, which comes on the starting thread, before
// start() returns.
std::atomic<bool> g_threadFailed{false};
QtMessageHandler g_passOn = nullptr;

void hearThreads(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QThread::start: Thread creation error"))) {
        g_threadFailed = true;
        return;
    }
    if (message.startsWith(QLatin1String("QImage: out of memory")))
        return;
    if (g_passOn)
        g_passOn(type, context, message);
}

} // namespace

bool startImageThreads()
{
    g_passOn = qInstallMessageHandler(hearThreads);
    // One heap for every thread: the pool's threads allocate little, and a heap of a thread's own
    // takes 64 MB of the address space, which a run with little of it needs for the photo.
    mallopt(M_ARENA_MAX, 1);
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    pool->setStackSize(kStackBytes);
    const int threads = pool->maxThreadCount();
    // Each holds its thread until all are started, so that no two land on the same one.
    QSemaphore started;
    QSemaphore go;
    int asked = 0;
    for (; asked < threads && !g_threadFailed; ++asked)
        pool->start([&started, &go] {
            started.release();
            go.acquire();
        });
    if (g_threadFailed)
        return false;
    started.acquire(asked);
    go.release(asked);
    pool->waitForDone();
    return true;
}

} // namespace maker
