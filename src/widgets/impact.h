// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QtGlobal>

// How a punch jolts the target picture and flashes its frame as time goes on: a tap at the
// lightest strength, a knockout at the heaviest. It is over within kLongestMs, and then the
// picture lies exactly where it was.
namespace impact {

// The longest an impact lasts, at the heaviest strength: the result must not wait on it.
inline constexpr int kLongestMs = 300;

struct Frame
{
    QPoint offset;   // where the picture is drawn, from its place
    qreal flash = 0; // how much of the flash's white lies over the picture, 0 to 1

    bool operator==(const Frame &other) const
    {
        return offset == other.offset && flash == other.flash;
    }
};

// How long an impact of strength 1 (lightest) to strongest lasts; 0 for a strength below 1.
int durationMs(int strength, int strongest);

// The impact elapsedMs after it began. Where the desktop asks for less motion the picture stays
// still and only the flash is left.
Frame at(int strength, int strongest, qint64 elapsedMs, bool stillPicture);

} // namespace impact
