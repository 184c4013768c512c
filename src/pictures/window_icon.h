// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The game's icon at every size drawn for window title bars, read from the resources that the
// program links in (pugnaro_add_drawn_resources with the window icons); the game and the target
// maker show the same one.
QIcon gameWindowIcon();
