# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced, not run, by the tests that play the game on a desktop of their own. It gives them:
#   skip WHY...       ends the test as skipped (77), saying why
#   need TOOL...      skips unless each tool is there; DEBIAN names the packages that have them
#   work              a private folder, removed at the end, whose game.log fail shows
#   ended PID...      the processes ended at the end, last named first: a list the test adds to
#   fail WHAT...      ends the test as failed, with the end of the game's log
skip() {
    echo "SKIPPED: $*"
    exit 77
}
need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "no $tool (Debian's ${DEBIAN:-$tool} packages)"
    done
}
work=$(mktemp -d)
chmod 700 "$work"
ended=()
end_session() {
    local i
    for ((i = ${#ended[@]} - 1; i >= 0; i--)); do
        kill "${ended[i]}" 2>/dev/null || true
        wait "${ended[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap end_session EXIT
fail() {
    echo "FAILED: $*"
    [[ ! -f $work/game.log ]] || sed 's/^/game: /' "$work/game.log" | tail -n 20
    exit 1
}
