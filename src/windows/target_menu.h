// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "target_choice.h"

#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QMenu;
class QRect;

// The target picture's menu: a note when targets cannot be switched now, then choices, one
// checked for the target punched, the entry that makes a new target, and the picture shown, to
// save or copy.
struct TargetMenu
{
    std::vector<targets::Choice> choices;
    bool canSwitch; // only while aiming
    bool canMake;   // one set of the maker's dialogs at a time
    std::function<void(const QString &folder)> switchTo;
    std::function<void()> make;
    std::function<void()> save; // in every phase, as copy
    std::function<void()> copy;

    void fill(QMenu *menu) const;
};

// The caption over the target picture: the game's own "PUNCH HIM!" in its place in the layout for
// a target without a name, else "PUNCH NAME!" centred over the picture, as wide as it needs and at
// most the picture's width, the name's middle elided when even that is too narrow.
void showTargetCaption(QLabel *caption, const QString &name, const QRect &picture);
