// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance.h"
#include "main_window.h"
#include "sound_effect.h"
#include "application.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>

// The floor for the game's own window: the same window, built by the same code in the same faces
// with the same built-in pictures, but silent and still. Its clock moves only when a click asks,
// so it paints only what a click asks for, and nothing is warmed up ahead of the first clicks.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    startup::configureApplication();
    SteppedClock clock;
    GameWindow window(targets::Target::inFolder(QDir::currentPath()), silentSound, clock);
    // Without its counter the power button would show no number and ignore presses: one step of
    // the clock as the distance is stopped gives it one, which it keeps from bout to bout.
    QObject::connect(
        window.findChild<QPushButton *>(QString::fromLatin1(gameNames::kDistanceButton)),
        &QPushButton::clicked, &window,
        [&clock] { clock.advance(std::chrono::milliseconds(bout::kPowerIntervalMs)); });
    window.adjustSize();
    appearance::centre(&window);
    window.show();
    return QApplication::exec();
}
