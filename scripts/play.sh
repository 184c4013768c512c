#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game if needed and starts it in build/, where it finds its pictures and sounds.
set -euo pipefail
"$(dirname "$0")/setup.sh"
cd "$(dirname "$0")/../build"
exec ./bin/pugnaro
