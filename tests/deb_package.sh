#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the build as its two Debian packages, the game pugnaro and the target maker
# pugnaro-target, and checks what each holds and needs, and lintian's word on them. Then installs
# the game alone with apt-get, starts it the way a desktop starts its menu entry (the entry's
# Exec= in its Path=) on a headless X server, plays a bout with the mouse, and checks that the
# entry's action "New target from a photo…" says the maker is missing; installs the maker, whom
# the action then starts; and removes both packages again, checking that nothing is left. The
# install needs root, and neither package installed already; without them that part is skipped
# (77), saying why.
set -euo pipefail
build=$(realpath "$1")
source "$(dirname "$0")/../scripts/headless_x.sh"
package=pugnaro
maker_package=pugnaro-target
# Another package manager at work holds the lock for a while: wait for it rather than fail.
apt_get=(apt-get -o DPkg::Lock::Timeout=600 -y -q)

work=$(mktemp -d)
chmod 755 "$work" # apt's own user reads the package from here
installed=false
xvfb=
game=
# Those of the two packages that dpkg knows, installed or with their configuration left.
known_packages() {
    dpkg-query -W -f='${Package} ${Status}\n' "$package" "$maker_package" 2>/dev/null |
        awk '$NF != "not-installed" { print $1 }'
}
purge() {
    local known
    mapfile -t known < <(known_packages)
    ((${#known[@]} == 0)) || DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" purge "${known[@]}"
}
cleanup() {
    [[ -z $game ]] || kill "$game" 2>/dev/null || true
    [[ -z $xvfb ]] || kill "$xvfb" 2>/dev/null || true
    if $installed; then
        purge >/dev/null 2>&1 || true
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
field() { dpkg-deb -f "$1" "$2"; }
depends=$(field "$deb" Depends)
recommends=$(field "$deb" Recommends)
version=$(field "$deb" Version)
echo "$(basename "$deb"): Depends: $depends"
echo "$(basename "$deb"): Recommends: $recommends"
# dpkg-shlibdeps found the libraries the game and its sound module link.
for library in libqt6widgets6 libpulse0 libc6; do
    grep -q "\b$library\b" <<<"$depends" || fail "$library missing from Depends"
done
# On a Wayland desktop Qt's Wayland plugin makes the game a native window there.
grep -q '\bqt6-wayland\b' <<<"$recommends" || fail "qt6-wayland missing from Recommends"
# The game carries nothing of the maker, nor what the maker alone needs.
! grep -E '\blibdlib|\blibopencv|qt6-image-formats-plugins' <<<"$depends" ||
    fail "the game's package depends on what the maker alone needs"
# The files a package holds, one path a line.
files_of() { dpkg-deb -c "$1" | awk '{ print $6 }' | grep -v '/$'; }
game_files=$(files_of "$deb")
! grep 'pugnaro-target' <<<"$game_files" || fail "the game's package holds the maker's files"
for file in ./usr/games/pugnaro ./usr/share/man/man6/pugnaro.6.gz \
    ./usr/share/applications/org.example.Pugnaro2.desktop; do
    grep -qx "$file" <<<"$game_files" || fail "the game's package lacks $file"
done
packed=("$deb")

# pugnaro-target, where built, comes in a package of its own, which needs the game of the same
# version, dlib and the landmark model of libdlib-data, OpenCV's image processing, and Qt's extra
# image plugins.
maker_deb=
if [[ -x $build/bin/pugnaro-target ]]; then
    grep -q "\b$maker_package\b" <<<"$recommends" || fail "$maker_package missing from Recommends"
    debs=("$work"/${maker_package}_*.deb)
    maker_deb=${debs[0]}
    [[ -f $maker_deb ]] || fail "no $maker_package package"
    maker_depends=$(field "$maker_deb" Depends)
    echo "$(basename "$maker_deb"): Depends: $maker_depends"
    [[ $(field "$maker_deb" Version) == "$version" ]] || fail "the two packages' versions differ"
    [[ $maker_depends == *"$package (= $version)"* ]] ||
        fail "$maker_package does not depend on $package $version"
    for needed in 'libdlib[0-9.]*' libdlib-data 'libopencv-imgproc[0-9.]*' qt6-image-formats-plugins; do
        grep -qE "\b$needed\b" <<<"$maker_depends" || fail "$needed missing from Depends"
    done
    maker_files=$(files_of "$maker_deb")
    expected="./usr/games/pugnaro-target
./usr/share/doc/pugnaro-target/changelog.gz
./usr/share/doc/pugnaro-target/copyright
./usr/share/man/man6/pugnaro-target.6.gz"
    [[ $(sort <<<"$maker_files") == "$expected" ]] ||
        fail "the maker's package holds other files than its own:" $maker_files
    packed+=("$maker_deb")
fi
echo "each package holds its own files, the maker's needs in the maker's alone"

for each in "${packed[@]}"; do
    # Its errors and warnings fail the test; its notes (I:) are printed for the reader.
    lintian --display-info --fail-on error,warning "$each" ||
        fail "lintian has errors or warnings for $(basename "$each")"
done
echo "lintian: no errors or warnings"

skip() {
    echo "SKIPPED the install, play and removal: $*; the packages were built and checked"
    exit 77
}
((EUID == 0)) || skip "installing a package needs root"
for each in "$package" "$maker_package"; do
    if installed_version=$(dpkg-query -W -f='${Status} ${Version}' "$each" 2>/dev/null) &&
        [[ $installed_version == *' ok installed '* ]]; then
        skip "a $each package (${installed_version##* }) is installed already, and a test" \
            "leaves it as it is"
    fi
done

# The game alone, as a player who leaves out what it recommends.
cd "$work"
DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install --no-install-recommends "./$(basename "$deb")" \
    >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
installed=true
mapfile -t owned < <(dpkg -L "$package")
! dpkg-query -W -f='${Status}' "$maker_package" 2>/dev/null | grep -q ' installed' ||
    fail "$maker_package came with the game"
[[ ! -e /usr/games/pugnaro-target ]] || fail "the maker came with the game"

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

if [[ -n $maker_deb ]]; then
    # The entry's action "New target from a photo…", run as the desktop runs it (no field codes
    # there), on no display but Qt's own: without the maker, a message box says which package
    # brings it, and the terminal gets the same words once the box is up.
    action=$(sed -n '/^\[Desktop Action new-target\]/,/^\[/s/^Exec=//p' "$entry")
    [[ -n $action ]] || fail "the desktop entry has no action new-target"
    missing='needs the package pugnaro-target, which is not installed.'
    (cd "$path" && QT_QPA_PLATFORM=offscreen exec $action) >"$work/game.log" 2>&1 &
    game=$!
    for _ in $(seq 100); do
        ! grep -q "$missing" "$work/game.log" || break
        sleep 0.1
    done
    grep "$missing" "$work/game.log" || fail "the action did not say the maker is missing"
    kill -0 "$game" 2>/dev/null || fail "the action's message box did not wait for the player"
    kill "$game"
    wait "$game" 2>/dev/null || true
    game=

    DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install "./$(basename "$maker_deb")" \
        >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install $maker_package"; }
    mapfile -t -O "${#owned[@]}" owned < <(dpkg -L "$maker_package")
    # The maker runs, its libraries found: it lists a player's targets, none here.
    XDG_DATA_HOME=$work/data QT_QPA_PLATFORM=offscreen /usr/games/pugnaro-target --list \
        >"$work/maker.log" 2>&1 || { cat "$work/maker.log"; fail "pugnaro-target --list"; }
    # Now the action gives the game's place to the maker, whose dialogs then wait for the player.
    (cd "$path" && XDG_DATA_HOME=$work/data QT_QPA_PLATFORM=offscreen exec $action) \
        >"$work/game.log" 2>&1 &
    game=$!
    for _ in $(seq 100); do
        [[ $(readlink "/proc/$game/exe") != /usr/games/pugnaro-target ]] || break
        sleep 0.1
    done
    [[ $(readlink "/proc/$game/exe") == /usr/games/pugnaro-target ]] ||
        fail "the action did not start the maker"
    ! grep -q "$missing" "$work/game.log" || fail "the action said the installed maker is missing"
    kill "$game"
    wait "$game" 2>/dev/null || true
    game=
    echo "the desktop action said the maker was missing, then started it once installed"
fi

purge >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get purge"; }
installed=false
[[ -z $(known_packages) ]] || fail "still installed: $(known_packages)"
for file in "${owned[@]}"; do
    if [[ -f $file || $file == *pugnaro* || $file == *Pugnaro* ]] && [[ -e $file ]]; then
        fail "left behind: $file"
    fi
done
echo "installed, started from its desktop entry, played a bout and removed, leaving nothing"
