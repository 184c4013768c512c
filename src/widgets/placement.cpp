// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement.h"

#include <QLabel>

// Turns a caption into a label: its text is decoded as UTF-8, then place() names and positions it.
QLabel *newLabel(const twips::Caption &caption, QWidget *parent)
{
    auto *label =
        place(new QLabel(QString::fromUtf8(caption.text), parent), caption.name, caption.box);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}
