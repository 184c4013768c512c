// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace startup {

// While it lives, the signals a session ends programs with (SIGTERM at logout or shutdown,
// SIGHUP when the terminal goes, SIGINT for Ctrl+C) end the game as EXIT does, through the event
// loop, so that everything the game made is let go of on the way out. The signal handler itself
// only writes a byte.
class QuitOnSignals : public QObject
{
    Q_OBJECT
public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;
    QuitOnSignals(const QuitOnSignals &) = delete;
    QuitOnSignals &operator=(const QuitOnSignals &) = delete;

private:
    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace startup
