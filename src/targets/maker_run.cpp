// SPDX-License-Identifier: GPL-3.0-or-later
#include "maker_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <cstdlib>
#include <utility>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace targets {

namespace {

QString forGame()
{
    return QStringLiteral("--for-game");
}

} // namespace

MakerRun::MakerRun(QObject *parent) : QObject(parent), m_program(program()) {}

MakerRun::~MakerRun()
{
    if (!m_process)
        return;
    // Ended as a logout ends it, and killed if it does not end at once; only then does the photo
    // written for it go.
    m_process->disconnect(this);
    m_process->terminate();
    if (!m_process->waitForFinished(1000)) {
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

QString MakerRun::program()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QString::fromLatin1(PUGNARO_TARGET_PROGRAM));
}

bool MakerRun::isInstalled() const
{
    const QFileInfo file(m_program);
    return file.isFile() && file.isExecutable();
}

QString MakerRun::missingText()
{
    // An installed game gets the maker from its package; one built from its source folder, from
    // the script that builds the maker.
    return QCoreApplication::translate(
        "targets", "Making a target from a photo needs the target maker, pugnaro-target, which is "
                   "not installed: install the package pugnaro-target, or in the game's source "
                   "folder run ./scripts/target.sh once.");
}

void MakerRun::start()
{
    run({forGame()});
}

void MakerRun::start(const QString &photo)
{
    run({forGame(), photo});
}

void MakerRun::start(std::unique_ptr<QTemporaryFile> photo)
{
    if (m_process || !photo)
        return;
    const QString path = photo->fileName();
    m_photo = std::move(photo);
    run({forGame(), path});
}

void MakerRun::run(const QStringList &arguments)
{
    if (m_process)
        return;
    m_process = new QProcess(this);
    // The maker's complaints go where the game's go; its one line of output names the new target.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process, &QProcess::finished, this, &MakerRun::onFinished);
    // The maker ends with the game, however the game ends: it is told by the system when the
    // game's main thread, which starts it, is gone, and never outlives it as an orphan.
    const pid_t game = ::getpid();
    m_process->setChildProcessModifier([game] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != game)
            ::_exit(EXIT_FAILURE);
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        const QString why = m_process->errorString();
        std::exchange(m_process, nullptr)->deleteLater();
        m_photo.reset();
        emit failed(
            QCoreApplication::translate("targets", "Cannot start \"%1\": %2.").arg(m_program, why));
    });
    m_process->start(m_program, arguments);
}

void MakerRun::onFinished()
{
    QProcess *process = std::exchange(m_process, nullptr);
    process->deleteLater();
    // A crashed maker ends here too: the photo written for it goes either way.
    m_photo.reset();
    const QString folder =
        QString::fromLocal8Bit(process->readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
    if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0 &&
        !folder.isEmpty())
        emit made(folder);
}

} // namespace targets

#include "moc_maker_run.cpp"
