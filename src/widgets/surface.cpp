// SPDX-License-Identifier: GPL-3.0-or-later
#include "surface.h"

#include <QPainter>

// Keeps lines and ovals in two lists and redraws them at each paint, ovals over lines.
void Surface::addLine(const QLine &line, const QColor &color)
{
    m_lines.push_back({line, color});
}

void Surface::addOval(const QRect &box)
{
    m_ovals.push_back(box);
}

void Surface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (const Line &line : m_lines) {
        painter.setPen(line.color);
        painter.drawLine(line.line);
    }
    // Turned on only after the lines, which stay unsmoothed.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel inwards keeps the one-pixel outline inside its box.
    for (const QRect &oval : m_ovals)
        painter.drawEllipse(QRectF(oval).adjusted(0.5, 0.5, -0.5, -0.5));
}

#include "moc_surface.cpp"
