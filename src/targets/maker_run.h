// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QProcess;

namespace targets {

// The target maker's dialogs, started for the game, which goes on while they are open. One run
// at a time.
class MakerRun : public QObject
{
    Q_OBJECT
public:
    explicit MakerRun(QObject *parent = nullptr);

    // pugnaro-target, which lies beside the game, built or installed.
    static QString program();

    bool isRunning() const { return m_process != nullptr; }
    void start();

signals:
    // The player made a target, in folder. A cancelled run, or one that said why it failed
    // itself, signals nothing.
    void made(const QString &folder);
    // The maker could not be started at all.
    void failed(const QString &message);

private:
    void onFinished();
    QProcess *m_process = nullptr;
};

} // namespace targets
