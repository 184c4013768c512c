// SPDX-License-Identifier: GPL-3.0-or-later
#include "ink.h"

#include "palette.h"

#include <QFontMetricsF>
#include <QtMath>

namespace cartoon::detail {

// Builds shapes as painter paths and puts them on the painter in one inked style. The path makers
// return geometry only, while fillOutlined and strokePath draw it with the round-capped pen from
// inkPen. None of the drawing helpers restores the painter, so pen and brush stay as last set;
// code that wants a bare fill afterwards has to clear the pen first, as drawStar does for its
// highlight.
QPen inkPen(qreal width, const QColor &colour)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void fillOutlined(QPainter &p, const QPainterPath &path, const QBrush &fill, qreal width)
{
    p.setPen(inkPen(width));
    p.setBrush(fill);
    p.drawPath(path);
}

void strokePath(QPainter &p, const QPainterPath &path, qreal width, const QColor &colour)
{
    p.setPen(inkPen(width, colour));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

QPainterPath ellipse(QPointF centre, qreal rx, qreal ry)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

QPainterPath starPath(QPointF centre, qreal outer, qreal inner, int points, qreal rotationDeg)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const qreal r = (i % 2 == 0) ? outer : inner;
        // Outer and inner corners alternate half a spike apart, so five points give steps of 36
        // degrees. With y growing downwards, the default rotation of -90 puts the first outer
        // corner at the top.
        const qreal a = qDegreesToRadians(rotationDeg + i * 180.0 / points);
        const QPointF pt = centre + QPointF(r * qCos(a), r * qSin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// A lumpy round blob; `seed` varies the outline so bruises don't look stamped.
QPainterPath blobPath(QPointF centre, qreal radius, int seed)
{
    constexpr int kPoints = 9;
    QPointF pts[kPoints];
    for (int i = 0; i < kPoints; ++i) {
        const qreal a = qDegreesToRadians(360.0 * i / kPoints);
        const qreal r = radius * (0.85 + 0.2 * qSin(seed * 1.7 + i * 2.3));
        pts[i] = centre + QPointF(r * qCos(a), r * qSin(a));
    }
    QPainterPath path;
    // The points are control points and the curve runs through the midpoints between them, so
    // neighbouring pieces share a tangent and no corner shows. Starting between the last and first
    // point lets the ninth curve end where the first began.
    path.moveTo((pts[kPoints - 1] + pts[0]) / 2);
    for (int i = 0; i < kPoints; ++i)
        path.quadTo(pts[i], (pts[i] + pts[(i + 1) % kPoints]) / 2);
    path.closeSubpath();
    return path;
}

void drawStar(QPainter &p, QPointF centre, qreal radius, qreal line)
{
    fillOutlined(p, starPath(centre, radius, radius * 0.45, 5), kStarYellow, line);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(centre + QPointF(-radius * 0.2, -radius * 0.25), radius * 0.16, radius * 0.16);
}

// Four-pointed glint, used for "shiny" accents.
void drawSparkle(QPainter &p, QPointF centre, qreal radius, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(starPath(centre, radius, radius * 0.22, 4));
}

void drawOutlinedText(QPainter &p, const QString &text, const QFont &font, QPointF centreBaseline,
                      const QColor &fill, const QColor &outline, qreal outlineWidth)
{
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    QPainterPath path;
    path.addText(centreBaseline - QPointF(width / 2, 0), font, text);
    // The stroke is centred on the letter edges and the fill painted next hides its inner half, so
    // only about half of outlineWidth shows around each letter.
    p.setPen(inkPen(outlineWidth, outline));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

} // namespace cartoon::detail
