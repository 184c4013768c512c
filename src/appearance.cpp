// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance.h"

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

// The families are tried in order: where the design face is not installed, Qt falls back to the
// interface face.
QFont designFont(double points)
{
    QFont font;
    font.setFamilies({QString::fromLatin1(kDesignFontFamily), QString::fromLatin1(kUiFontFamily)});
    font.setPointSizeF(points);
    return font;
}

void centre(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    // Centres the frame, title bar included, within the screen area that panels leave free.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace appearance
