#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Removes the installed pugnaro and pugnaro-target packages, whichever are installed, and
# everything they put on the system, through sudo unless root. A purge, not a remove, so that
# dpkg keeps no record of them behind.
set -euo pipefail
# Those dpkg knows, installed or with their configuration left.
mapfile -t packages < <(dpkg-query -W -f='${Package} ${Status}\n' pugnaro pugnaro-target \
    2>/dev/null | awk '$NF != "not-installed" { print $1 }')
if ((${#packages[@]} == 0)); then
    echo "Neither pugnaro nor pugnaro-target is installed."
    exit 0
fi
sudo=()
((EUID == 0)) || sudo=(sudo)
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 purge -y "${packages[@]}"
echo "Removed ${packages[*]}. Kept: the Debian packages the build installed, the build" \
    "folder build/, and your targets in ${XDG_DATA_HOME:-~/.local/share}/pugnaro/targets/."
