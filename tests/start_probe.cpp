// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the game as the program does, from wherever it was copied to, and tells a test how the
// start went: "folder PATH" once the window shows, or "box TEXT" for a message box in its place,
// which it then closes, so that it never waits on a person.
#include "main_window.h"
#include "game.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            std::printf("box %s\n", qUtf8Printable(box->text()));
            box->close();
            return;
        }
        for (const QWidget *window : QApplication::topLevelWidgets()) {
            const auto *game = qobject_cast<const GameWindow *>(window);
            if (game && game->isVisible()) {
                std::printf("folder %s\n", qUtf8Printable(game->target().folder));
                QCoreApplication::exit(0);
            }
        }
    });
    watch.start(10);
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
    const int status = startup::playGame();
    std::fflush(stdout);
    return status;
}
