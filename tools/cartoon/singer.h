// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "look.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

// The singer's own shapes, in the 250 x 341 portrait's design space.
namespace cartoon::detail {

QPainterPath facePath(qreal swell);
QPainterPath hairPath();
void drawHair(QPainter &p, const Look &look);
void drawEar(QPainter &p, QPointF centre, qreal side, qreal line);
void drawEye(QPainter &p, QPointF c, Eye state, qreal line);
void drawBrows(QPainter &p, Brows brows, qreal line);
void drawNose(QPainter &p, qreal line);
void drawMouth(QPainter &p, const Look &look);
// Everything from the ears up: face, features, hair and all damage layers.
void drawHead(QPainter &p, const Look &look);
void drawNeck(QPainter &p, qreal line);
// Leather jacket with a popped collar over a red T-shirt.
void drawBody(QPainter &p, qreal line);
// Hand-held stage microphone near the chin; the hand grips it from below.
void drawMicrophone(QPainter &p, const Look &look);
void drawBackdrop(QPainter &p, const QRectF &r);
// Open hand raised beside the head with motion arcs.
void drawWavingArm(QPainter &p, qreal line);
void drawBoxingGlove(QPainter &p, qreal line);

} // namespace cartoon::detail
