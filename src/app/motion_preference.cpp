// SPDX-License-Identifier: GPL-3.0-or-later
#include "motion_preference.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace startup {
namespace {

// The value of key in an INI-style settings file, null when the file or the key is not there.
// Only a regular file is read: a settings file is never a pipe a read would wait on.
QVariant settingIn(const QString &file, const QString &key)
{
    if (!QFileInfo(file).isFile())
        return {};
    return QSettings(file, QSettings::IniFormat).value(key);
}

bool isOff(const QVariant &value)
{
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("false") || text == QLatin1String("0");
}

} // namespace

bool settingsAskLessMotion(const QString &configFolder)
{
    const QDir config(configFolder);
    const QVariant kdeFactor = settingIn(config.filePath(QStringLiteral("kdeglobals")),
                                         QStringLiteral("KDE/AnimationDurationFactor"));
    bool isNumber = false;
    if (kdeFactor.isValid() && kdeFactor.toString().toDouble(&isNumber) == 0 && isNumber)
        return true;
    for (const char *gtk : {"gtk-3.0", "gtk-4.0"}) {
        const QVariant animations =
            settingIn(config.filePath(QLatin1String(gtk) + QLatin1String("/settings.ini")),
                      QStringLiteral("Settings/gtk-enable-animations"));
        if (animations.isValid() && isOff(animations))
            return true;
    }
    return false;
}

void askDesktopForLessMotion(QObject *context, std::function<void(bool lessMotion)> answer)
{
    if (settingsAskLessMotion(
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))) {
        answer(true);
        return;
    }
    auto *gsettings = new QProcess(context);
    QObject::connect(
        gsettings, &QProcess::finished, context,
        [gsettings, answer = std::move(answer)](int code, QProcess::ExitStatus status) {
            gsettings->deleteLater();
            if (status != QProcess::NormalExit || code != 0)
                return;
            answer(isOff(QString::fromUtf8(gsettings->readAllStandardOutput())));
        });
    // No gsettings, no GNOME: the game moves as it always has.
    QObject::connect(gsettings, &QProcess::errorOccurred, gsettings,
                     [gsettings](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             gsettings->deleteLater();
                     });
    gsettings->setProcessChannelMode(QProcess::SeparateChannels);
    gsettings->setStandardErrorFile(QProcess::nullDevice());
    gsettings->start(QStringLiteral("gsettings"),
                     {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                      QStringLiteral("enable-animations")});
}

} // namespace startup
