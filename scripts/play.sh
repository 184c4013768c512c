#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game if needed and starts it in build/, where it finds its pictures and sounds.
# Only the game is built here, so that a first play waits for nothing else.
set -euo pipefail
"$(dirname "$0")/setup.sh" --game-only
cd "$(dirname "$0")/../build"
exec ./bin/pugnaro
