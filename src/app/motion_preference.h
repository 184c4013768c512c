// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QProcess;

namespace startup {

// Whether the player's desktop settings in configFolder ask programs for less motion: KDE's
// animation speed set to instant (kdeglobals), or GTK's animations turned off (settings.ini of
// GTK 3 or 4). Qt 6.4 passes neither on. Only regular files of a settings file's size are read.
bool settingsAskLessMotion(const QString &configFolder);

// Asks the desktop whether it wants less motion: at once when its settings files say so, else
// once GNOME's own switch has been read with gsettings, which lives in a database only GNOME's
// tools read; no answer when it cannot be read. Its owner decides how long the question may
// stand: once it is destroyed no answer comes, and a gsettings still running is killed without
// being waited for.
class MotionQuestion : public QObject
{
    Q_OBJECT
public:
    explicit MotionQuestion(QObject *parent = nullptr);
    ~MotionQuestion() override;

    // Once; a second call asks nothing.
    void ask();

signals:
    void answered(bool lessMotion);

private:
    void onOutput();
    void onFinished(int code, int status);
    void stopAsking();

    QProcess *m_gsettings = nullptr;
    QByteArray m_output;
    bool m_asked = false;
};

} // namespace startup
