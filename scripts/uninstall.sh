#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Removes the installed pugnaro package and everything it put on the system, through sudo unless
# root. A purge, not a remove, so that dpkg keeps no record of it behind.
set -euo pipefail
sudo=()
((EUID == 0)) || sudo=(sudo)
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 purge -y pugnaro
echo "Removed the pugnaro package. Kept: the Debian packages the build installed, the build" \
    "folder build/, and your targets in ${XDG_DATA_HOME:-~/.local/share}/pugnaro/targets/."
