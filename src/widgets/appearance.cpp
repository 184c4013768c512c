// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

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

void belongTo(QWidget *window, QWidget *owner)
{
    // The native windows, made where not yet.
    window->winId();
    owner->winId();
    window->windowHandle()->setTransientParent(owner->windowHandle());
    // Only on an X server: the offscreen platform answers for X11 too, without a connection.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 && x11->connection()) {
        const auto ownerId = xcb_window_t(owner->winId());
        xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                            XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
    }
}

} // namespace appearance
