// SPDX-License-Identifier: GPL-3.0-or-later
#include "game.h"
#include "new_target.h"

// Decides before any QApplication exists, because startNewTarget may replace this process through
// execv.
int main(int argc, char *argv[])
{
    if (startup::asksForNewTarget(argc, argv))
        return startup::startNewTarget(argc, argv);
    return startup::runGame(argc, argv);
}
