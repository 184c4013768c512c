// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The game's two sounds as 16-bit PCM mono WAV files at 44.1 kHz, each ending in silence.
namespace sounds {

// A short heavy thump with a slap on top.
QByteArray punch();
// A pleasant rising chime.
QByteArray healing();

} // namespace sounds
