// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;

namespace startup {

// Runs work from the event loop once the window's first frame has been painted, so that it never
// holds that frame back.
void afterFirstFrame(QWidget *window, std::function<void()> work);

} // namespace startup
