#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the built target maker, pugnaro-target, with the arguments given: with none it asks for
# the photo and the name in dialogs. First it installs the Debian packages the tool needs, where
# missing, and builds it, and the game its targets start, where missing or out of date.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --tool >&2
# From the folder the player is in, where a photo named relative to it lies.
exec "$root/build/bin/pugnaro-target" "$@"
