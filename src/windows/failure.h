// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

// What happens when the game meets data it cannot go on without.
using FailureHandler = std::function<void(const QString &message)>;

// Says why on stderr and in a message box, then ends the program with status 1.
[[noreturn]] void endWithError(const QString &message);

// Says why in a message box, and the game goes on.
void warnOnly(const QString &message);
