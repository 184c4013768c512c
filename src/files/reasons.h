// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The readers of the files a player may swap say why they refuse one in words a player can act
// on; those words are translated under one context, whichever reader says them.
namespace reasons {

QString tr(const char *text);

} // namespace reasons
