// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "look.h"

#include <QPainter>
#include <QPointF>

// What a punch leaves on a face, in the portrait's design space (its eyes at kEyeL and kEyeR).
namespace cartoon::detail {

void drawHandPrint(QPainter &p, QPointF centre);
// The hand of a slap, palm and fingers, as it lands at centre; and the flush round it, fading
// out from colour.
QPainterPath handPrint(QPointF centre);
void drawHandGlow(QPainter &p, QPointF centre, const QColor &colour);
void drawBruise(QPainter &p, QPointF centre, qreal radius, int seed);
void drawBlackEye(QPainter &p, QPointF eye, qreal line);
// A tapered blood trickle running down from `top`; on a photo it has no ink round it.
void drawBloodStreak(QPainter &p, QPointF top, qreal length, qreal drift, bool inked = true);
void drawBandage(QPainter &p, qreal line);
// The bandage's cloth across a band from one end to the other, wherever it lies: filled without
// an outline, darker where it curves round the head at either end.
void fillBandage(QPainter &p, const QPainterPath &band, QPointF from, QPointF to);
inline constexpr QPointF kBandageKnot(199, 93);
void drawBandageKnot(QPainter &p, qreal line);
void drawPlaster(QPainter &p, QPointF centre, qreal angle, qreal line, qreal length = 34);
void drawCrossedPlasters(QPainter &p, QPointF centre, qreal angle, qreal line);
void drawBird(QPainter &p, QPointF centre, qreal scale, qreal line);
// Stars and birds orbiting the head. The orbit is split so its far half can go behind the hair.
void drawDizzyOrbit(QPainter &p, bool frontHalf, qreal line);
void drawSweatDrop(QPainter &p, QPointF tip, qreal line);
// Comic "sting" marks beside the slapped cheek, as far out as the cheek is swollen.
void drawStingMarks(QPainter &p, qreal swell, qreal line);

// The layers of a look, each drawn where the singer's head draws it: on the skin (to be
// clipped to the face), over the nose, and over everything of the head.
void drawSkinDamage(QPainter &p, const Look &look);
void drawNosebleed(QPainter &p, const Look &look);
void drawHeadDamage(QPainter &p, const Look &look);

} // namespace cartoon::detail
