# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced, not run: start_headless_x WORK starts an X server of its own on a display number it
# picks itself, so that it meets no other, and exports DISPLAY; its process id is left in xvfb
# for the caller's clean-up to end.
start_headless_x() {
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$1/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 50); do
        [[ -s $1/display ]] && break
        sleep 0.1
    done
    export DISPLAY=:$(<"$1/display")
}
