// SPDX-License-Identifier: GPL-3.0-or-later
#include "game.h"

// The exit status is whatever runGame() returns.
int main(int argc, char *argv[])
{
    return startup::runGame(argc, argv);
}
