// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPointF>

namespace cartoon::detail {

// Everything below is drawn in the coordinate space of the 250 x 341 portrait;
// the other pictures reuse it through painter transforms.

// The face of the lettering drawn into the pictures. The game's packages install it
// (fonts-liberation), so the art comes out the same on every machine that builds it.
inline constexpr char kLetteringFamily[] = "Liberation Sans";

const QColor kInk(0x2a, 0x1c, 0x1e);
const QColor kSkin(0xf7, 0xcd, 0xa8);
const QColor kSkinShade(0xe2, 0xa3, 0x80);
const QColor kSkinLight(0xff, 0xe6, 0xd0);
const QColor kHair(0x26, 0x22, 0x36);
const QColor kHairShine(0x5f, 0x72, 0xb8);
const QColor kJacket(0x2c, 0x2b, 0x38);
const QColor kJacketShine(0x58, 0x58, 0x72);
const QColor kShirt(0xd7, 0x2a, 0x45);
const QColor kGold(0xf8, 0xc8, 0x3c);
const QColor kIris(0x3f, 0x8c, 0xd8);
const QColor kMouth(0x6e, 0x1a, 0x2a);
const QColor kTongue(0xee, 0x6f, 0x80);
const QColor kBlood(0xd0, 0x12, 0x20);
const QColor kBruise(0x6c, 0x37, 0x8a);
const QColor kBruiseEdge(0xb4, 0xc2, 0x45);
const QColor kPlaster(0xea, 0xc1, 0x94);
const QColor kPlasterDark(0xbf, 0x93, 0x66);
const QColor kBandage(0xfb, 0xfa, 0xf4);
const QColor kStarYellow(0xff, 0xd8, 0x3a);

const QPointF kEyeL(101, 150); // viewer's left / right
const QPointF kEyeR(149, 150);

} // namespace cartoon::detail
