// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>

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

QFont uiFont();
QFont designFont(double points);

// Frames rect in the highlight colour while widget has the focus, once the player has moved the
// focus with the keyboard, as the style marks its own controls: for the game's own controls,
// which the style draws no mark on.
void drawFocusMark(QPainter &painter, const QWidget &widget, const QRect &rect);

// Places a top-level window in the middle of its screen.
void centre(QWidget *window);

} // namespace appearance
