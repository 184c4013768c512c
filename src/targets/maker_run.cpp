// SPDX-License-Identifier: GPL-3.0-or-later
#include "maker_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <utility>

namespace targets {

MakerRun::MakerRun(QObject *parent) : QObject(parent) {}

QString MakerRun::program()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QString::fromLatin1(PUGNARO_TARGET_PROGRAM));
}

void MakerRun::start()
{
    if (m_process)
        return;
    m_process = new QProcess(this);
    // The maker's complaints go where the game's go; its one line of output names the new target.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process, &QProcess::finished, this, &MakerRun::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        const QString why = m_process->errorString();
        std::exchange(m_process, nullptr)->deleteLater();
        emit failed(QCoreApplication::translate("targets", "Cannot start \"%1\": %2.")
                        .arg(program(), why));
    });
    m_process->start(program(), {QStringLiteral("--for-game")});
}

void MakerRun::onFinished()
{
    QProcess *process = std::exchange(m_process, nullptr);
    process->deleteLater();
    const QString folder =
        QString::fromLocal8Bit(process->readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
    if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0 &&
        !folder.isEmpty())
        emit made(folder);
}

} // namespace targets
