// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

// The game window's words are translated under one context, whichever of the window's files says
// them.
namespace windowTexts {

inline QString tr(const char *text)
{
    return QCoreApplication::translate("GameWindow", text);
}

} // namespace windowTexts
