// SPDX-License-Identifier: GPL-3.0-or-later
#include "impact.h"

#include <algorithm>
#include <cmath>

namespace impact {
namespace {

constexpr int kShortestMs = 120;
// The jolt's reach in pixels, lightest to heaviest: a twitch, then a blow that rocks the frame.
constexpr qreal kLeastReach = 2;
constexpr qreal kMostReach = 12;
// One swing there and back: fast enough to read as a blow, not as a wobble.
constexpr qreal kSwingMs = 50;
constexpr qreal kLeastFlash = 0.25;
constexpr qreal kMostFlash = 0.7;
// The flash is gone well before the shake has settled.
constexpr qreal kFlashShare = 0.6;

// 0 for the lightest strength, 1 for the heaviest.
qreal weight(int strength, int strongest)
{
    if (strongest <= 1)
        return 1;
    return qreal(std::clamp(strength, 1, strongest) - 1) / qreal(strongest - 1);
}

} // namespace

int durationMs(int strength, int strongest)
{
    if (strength < 1)
        return 0;
    return kShortestMs + int(std::lround((kLongestMs - kShortestMs) * weight(strength, strongest)));
}

Frame at(int strength, int strongest, qint64 elapsedMs, bool stillPicture)
{
    const int duration = durationMs(strength, strongest);
    if (elapsedMs < 0 || elapsedMs >= duration)
        return {};
    const qreal w = weight(strength, strongest);
    const qreal t = qreal(elapsedMs);
    const qreal left = 1 - t / duration;
    Frame frame;
    const qreal flashLeft = std::max<qreal>(0, 1 - t / (kFlashShare * duration));
    frame.flash = (kLeastFlash + (kMostFlash - kLeastFlash) * w) * flashLeft * flashLeft;
    if (!stillPicture) {
        // Thrown sideways at once by the blow, then swinging back ever less; a little up and down
        // beside it, out of step, so that it never moves along one line.
        const qreal reach = (kLeastReach + (kMostReach - kLeastReach) * w) * left * left;
        const qreal phase = 2 * M_PI * t / kSwingMs;
        frame.offset = QPoint(int(std::lround(reach * std::cos(phase))),
                              int(std::lround(0.5 * reach * std::sin(1.5 * phase))));
    }
    return frame;
}

} // namespace impact
