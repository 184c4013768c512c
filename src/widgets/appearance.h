// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <qnamespace.h>

class QPainter;
class QRect;
class QWidget;

namespace appearance {

inline constexpr char kGameTitle[] = "Pugnaro 2";

// The windows' places and sizes were set for a narrow 8 pt face; this metric-compatible sans
// keeps every caption inside its control.
inline constexpr char kUiFontFamily[] = "Liberation Sans";
inline constexpr double kUiFontPoints = 8;
// The face the game's large captions have always asked for; where it is missing, the face above
// stands in.
inline constexpr char kDesignFontFamily[] = "MS Sans Serif";

inline const QColor kGameBackground{180, 180, 180};

// The windows' frame: a title bar alone, with no system menu and no minimise, maximise or close
// button, as befits a window of fixed size. Qt leaves such a frame to an X11 window manager,
// which may add a maximise button that does nothing: stateFrame() spells it out.
inline constexpr Qt::WindowFlags kWindowFrame =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

QFont uiFont();
QFont designFont(double points);

// Frames rect in the highlight colour while widget has the focus, once the player has moved the
// focus with the keyboard, as the style marks its own controls: for the game's own controls,
// which the style draws no mark on.
void drawFocusMark(QPainter &painter, const QWidget &widget, const QRect &rect);

// Places a top-level window in the middle of its screen.
void centre(QWidget *window);

// Makes window, a window of its own with its own title, belong to owner, so that desktops place it
// over owner and keep it above. Qt says so on Wayland for any window with a parent, but on X11
// (WM_TRANSIENT_FOR) only for dialogs and the like, whose window type differs too, and each show
// clears it there for any other window: so this comes after each show.
void belongTo(QWidget *window, QWidget *owner);

// Tells an X11 window manager the frame kWindowFrame means (Motif hints): a border and a title
// bar, and moving as the one thing the frame does. Before the window is mapped, from its show
// event; nothing elsewhere than on an X server.
void stateFrame(QWidget *window);

} // namespace appearance
