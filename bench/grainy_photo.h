// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRandomGenerator>

// Smooth shading with a little grain, as a photo has: a plain gradient decodes unusually fast.
// The same seed each time, so that every run times the same picture.
inline QImage grainy(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QRandomGenerator random(1);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.bounded(16));
            line[x] = qRgb((x * 200 / width + grain) & 0xFF, (y * 200 / height + grain) & 0xFF,
                           (128 + grain) & 0xFF);
        }
    }
    return picture;
}
