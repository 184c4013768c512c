// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;
class QTemporaryFile;

namespace targets {

// The target maker's dialogs, started for the game, which goes on while they are open. One run
// at a time. The maker ends with the game: with the run when it is destroyed, and with the game's
// process however that ends.
class MakerRun : public QObject
{
    Q_OBJECT
public:
    explicit MakerRun(QObject *parent = nullptr);
    ~MakerRun() override;

    // pugnaro-target, which lies beside the game, built or installed.
    static QString program();
    // The program this run starts, program() unless a test put another in its place.
    QString programPath() const { return m_program; }
    void setProgram(const QString &path) { m_program = path; }
    // Whether the program is there to be started: a file the player may run.
    bool isInstalled() const;
    // What the player is told when it is not: how to get it.
    static QString missingText();

    bool isRunning() const { return m_process != nullptr; }
    // The dialogs from the start, asking for the photo. Nothing while a run goes on.
    void start();
    // The dialogs with this photo chosen already, at its absolute path; the file is the
    // player's, and stays as it is.
    void start(const QString &photo);
    // The dialogs with a photo the game wrote for them, which this run owns and removes once it
    // is over, however it ends. Removed at once when a run goes on already.
    void start(std::unique_ptr<QTemporaryFile> photo);

signals:
    // The player made a target, in folder. A cancelled run, or one that said why it failed
    // itself, signals nothing.
    void made(const QString &folder);
    // The maker could not be started at all.
    void failed(const QString &message);

private:
    void run(const QStringList &arguments);
    void onFinished();
    QString m_program;
    QProcess *m_process = nullptr;
    std::unique_ptr<QTemporaryFile> m_photo; // the game's own copy of a photo, for this run
};

} // namespace targets
