// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bout.h"

#include <QString>

// What a screen reader says of the game window as a bout goes on.
namespace descriptions {

// What the game waits for in a phase.
QString ofPhase(Bout::Phase phase);

// Whom the target picture shows, and which of its pictures: 0 for the intact one, else the pain
// band, told with the pain that put it there. name is empty for the game's own singer.
QString ofTarget(const QString &name, int band, int pain);

// The power button's name: its caption, which is only a number, and what the number is.
QString ofPower(const QString &caption);

} // namespace descriptions
