// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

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
    // Qt keeps this attribute on the top-level window, so it is asked of window() and not of the
    // widget itself.
    if (!widget.hasFocus() || !widget.window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    constexpr int kWidth = 2;
    painter.save();
    painter.setPen(QPen(widget.palette().color(QPalette::Highlight), kWidth));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles the line it draws, so the outline is drawn in by half its width: for a rect
    // 100 wide it runs from 1 to 99, and the 2-wide stroke covers 0 to 2 and 98 to 100. Without
    // this the outer half would fall outside rect.
    painter.drawRect(
        QRectF(rect).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
    painter.restore();
}

void centre(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    // move() places the frame's corner, not the contents', so the frame's rectangle is the one to
    // centre.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

namespace {

// The X server's connection, where the game runs on one: the offscreen platform answers for X11
// too, without a connection.
xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11)
        return nullptr;
    return x11->connection();
}

} // namespace

void stateFrame(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    static const char kName[] = "_MOTIF_WM_HINTS";
    // Waits for the server's answer. The length leaves out the terminating null, and false has the
    // atom created if no client has named it yet.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, sizeof kName - 1, kName), nullptr);
    if (!atom)
        return;
    // Flags: functions and decorations given. Functions: move. Decorations: border and title.
    enum : uint32_t { Functions = 1, Decorations = 2, Move = 4, Border = 2, Title = 8 };
    // Comes to 3, 4, 10, 0, 0. The flags claim only the second and third words, so the zeros ask
    // for nothing.
    const uint32_t hints[5]{Functions | Decorations, Move, Border | Title, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        atom->atom, atom->atom, 32, 5, hints);
    // xcb hands the reply over to its caller, allocated with malloc.
    std::free(atom);
}

void belongTo(QWidget *window, QWidget *owner)
{
    // The native windows, made where not yet.
    window->winId();
    owner->winId();
    window->windowHandle()->setTransientParent(owner->windowHandle());
    if (xcb_connection_t *connection = x11Connection()) {
        // The property is read as one 32-bit item from this address, while winId() returns a
        // pointer-sized integer.
        const auto ownerId = xcb_window_t(owner->winId());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                            XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
    }
}

} // namespace appearance
