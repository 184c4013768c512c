// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLine>
#include <QRect>
#include <QWidget>

#include <vector>

// The surface of a window: its straight lines and outlined ovals are painted here, beneath
// every control that lies on it.
class Surface : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    struct Line
    {
        QLine line;
        QColor color;
    };

    void addLine(const QLine &line, const QColor &color);
    void addOval(const QRect &box);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<Line> m_lines;
    std::vector<QRect> m_ovals;
};
