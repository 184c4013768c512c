// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace appearance {

// As the game ends, with its windows gone: a picture it copied is handed to the desktop's
// clipboard manager, so that it can still be pasted once the game is gone. Qt does the same as
// it shuts down, but waits up to five seconds for a manager that does not answer; here the
// manager gets `wait`, after which the game lets go of the clipboard, and Qt waits for nothing.
// On X11 only; elsewhere, and without a manager, it returns at once.
void handOverClipboard(std::chrono::milliseconds wait);

} // namespace appearance
