// SPDX-License-Identifier: GPL-3.0-or-later
#include "first_frame.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace startup {
namespace {

// Hands work to the event loop once the window's first exposure, which paints the first frame,
// has been delivered.
class FirstFrameWatch : public QObject
{
public:
    FirstFrameWatch(QWindow *window, std::function<void()> work)
        : QObject(window), m_work(std::move(work))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(watched, std::move(m_work), Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void afterFirstFrame(QWidget *window, std::function<void()> work)
{
    window->winId(); // makes the native window, which the watch needs
    new FirstFrameWatch(window->windowHandle(), std::move(work));
}

} // namespace startup
