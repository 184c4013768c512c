// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "twips.h"

#include <QString>

class QLabel;
class QWidget;

// Names a control and puts it in its place.
template <typename Control>
Control *place(Control *control, const char *name, const twips::Box &box)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(box.pixels());
    return control;
}

// A label as the game's windows have always drawn them: text from the top-left corner, wrapped at the label's width.
QLabel *newLabel(const twips::Caption &caption, QWidget *parent);
