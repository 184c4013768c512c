// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe.h"

#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <utility>

// Watches a program from inside for the benchmark, and only when PUGNARO_BENCH_PROBE is set:
// prints "paint <time> <names>" when a paint pass has reached the window system, with the
// named widgets it painted, and on the first one "window" and "widget" lines with where
// things are on screen. With PUGNARO_BENCH_PROBE=first-paint the program ends right after its
// first paint pass, for profiling its start-up alone.

namespace {

ProbeCommandHandler g_handler = nullptr;

class Probe : public QObject
{
public:
    explicit Probe(QObject *parent) : QObject(parent)
    {
        auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(input, &QSocketNotifier::activated, this, &Probe::readCommands);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            if (m_depth > 0)
                m_painted << (watched->objectName().isEmpty()
                                  ? QString::fromLatin1(watched->metaObject()->className())
                                  : watched->objectName());
            return false;
        case QEvent::Expose:
        case QEvent::UpdateRequest:
            // Paint passes run, and flush, inside these: deliver it here to see its end, through
            // the receiver's own event filters too, as the program itself may watch for them.
            if (m_depth > 0)
                return false;
            ++m_depth;
            QCoreApplication::sendEvent(watched, event);
            --m_depth;
            if (!m_painted.isEmpty())
                reportPass();
            return true;
        default:
            return false;
        }
    }

private:
    void reportPass()
    {
        const double now = probeNow();
        m_painted.removeDuplicates();
        probeSay("paint " + QByteArray::number(now, 'f', 6) + ' ' + m_painted.join(u',').toUtf8());
        m_painted.clear();
        if (std::exchange(m_placesTold, true))
            return;
        probeSay(QByteArrayLiteral("qt ") + qVersion());
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            sayPlace("window", window);
            for (QWidget *widget : window->findChildren<QWidget *>())
                if (!widget->objectName().isEmpty())
                    sayPlace("widget", widget);
        }
        probeSay("places told");
        if (qgetenv("PUGNARO_BENCH_PROBE") == "first-paint")
            std::_Exit(0);
    }

    static void sayPlace(const QByteArray &what, const QWidget *widget)
    {
        const QPoint at = widget->mapToGlobal(QPoint(0, 0));
        probeSay(what + ' ' + widget->objectName().toUtf8() + ' ' + QByteArray::number(at.x()) +
                 ' ' + QByteArray::number(at.y()) + ' ' + QByteArray::number(widget->width()) +
                 ' ' + QByteArray::number(widget->height()));
    }

    void readCommands()
    {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            // The benchmark went away: stop listening rather than spin on end of file.
            sender()->deleteLater();
            return;
        }
        m_input.append(buffer, got);
        for (qsizetype end; (end = m_input.indexOf('\n')) >= 0;) {
            const QStringList words =
                QString::fromUtf8(m_input.left(end)).split(u' ', Qt::SkipEmptyParts);
            m_input.remove(0, end + 1);
            if (!words.isEmpty() && !(g_handler && g_handler(words)))
                probeSay("unknown " + words.join(u' ').toUtf8());
        }
    }

    int m_depth = 0;
    QStringList m_painted;
    bool m_placesTold = false;
    QByteArray m_input;
};

void installProbe()
{
    if (qEnvironmentVariableIsSet("PUGNARO_BENCH_PROBE"))
        qApp->installEventFilter(new Probe(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)

void setProbeCommandHandler(ProbeCommandHandler handler)
{
    g_handler = handler;
}

double probeNow()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void probeSay(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
