// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_loader.h"

#include "sharp_picture.h"

#include <QSemaphore>

struct PictureLoader::Result
{
    QString path;
    QImage picture;
    QString reason;
    PictureLoader::Then then;
    QSemaphore done;
};

PictureLoader::PictureLoader(QObject *parent) : QObject(parent)
{
    m_reader.moveToThread(&m_thread);
}

PictureLoader::~PictureLoader()
{
    // A large picture can take a second to decode; EXIT waits for none of it.
    m_stopping = true;
    m_thread.stop();
}

void PictureLoader::load(const QString &path, const QSize &shown, const QString &sharpPath,
                         qreal screenScale, Then then)
{
    Q_ASSERT(!m_result);
    // One thread for every read, started at the first: a thread for each would leave the
    // memory allocator's per-thread pools to grow over a long game.
    if (!m_thread.isRunning())
        m_thread.start();
    auto result = std::make_shared<Result>();
    result->path = path;
    result->then = std::move(then);
    m_result = result;
    const quint64 read = ++m_reads;
    QMetaObject::invokeMethod(
        &m_reader,
        [this, result, shown, sharpPath, screenScale, read] {
            result->picture = readSharpPicture(result->path, sharpPath, shown, screenScale,
                                               &result->reason, &m_stopping);
            result->done.release();
            // A read delivered on time already has a later one's number by then, or none.
            QMetaObject::invokeMethod(
                this,
                [this, read] {
                    if (m_result && m_reads == read)
                        deliver();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    // No wait at all sends every picture through the event loop, however fast it was read.
    if (m_wait.count() > 0 && result->done.tryAcquire(1, int(m_wait.count())))
        deliver();
}

void PictureLoader::deliver()
{
    const std::shared_ptr<Result> result = std::exchange(m_result, nullptr);
    result->then(result->path, result->picture, result->reason);
}

#include "moc_picture_loader.cpp"
