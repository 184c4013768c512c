// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "appearance.h"

#include <QPaintEvent>
#include <QPainter>

// A control the style draws, framed in the highlight colour while it has the keyboard's focus,
// as the meter and the pictures are: the style's own mark is a faint line that is easily missed.
template <typename Control> class FocusMarked : public Control
{
public:
    using Control::Control;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        Control::paintEvent(event);
        if (!this->hasFocus())
            return;
        QPainter painter(this);
        appearance::drawFocusMark(painter, *this, this->rect());
    }
};
