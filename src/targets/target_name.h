// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A target's name: what the target maker takes, and how the game shows what a key file holds.
// Target folders are shared between players, so a name is text from anywhere.
namespace targets {

// Far more than a name needs; its key file then stays well within what the game reads back.
inline constexpr int kLongestName = 200; // characters

// Why name cannot be a target's name, in a player's words; empty when it can be.
QString nameProblem(const QString &name);

// The name as one line of plain text: marks that turn the direction of text are dropped, and any
// run of white space, line and paragraph separators among it, is one space.
QString shownName(const QString &name);

// A name for a menu entry or a button, where '&' would mark a shortcut.
QString withoutShortcut(const QString &text);

} // namespace targets
