// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "palette.h"

#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

// Small drawing helpers shared by every picture.
namespace cartoon::detail {

// Declares the path builders and the inked drawing calls that the pictures are composed from. A
// caller makes a path, then hands it to fillOutlined or strokePath, which set pen and brush on the
// painter and leave them set. Defaults give dark ink, white glints and stars with one point
// straight up.
QPen inkPen(qreal width, const QColor &colour = kInk);
void fillOutlined(QPainter &p, const QPainterPath &path, const QBrush &fill, qreal width);
void strokePath(QPainter &p, const QPainterPath &path, qreal width, const QColor &colour = kInk);
QPainterPath ellipse(QPointF centre, qreal rx, qreal ry);
QPainterPath starPath(QPointF centre, qreal outer, qreal inner, int points,
                      qreal rotationDeg = -90);
QPainterPath blobPath(QPointF centre, qreal radius, int seed);
void drawStar(QPainter &p, QPointF centre, qreal radius, qreal line);
void drawSparkle(QPainter &p, QPointF centre, qreal radius, const QColor &colour = Qt::white);
void drawOutlinedText(QPainter &p, const QString &text, const QFont &font, QPointF centreBaseline,
                      const QColor &fill, const QColor &outline, qreal outlineWidth);

} // namespace cartoon::detail
