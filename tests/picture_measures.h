// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRgb>

#include <vector>

// How the tests and the benchmark read what damage did to a picture.
namespace measures {

// The picture's luminance at a pixel, 0 to 1, as the eye weighs the three colours.
qreal luminance(QRgb colour);
// How far two pixels lie apart: their red, green and blue differences added.
int difference(QRgb a, QRgb b);
// Each pixel's luminance less the mean of the 5 x 5 round it: the picture's fine grain.
std::vector<qreal> grainOf(const QImage &picture);
// Pearson's correlation of two series of one length; 0 where either is flat.
qreal correlation(const std::vector<qreal> &a, const std::vector<qreal> &b);

} // namespace measures
