// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

#include <memory>

namespace startup {

// Makes the application, saying in one plain line, instead of Qt's abort with a trace, that no
// display can be reached when that is why it cannot.
std::unique_ptr<QApplication> newApplication(int &argc, char *argv[]);

// Settings every window of the game relies on; call once the application exists.
void configureApplication();

} // namespace startup
