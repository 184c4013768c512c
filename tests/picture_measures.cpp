// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_measures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace measures {

qreal luminance(QRgb colour)
{
    // The weights add up to 1, so white gives 1 and pure green 0.587. Alpha is ignored.
    return (0.299 * qRed(colour) + 0.587 * qGreen(colour) + 0.114 * qBlue(colour)) / 255;
}

// Runs from 0 for equal colours to 765 between black and white; alpha does not count.
int difference(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

std::vector<qreal> grainOf(const QImage &picture)
{
    const int w = picture.width();
    const int h = picture.height();
    std::vector<qreal> lum(std::size_t(w * h)), grain(lum.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            lum[std::size_t(y * w + x)] = luminance(picture.pixel(x, y));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            qreal sum = 0;
            int n = 0;
            // The square is clipped at the picture's edges and n counts the pixels really added:
            // 25 inside, but 9 in a corner. Dividing by n keeps a flat picture's grain at about 0
            // right up to its border.
            for (int j = std::max(0, y - 2); j <= std::min(h - 1, y + 2); ++j)
                for (int i = std::max(0, x - 2); i <= std::min(w - 1, x + 2); ++i, ++n)
                    sum += lum[std::size_t(j * w + i)];
            grain[std::size_t(y * w + x)] = lum[std::size_t(y * w + x)] - sum / n;
        }
    return grain;
}

// The means come first, as the second pass needs them whole. b is indexed by a's length, so it
// must be at least as long.
qreal correlation(const std::vector<qreal> &a, const std::vector<qreal> &b)
{
    const qreal n = qreal(std::max<std::size_t>(1, a.size()));
    qreal ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ma += a[i] / n;
        mb += b[i] / n;
    }
    qreal ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    // The floor keeps the divisor above zero for empty or flat series.
    return ab / std::max(std::sqrt(aa * bb), 1e-12);
}

} // namespace measures
