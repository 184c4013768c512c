// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLine>
#include <QRect>

// The windows are laid out in twips, the unit their design was drawn in: 15 to a pixel.
namespace twips {

inline constexpr int kPerPixel = 15;

constexpr int toPixels(int twips)
{
    return twips / kPerPixel;
}

struct Box
{
    int left;
    int top;
    int width;
    int height;

    QRect pixels() const
    {
        return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
    }
};

struct Segment
{
    int x1;
    int y1;
    int x2;
    int y2;

    QLine pixels() const { return {toPixels(x1), toPixels(y1), toPixels(x2), toPixels(y2)}; }
};

// A fixed text and its place.
struct Caption
{
    const char *name;
    const char *text;
    Box box;
};

} // namespace twips
