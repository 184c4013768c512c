// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cartoon.h"

#include <QImage>

#include <memory>

// The damage of each band laid into the photo's own skin and light, with OpenCV, here alone: a
// bruise darkens the person's own skin in linear light, so that pores, stubble and noise show
// through, as soft as the photo is sharp and shaded as the face is; blood and the cartoon's extras
// take the photo's light, blur and grain, and cast a soft shadow.
namespace maker {

class Injuries
{
public:
    // What the damage takes from the photo (its sharpness, grain and light, whether it has
    // colour), measured once for all the bands of a frame.
    Injuries(const QImage &frame, const cartoon::FaceGeometry &face, int markMargin);
    ~Injuries();
    Injuries(const Injuries &) = delete;
    Injuries &operator=(const Injuries &) = delete;

    // The frame with the damage of a band, 1 to the last; null when memory runs out.
    QImage band(int band) const;

    // The photo's blur, as the spread of a Gaussian in the frame's pixels, however many there
    // are to each of its own: what every mark is blurred to.
    double blur() const;
    bool colourless() const;

private:
    struct Measured;
    std::unique_ptr<Measured> m;
};

} // namespace maker
