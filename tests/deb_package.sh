#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the build as a Debian package and checks it with lintian; then installs it with apt-get,
# starts the installed game the way a desktop starts its menu entry (the entry's Exec= in its
# Path=) on a headless X server, plays a bout with the mouse, and removes the package again,
# checking that nothing is left. The install needs root, and no pugnaro package installed
# already; without them that part is skipped (77), saying why.
set -euo pipefail
build=$(realpath "$1")
source "$(dirname "$0")/../scripts/headless_x.sh"
package=pugnaro
# Another package manager at work holds the lock for a while: wait for it rather than fail.
apt_get=(apt-get -o DPkg::Lock::Timeout=600 -y -q)

work=$(mktemp -d)
chmod 755 "$work" # apt's own user reads the package from here
installed=false
xvfb=
game=
cleanup() {
    [[ -z $game ]] || kill "$game" 2>/dev/null || true
    [[ -z $xvfb ]] || kill "$xvfb" 2>/dev/null || true
    if $installed; then
        DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" purge "$package" >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    [[ ! -f $work/game.log ]] || sed 's/^/game: /' "$work/game.log"
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" ||
    { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/${package}_*.deb)
deb=${debs[0]}
depends=$(dpkg-deb -f "$deb" Depends)
echo "$(basename "$deb"): Depends: $depends"
# dpkg-shlibdeps found the libraries the game and its sound module link.
for library in libqt6widgets6 libpulse0 libc6; do
    grep -q "\b$library\b" <<<"$depends" || fail "$library missing from Depends"
done
# pugnaro-target, where built, needs dlib and the landmark model of libdlib-data.
if [[ -x $build/bin/pugnaro-target ]]; then
    for needed in libdlib19.1 libdlib-data; do
        grep -q "\b$needed" <<<"$depends" || fail "$needed missing from Depends"
    done
fi
# On a Wayland desktop Qt's Wayland plugin makes the game a native window there.
grep -q '\bqt6-wayland\b' <<<"$(dpkg-deb -f "$deb" Recommends)" ||
    fail "qt6-wayland missing from Recommends"
# Its errors and warnings fail the test; its notes (I:) are printed for the reader.
lintian --display-info --fail-on error,warning "$deb" ||
    fail "lintian has errors or warnings for $(basename "$deb")"
echo "lintian: no errors or warnings"

skip() {
    echo "SKIPPED the install, play and removal: $*; the package was built and checked"
    exit 77
}
((EUID == 0)) || skip "installing a package needs root"
if installed_version=$(dpkg-query -W -f='${Status} ${Version}' "$package" 2>/dev/null) &&
    [[ $installed_version == *' ok installed '* ]]; then
    skip "a $package package (${installed_version##* }) is installed already, and a test" \
        "leaves it as it is"
fi

cd "$work"
DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install --no-install-recommends "./$(basename "$deb")" \
    >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
installed=true
mapfile -t owned < <(dpkg -L "$package")

entry=$(printf '%s\n' "${owned[@]}" | grep '/share/applications/.*\.desktop$')
# Keys of the main group only: the desktop actions below it have an Exec= of their own.
key() { sed -n "/^\[Desktop Entry\]/,/^\[/s/^$1=//p" "$entry"; }
exec_line=$(key Exec)
path=$(key Path)
[[ -d $path ]] || fail "Path=$path is no folder"

# A headless X server of our own.
start_headless_x "$work"

# As the desktop starts it: in Path=, through the command line of Exec= (no field codes there).
(cd "$path" && QT_QPA_PLATFORM=xcb exec $exec_line) >"$work/game.log" 2>&1 &
game=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pugnaro 2$' | head -n 1) ||
    fail "no game window"
eval "$(xdotool getwindowgeometry --shell "$window")"

# The distance button, the power button and the healing picture all lie under this point, 79
# pixels left of the window's right edge and 50 above its bottom; each takes its turn on top.
click() {
    xdotool mousemove --window "$window" $((WIDTH - 79)) $((HEIGHT - 50)) click 1
    sleep 0.6 # the power counter ticks every 100 ms
}
shot() { import -window "$window" "$work/$1.png"; }
differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }

sleep 0.5
shot aiming
click # the distance button: the meter stops and the power counter starts
click # the power button: the punch
shot result
click # the healing picture
xdotool mousemove --window "$window" 0 0 # off the button, which shows where the mouse rests
sleep 0.2
shot healed
kill -0 "$game" 2>/dev/null || fail "the game ended during the bout"

# The punched picture replaced the intact one, and healing put it back: all that changes
# between the first and last shot is the meter's place.
punched=$(differing aiming result)
healed=$(differing aiming healed)
echo "pixels changed by the punch: $punched, left after healing: $healed"
((punched > 5000)) || fail "the punch showed no other picture"
((healed < 2000)) || fail "healing did not bring the intact picture back"
! grep -E 'Cannot load|does not exist|There is no' "$work/game.log" || fail "data missing in $path"
! grep 'sound system cannot be loaded' "$work/game.log" || fail "no sound module"

# What a window manager reads: a fixed size, and Motif decorations and functions spelt out with
# no maximise (functions 0x10, decorations 0x40), no close (functions 0x20), no system menu
# (decorations 0x10), and neither "all but" (0x1); the About window belongs to the game's.
frame_says() {
    local window=$1 name=$2 hints motif
    hints=$(xprop -id "$window" WM_NORMAL_HINTS)
    [[ $(grep -o 'minimum size: .*' <<<"$hints" | cut -d' ' -f3-) == \
        "$(grep -o 'maximum size: .*' <<<"$hints" | cut -d' ' -f3-)" ]] ||
        fail "the $name window is not of fixed size: $hints"
    read -r -a motif <<<"$(xprop -id "$window" _MOTIF_WM_HINTS | sed 's/.*= //; s/,/ /g')"
    ((motif[0] & 2 && motif[0] & 1 && !(motif[1] & 0x31) && !(motif[2] & 0x51))) ||
        fail "the $name window's Motif hints allow maximising or closing: ${motif[*]}"
}
frame_says "$window" game
xdotool mousemove --window "$window" 20 10 click 1 # the About item, first in the menu bar
about=$(timeout 10 xdotool search --sync --onlyvisible --name '^Welcome to Pugnaro 2$' | head -n 1) ||
    fail "no About window"
frame_says "$about" About
[[ $(xprop -id "$about" WM_TRANSIENT_FOR) == *"$(printf '0x%x' "$window")" ]] ||
    fail "the About window is not the game's: $(xprop -id "$about" WM_TRANSIENT_FOR)"
[[ $(xprop -id "$about" WM_CLASS) == "$(xprop -id "$window" WM_CLASS)" ]] ||
    fail "the About window's class differs from the game's"
echo "both windows of fixed size, no maximise in their hints; the About window the game's"

kill "$game"
wait "$game" 2>/dev/null || true
game=

DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" purge "$package" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get purge"; }
installed=false
! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'installed' ||
    fail "still installed"
for file in "${owned[@]}"; do
    if [[ -f $file || $file == *pugnaro* || $file == *Pugnaro* ]] && [[ -e $file ]]; then
        fail "left behind: $file"
    fi
done
echo "installed, started from its desktop entry, played a bout and removed, leaving nothing"
