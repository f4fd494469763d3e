# Helpers for the end-to-end runs of the game's shell (sourced, not a test of
# its own). The calling script gets the built executable as its first
# argument; every run happens in a throw-away project layout of its own:
#
#   <layout>/CMakeLists.txt     marker that ends the asset lookup's walk
#   <layout>/forest             a copy of the executable (a link would make the
#                               game look for its assets next to the original)
#   <layout>/assets/...         the project's assets, linked entry by entry,
#                               except settings/ and fonts/, which each case
#                               fills itself
#
# Standard input of every run is closed (/dev/null or really closed), so a
# program that waits for a key after an error cannot hang the suite.

set -uo pipefail

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

FOREST_EXE=$(readlink -f "$1")
SRC_DIR=${FOREST_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
RUN_TIMEOUT=120
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILURES=0

fail() {
    echo "FAIL: $*"
    FAILURES=$((FAILURES + 1))
}

# expect_eq WHAT ACTUAL EXPECTED
expect_eq() {
    if [ "$2" != "$3" ]; then
        fail "$1: expected [$3], got [$2]"
    fi
}

# expect_count WHAT FILE FIXED-LINE COUNT: the exact line appears COUNT times.
expect_count() {
    local n
    n=$(grep -cxF -- "$3" "$2")
    expect_eq "$1" "$n" "$4"
}

finish() {
    if [ "$FAILURES" -ne 0 ]; then
        echo "$FAILURES check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

# make_layout DIR [FONT]: a fresh layout; FONT "nofont" leaves the font out.
make_layout() {
    local root=$1 entry name
    mkdir -p "$root/assets/settings"
    : > "$root/CMakeLists.txt"
    for entry in "$SRC_DIR"/assets/*; do
        [ -e "$entry" ] || continue
        name=$(basename "$entry")
        case "$name" in
            settings | fonts) ;;
            *) ln -s "$entry" "$root/assets/$name" ;;
        esac
    done
    if [ "${2:-}" != "nofont" ]; then
        mkdir -p "$root/assets/fonts"
        if [ -f "$SRC_DIR/assets/fonts/font2.ttf" ]; then
            ln -s "$SRC_DIR/assets/fonts/font2.ttf" "$root/assets/fonts/font2.ttf"
        else
            echo "stand-in font" > "$root/assets/fonts/font2.ttf"
        fi
    fi
    cp "$FOREST_EXE" "$root/forest"
}

# write_settings LAYOUT FILE CONTENT: FILE is relative to assets/settings;
# "\n" in CONTENT is a line break.
write_settings() {
    printf '%b\n' "$3" > "$1/assets/settings/$2"
}

# Settings that open a plain 640 by 480 window, so that sizes prove the file
# was read.
write_standard_settings() {
    write_settings "$1" window.ini "[window]
width = 640
height = 480
refresh_rate = 60
fullscreen = false
title = VYK 2024"
    write_settings "$1" camera_front.ini "[camera]"
    write_settings "$1" renderer_standard.ini "[renderer]
wireframe = false
backface_culling = false
normals = false
texcoords = false
depthtest = true"
}

# run_forest CWD EXE ARGS...: runs with stdin from /dev/null; leaves
# $WORK/out, $WORK/err and $WORK/rc.
run_forest() {
    local cwd=$1 exe=$2
    shift 2
    (cd "$cwd" && timeout "$RUN_TIMEOUT" "$exe" "$@" < /dev/null > "$WORK/out" 2> "$WORK/err")
    echo $? > "$WORK/rc"
}

# Every frame of the game draws the bush with a line width that a core
# profile context refuses; the GL debug output reports that once per frame.
# It is the one GL message that a normal run prints.
WIDE_LINE_REFUSAL="OpenGL Error: GL_INVALID_VALUE in glLineWidth [Source=API, Type=Error, Severity=High, ID=1]"

# error_lines FILE: the error lines among the output in FILE, apart from the
# known refusal of wide lines.
error_lines() {
    grep -E '^(ERROR|GLFW error|OpenGL Error)' "$1" | grep -vxF -- "$WIDE_LINE_REFUSAL"
}

# The menu's hint text (0.8 grey); its glyphs' inner pixels have exactly this
# colour, which nothing else in the opening view has.
MENU_TEXT_PIXEL="204 204 204"
MENU_TEXT_MIN_PIXELS=500

# check_screenshot FILE WIDTH HEIGHT [menu]: a well-formed ASCII picture of
# that size (rows top first, each pixel "%3d %3d %3d "). With "menu", the
# picture must also show the menu's text: the frame just drawn, read after the
# buffer swap, not a cleared or stale one.
check_screenshot() {
    local file=$1 w=$2 h=$3 menu=${4:-} verdict
    if [ ! -f "$file" ]; then
        fail "screenshot $file was not written"
        return
    fi
    verdict=$(awk -v w="$w" -v h="$h" -v menu="$menu" -v text="$MENU_TEXT_PIXEL" \
        -v minText="$MENU_TEXT_MIN_PIXELS" '
        BEGIN { split(text, t, " ") }
        NR == 1 && $0 != "P3" { print "bad magic"; exit }
        NR == 2 && $0 != w " " h { print "bad size line: " $0; exit }
        NR == 3 && $0 != "255" { print "bad maximum"; exit }
        NR > 3 {
            rows++
            if (NF != 3 * w) { print "row " rows " has " NF " values"; exit }
            if (substr($0, length($0)) != " ") { print "row " rows " lacks its trailing blank"; exit }
            for (i = 1; i <= NF; i++) {
                if ($i !~ /^[0-9]+$/ || $i > 255) { print "bad value " $i " in row " rows; exit }
            }
            for (i = 1; i <= NF; i += 3) {
                if ($i == t[1] && $(i + 1) == t[2] && $(i + 2) == t[3]) textPixels++
            }
        }
        END {
            if (rows != h) print "rows: " rows + 0
            else if (menu != "" && textPixels < minText) print "menu text pixels: " textPixels + 0
        }' "$file")
    expect_eq "screenshot $file" "$verdict" ""
}

# wait_for_exit PID SECONDS: true when the process has ended in time.
wait_for_exit() {
    local deadline=$((SECONDS + $2))
    while kill -0 "$1" 2> /dev/null; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.1
    done
    return 0
}

# --- real windows ---------------------------------------------------------

# window_of PID: the id of the game's window (any title the game gives it
# keeps "VYK 2024"), waiting for it to be mapped.
window_of() {
    timeout 30 xdotool search --sync --all --onlyvisible --pid "$1" --name "VYK 2024" | head -n 1
}

# geometry WID: "x y width height" of the window on the screen.
geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

screen_size() {
    xwininfo -root | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w, h }'
}

# wait_geometry WID "x y w h" SECONDS: true once the window has that geometry.
wait_geometry() {
    local deadline=$((SECONDS + $3))
    while [ $SECONDS -lt $deadline ]; do
        [ "$(geometry "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# --- a game played in a real window ---------------------------------------
# The caller starts the game in the background ($GAME_PID) and then calls
# await_game_window, which sets $GAME_WINDOW.

MENU_TITLE="PRESS ENTER TO START   |   VYK 2024"
LOST_TITLE="PRESS ENTER TO RESTART  |   VYK 2024"
PLAYING_TITLE_SED='^TIME: ([0-9]+)   \|   VYK 2024$'

# Frames of the software renderer take a second or more; every wait for
# something the game shows gets this long.
SHOW_TIMEOUT=90

# await_game_window: the game's window in $GAME_WINDOW; without one the run
# ends here.
await_game_window() {
    GAME_WINDOW=$(window_of "$GAME_PID")
    if [ -z "$GAME_WINDOW" ]; then
        fail "no window appeared"
        kill "$GAME_PID" 2> /dev/null
        finish
    fi
}

title() {
    xdotool getwindowname "$GAME_WINDOW"
}

alive() {
    kill -0 "$GAME_PID" 2> /dev/null
}

# wait_title TEXT: true once the window has exactly this title; false at
# once when the game has ended.
wait_title() {
    local deadline=$((SECONDS + SHOW_TIMEOUT))
    while [ "$(title)" != "$1" ]; do
        [ $SECONDS -ge $deadline ] && return 1
        alive || return 1
        sleep 0.2
    done
}

# The whole seconds left in the title while a level is played, else nothing.
countdown() {
    title | sed -nE "s/$PLAYING_TITLE_SED/\1/p"
}

# wait_countdown_below N: true once the title counts down below N; each
# change of the title is a played frame drawn.
wait_countdown_below() {
    local deadline=$((SECONDS + SHOW_TIMEOUT)) left
    while :; do
        left=$(countdown)
        [ -n "$left" ] && [ "$left" -lt "$1" ] && return 0
        [ $SECONDS -ge $deadline ] && return 1
        alive || return 1
        sleep 0.2
    done
}

# played_frames N: true once the title has counted down N times more. The
# first change may come from a frame that polled its keys before the caller
# pressed one; from the second on, each is a frame that saw the keys as they
# are now.
played_frames() {
    local i left
    for ((i = 0; i < $1; i++)); do
        left=$(countdown)
        wait_countdown_below "${left:-0}" || return 1
    done
}

# Every state draws the bush, and the refusal of its wide lines reaches
# standard output once per frame, from within the draw: the count of those
# lines is the count of frames drawn so far. (The title changes only while a
# level is played, and the picture of the menu may not change at all.)
frames_drawn() {
    grep -cxF -- "$WIDE_LINE_REFUSAL" "$WORK/out"
}

# wait_input_drawn: true once a frame that polled the caller's last key or
# wheel event is on the screen. A frame of the software renderer takes from a
# fraction of a second to several seconds, so no fixed pause is long enough.
# Each frame polls, then draws (printing its line), then swaps: the next line
# may still come from a frame that polled before the event, the one after it
# comes from a frame that polled after it, and the third is printed only
# after that frame was swapped onto the screen. Fails the run's check (and
# returns false) when the game ends or shows no such frame in SHOW_TIMEOUT.
wait_input_drawn() {
    local target=$(($(frames_drawn) + 3)) deadline=$((SECONDS + SHOW_TIMEOUT))
    while [ "$(frames_drawn)" -lt "$target" ]; do
        if ! alive; then
            fail "the game ended before it showed the last input"
            return 1
        fi
        if [ $SECONDS -ge $deadline ]; then
            fail "no frame showed the last input within $SHOW_TIMEOUT seconds"
            return 1
        fi
        sleep 0.2
    done
}

# press KEY: down and up, as a player taps it; the game acts on the release.
press() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
}

# end_with_escape: Escape (if the game still runs) must end the run with exit
# code 0, no error lines on stdout and nothing on stderr.
end_with_escape() {
    if alive; then
        press Escape
        if ! wait_for_exit "$GAME_PID" "$RUN_TIMEOUT"; then
            fail "Escape did not end the game"
            kill "$GAME_PID"
        fi
    fi
    wait "$GAME_PID"
    expect_eq "exit code after Escape" "$?" 0
    expect_eq "error lines on stdout" "$(error_lines "$WORK/out")" ""
    expect_eq "standard error" "$(cat "$WORK/err")" ""
}

# Pixel classes and comparisons of xwd screenshots (32 bits a pixel, as the
# virtual X server gives them).
cat > "$WORK/shot.py" << 'PY'
import struct
import sys

def read(path):
    data = open(path, 'rb').read()
    f = struct.unpack('>25I', data[:100])
    header_size, width, height, byte_order = f[0], f[4], f[5], f[7]
    bits, bpl, masks, ncolors = f[11], f[12], f[14:17], f[19]
    if bits != 32:
        sys.exit('unexpected %d bits a pixel' % bits)
    pix = data[header_size + 12 * ncolors:]
    shifts = [(m, (m & -m).bit_length() - 1) for m in masks]
    order = 'little' if byte_order == 0 else 'big'
    def rgb(x, y):
        v = int.from_bytes(pix[y * bpl + 4 * x:y * bpl + 4 * x + 4], order)
        return tuple((v & m) >> s for m, s in shifts)
    return width, height, rgb

# The overlay's result colours, (0.2, 1, 0.2) and (1, 0.2, 0.2): pure glyph
# pixels only, far from the scene's lit greens and the hood's dark red.
CLASSES = {
    'green': lambda r, g, b: g >= 230 and r <= 90 and b <= 90,
    'red': lambda r, g, b: r >= 230 and g <= 90 and b <= 90,
}

def box(args):
    return range(int(args[1]), int(args[3])), range(int(args[0]), int(args[2]))

cmd = sys.argv[1]
if cmd == 'count':
    _, _, rgb = read(sys.argv[2])
    test = CLASSES[sys.argv[3]]
    rows, cols = box(sys.argv[4:8])
    print(sum(1 for y in rows for x in cols if test(*rgb(x, y))))
elif cmd == 'differ':
    # Per cent of the box's pixels that changed by more than a little.
    _, _, a = read(sys.argv[2])
    _, _, b = read(sys.argv[3])
    rows, cols = box(sys.argv[4:8])
    changed = sum(1 for y in rows for x in cols
                  if max(abs(p - q) for p, q in zip(a(x, y), b(x, y))) > 24)
    print(100 * changed // (len(rows) * len(cols)))
PY

# shot NAME: a screenshot of the game's window in $WORK/NAME.xwd.
shot() {
    xwd -silent -id "$GAME_WINDOW" > "$WORK/$1.xwd"
}

# count_in NAME CLASS "x0 y0 x1 y1": pixels of the class (green or red) in
# that box (top row first) of screenshot NAME.
count_in() {
    # shellcheck disable=SC2086  # the box is four words
    python3 "$WORK/shot.py" count "$WORK/$1.xwd" "$2" $3
}

# view_change A B "x0 y0 x1 y1": per cent of the box's pixels that differ
# between screenshots A and B.
view_change() {
    # shellcheck disable=SC2086  # the box is four words
    python3 "$WORK/shot.py" differ "$WORK/$1.xwd" "$WORK/$2.xwd" $3
}
