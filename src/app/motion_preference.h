// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QObject;

namespace startup {

// Whether the player's desktop settings in configFolder ask programs for less motion: KDE's
// animation speed set to instant (kdeglobals), or GTK's animations turned off (settings.ini of
// GTK 3 or 4). Qt 6.4 passes neither on.
bool settingsAskLessMotion(const QString &configFolder);

// Answers whether the desktop asks for less motion: at once when its settings files say so,
// else once GNOME's own switch has been read with gsettings, which lives in a database only
// GNOME's tools read; nothing when it cannot be read. No answer comes once context is gone.
void askDesktopForLessMotion(QObject *context, std::function<void(bool lessMotion)> answer);

} // namespace startup
