#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything and runs every test headless.
set -euo pipefail
"$(dirname "$0")/setup.sh"
cd "$(dirname "$0")/.."
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --timeout 600
