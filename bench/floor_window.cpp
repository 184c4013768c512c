// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance.h"
#include "main_window.h"
#include "picture_box.h"
#include "sound_effect.h"
#include "application.h"
#include "first_frame.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

// The floor for the game's own window: the same window, built by the same code in the same faces
// with the same built-in pictures, but silent and still. None of its timers ever runs, so it
// paints only what a click asks for, and nothing is warmed up ahead of the first clicks.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    startup::configureApplication();
    GameWindow window(silentSound);

    const auto stopTimers = [&window] {
        for (QTimer *timer : window.findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
            timer->stop();
    };
    stopTimers();
    // These clicks start the game's timers again; connected after the window's own handlers, the
    // stops run before the event loop could fire them.
    QObject::connect(
        window.findChild<QPushButton *>(QString::fromLatin1(gameNames::kDistanceButton)),
        &QPushButton::clicked, &window, stopTimers);
    QObject::connect(
        window.findChild<PictureBox *>(QString::fromLatin1(gameNames::kHealingPicture)),
        &PictureBox::clicked, &window, stopTimers);
    window.adjustSize();
    appearance::centre(&window);
    // Without its counter the power button would show no number and ignore presses; one tick
    // gives it a number, which it keeps from bout to bout. After the first frame, which then
    // shows what the game's first frame shows.
    startup::afterFirstFrame(&window, [&window] { window.onPowerTick(); });
    window.show();
    return QApplication::exec();
}
