// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance.h"

#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace appearance {

QFont uiFont()
{
    QFont font(QString::fromLatin1(kUiFontFamily));
    font.setPointSizeF(kUiFontPoints);
    return font;
}

QFont designFont(double points)
{
    QFont font;
    font.setFamilies({QString::fromLatin1(kDesignFontFamily), QString::fromLatin1(kUiFontFamily)});
    font.setPointSizeF(points);
    return font;
}

void drawFocusMark(QPainter &painter, const QWidget &widget, const QRect &rect)
{
    if (!widget.hasFocus() || !widget.window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    constexpr int kWidth = 2;
    painter.save();
    painter.setPen(QPen(widget.palette().color(QPalette::Highlight), kWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(
        QRectF(rect).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
    painter.restore();
}

void centre(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace appearance
