// SPDX-License-Identifier: GPL-3.0-or-later
#include "motion_preference.h"

#include "data_file.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

namespace startup {
namespace {

// Far beyond any desktop's settings file: a larger one is not read at all.
constexpr qint64 kLargestSettingsBytes = 256 * 1024;
// gsettings answers one word; anything longer is not its answer.
constexpr qint64 kLargestAnswerBytes = 4 * 1024;

// The value of key in group of an INI-style settings file, null when the file or the key is not
// there. The checked bytes are parsed as they were read: the file is never opened a second time.
QString settingIn(const QString &file, QLatin1String group, QLatin1String key)
{
    QString unread;
    const std::optional<QByteArray> text = readDataFile(file, kLargestSettingsBytes, &unread);
    if (!text)
        return {};
    bool inGroup = false;
    for (QByteArray line : text->split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inGroup = line == '[' + QByteArray(group.data(), group.size()) + ']';
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inGroup && equals > 0 && line.left(equals).trimmed() == key.data())
            return QString::fromUtf8(line.mid(equals + 1).trimmed());
    }
    return {};
}

bool isOff(const QString &value)
{
    const QString text = value.trimmed().toLower();
    return text == QLatin1String("false") || text == QLatin1String("0");
}

} // namespace

bool settingsAskLessMotion(const QString &configFolder)
{
    const QDir config(configFolder);
    const QString kdeFactor = settingIn(config.filePath(QStringLiteral("kdeglobals")),
                                        QLatin1String("KDE"),
                                        QLatin1String("AnimationDurationFactor"));
    bool isNumber = false;
    if (kdeFactor.toDouble(&isNumber) == 0 && isNumber)
        return true;
    for (const char *gtk : {"gtk-3.0", "gtk-4.0"}) {
        const QString animations =
            settingIn(config.filePath(QLatin1String(gtk) + QLatin1String("/settings.ini")),
                      QLatin1String("Settings"), QLatin1String("gtk-enable-animations"));
        if (!animations.isNull() && isOff(animations))
            return true;
    }
    return false;
}

MotionQuestion::MotionQuestion(QObject *parent) : QObject(parent) {}

MotionQuestion::~MotionQuestion()
{
    stopAsking();
}

void MotionQuestion::ask()
{
    if (std::exchange(m_asked, true))
        return;
    if (settingsAskLessMotion(
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))) {
        emit answered(true);
        return;
    }
    m_gsettings = new QProcess(this);
    connect(m_gsettings, &QProcess::readyReadStandardOutput, this, &MotionQuestion::onOutput);
    connect(m_gsettings, &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus status) { onFinished(code, int(status)); });
    // No gsettings, no GNOME: the game moves as it always has.
    connect(m_gsettings, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            stopAsking();
    });
    m_gsettings->setStandardErrorFile(QProcess::nullDevice());
    m_gsettings->start(QStringLiteral("gsettings"),
                       {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                        QStringLiteral("enable-animations")});
}

void MotionQuestion::onOutput()
{
    m_output += m_gsettings->read(kLargestAnswerBytes + 1 - m_output.size());
    // Whatever floods the game with output is no answer, and is not kept.
    if (m_output.size() > kLargestAnswerBytes)
        stopAsking();
}

void MotionQuestion::onFinished(int code, int status)
{
    m_output += m_gsettings->read(kLargestAnswerBytes + 1 - m_output.size());
    const bool answers = status == QProcess::NormalExit && code == 0 &&
                         m_output.size() <= kLargestAnswerBytes;
    const QString answer = QString::fromUtf8(m_output);
    stopAsking();
    if (answers)
        emit answered(isOff(answer));
}

void MotionQuestion::stopAsking()
{
    QProcess *gsettings = std::exchange(m_gsettings, nullptr);
    if (!gsettings)
        return;
    gsettings->disconnect(this);
    if (gsettings->state() != QProcess::NotRunning) {
        // Killed, which no process can ignore: the wait is for the system to reap it.
        gsettings->kill();
        gsettings->waitForFinished(1000);
    }
    gsettings->deleteLater();
}

} // namespace startup

#include "moc_motion_preference.cpp"
