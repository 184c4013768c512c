// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_loader.h"

#include "picture_file.h"

#include <QDeadlineTimer>
#include <QThread>

struct PictureLoader::Result
{
    QString path;
    QImage picture;
    QString reason;
};

PictureLoader::PictureLoader(QObject *parent) : QObject(parent) {}

PictureLoader::~PictureLoader()
{
    if (m_thread)
        m_thread->wait();
}

void PictureLoader::load(const QString &path, const QSize &shown)
{
    Q_ASSERT(!m_thread);
    auto result = std::make_shared<Result>();
    result->path = path;
    m_result = result;
    m_thread.reset(QThread::create(
        [result, shown] { result->picture = readPicture(result->path, shown, &result->reason); }));
    // finished comes from the reading thread, so it arrives through the event loop; a read
    // delivered on time already has a later one's number by then, or none.
    const quint64 read = ++m_reads;
    connect(m_thread.get(), &QThread::finished, this, [this, read] {
        if (m_thread && m_reads == read)
            deliver();
    });
    m_thread->start();
    // No wait at all sends every picture through the event loop, however fast it was read.
    if (m_wait.count() > 0 && m_thread->wait(QDeadlineTimer(m_wait)))
        deliver();
}

void PictureLoader::deliver()
{
    m_thread->wait(); // finished is sent just before the thread ends
    m_thread.reset();
    const std::shared_ptr<Result> result = std::move(m_result);
    emit ready(result->path, result->picture, result->reason);
}
