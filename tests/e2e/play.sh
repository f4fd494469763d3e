#!/usr/bin/env bash
# End-to-end: one game played in a real window, driven by key presses from
# xdotool and watched through the window title and screenshots of the window
# (xwd): the easy level started with 1, the figure walked with W while the
# countdown runs, the level won with P, Enter back to the menu, the hard level
# started with 3 (where Enter and 1 change nothing) and lost with L, 2 ignored
# on the lost screen, L losing from the menu, N and F1 switching the display
# on release, the wheel zooming in the menu, and Escape ending the run with
# exit code 0.
# Argument 1: the built forest executable.
source "$(dirname "$0")/shell_lib.bash"

MENU_TITLE="PRESS ENTER TO START   |   VYK 2024"
LOST_TITLE="PRESS ENTER TO RESTART  |   VYK 2024"
PLAYING_TITLE='^TIME: [0-9]+   \|   VYK 2024$'

# Frames of the software renderer take a second or more; every wait for
# something the game shows gets this long.
SHOW_TIMEOUT=90
# A key held this long is seen by at least one frame's poll.
FRAME_PAUSE=4

# The result texts are centred in the 800 by 800 window: this box (x0 y0 x1
# y1, top row first) holds "YOU WON!" and "YOU LOST!" and little else of note.
RESULT_BOX="150 330 650 470"
# The view between the overlay's top lines and its bottom hint.
VIEW_BOX="0 60 800 760"
# Per cent of the view that walking a few metres changes at least, beyond
# what the same frames change while the figure stands still.
WALK_MIN_CHANGE=10
# Per cent of the view that may differ between two pictures of the same
# menu view (the pond's ripples).
SAME_VIEW_MAX_CHANGE=3
# Glyph pixels of a result text, at least: about a fifth of what the words
# fully cover.
RESULT_MIN_PIXELS=400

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

title() {
    xdotool getwindowname "$GAME_WINDOW"
}

# wait_title TEXT: true once the window has exactly this title.
wait_title() {
    local deadline=$((SECONDS + SHOW_TIMEOUT))
    while [ "$(title)" != "$1" ]; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.2
    done
}

# The whole seconds left in the title while a level is played, else nothing.
countdown() {
    title | sed -nE "s/$PLAYING_TITLE_SED/\1/p"
}
PLAYING_TITLE_SED='^TIME: ([0-9]+)   \|   VYK 2024$'

# wait_countdown_below N: true once the title counts down below N; each
# change of the title is a played frame drawn.
wait_countdown_below() {
    local deadline=$((SECONDS + SHOW_TIMEOUT)) left
    while :; do
        left=$(countdown)
        [ -n "$left" ] && [ "$left" -lt "$1" ] && return 0
        [ $SECONDS -ge $deadline ] && return 1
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

# shot NAME: a screenshot of the game's window in $WORK/NAME.xwd.
shot() {
    xwd -silent -id "$GAME_WINDOW" > "$WORK/$1.xwd"
}

# count_in NAME CLASS BOX
count_in() {
    # shellcheck disable=SC2086  # the box is four words
    python3 "$WORK/shot.py" count "$WORK/$1.xwd" "$2" $3
}

# wait_for_text CLASS WHAT: screenshots until the result box holds the text's
# colour; leaves the last one as $WORK/result.xwd.
wait_for_text() {
    local deadline=$((SECONDS + SHOW_TIMEOUT)) n
    while :; do
        shot result
        n=$(count_in result "$1" "$RESULT_BOX")
        [ "$n" -ge "$RESULT_MIN_PIXELS" ] && return 0
        if [ $SECONDS -ge $deadline ]; then
            fail "$2 did not show: $n $1 pixels in the result box"
            return 1
        fi
        sleep 0.5
    done
}

# press KEY: down and up, as a player taps it; the game acts on the release.
press() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
}

L=$WORK/play
make_layout "$L"
write_standard_settings "$L"
write_settings "$L" window.ini "[window]\nwidth = 800\nheight = 800\ntitle = VYK 2024"

# Started directly (no timeout wrapper), so that its pid owns the window; the
# pointer rests inside the window and is not moved, so the camera's orbit
# stays where the game puts it.
xdotool mousemove 400 400
(cd "$L" && exec ./forest < /dev/null > "$WORK/out" 2> "$WORK/err") &
GAME_PID=$!
GAME_WINDOW=$(window_of "$GAME_PID")
if [ -z "$GAME_WINDOW" ]; then
    fail "no window appeared"
    kill "$GAME_PID" 2> /dev/null
    finish
fi
xdotool windowfocus --sync "$GAME_WINDOW"
wait_title "$MENU_TITLE" || fail "no menu title: [$(title)]"

echo "== 1 starts the easy level when it is let go =="
xdotool keydown 1
sleep "$FRAME_PAUSE"
expect_eq "title while 1 is held" "$(title)" "$MENU_TITLE"
xdotool keyup 1
if wait_countdown_below 401; then
    start=$(countdown)
    [ "$start" -ge 390 ] || fail "the easy level started with $start seconds"
    # One more played frame, so that the camera stands behind the figure.
    played_frames 1 || fail "the countdown stands at $start"
else
    fail "1 did not start a level: [$(title)]"
fi

echo "== W walks the figure while the countdown runs =="
shot standing
played_frames 1 || fail "the countdown stopped before W"
shot still
# Frames that see W held set the walking speed; the frames after them move
# the body by it.
xdotool keydown w
played_frames 3 || fail "the countdown stopped while walking"
xdotool keyup w
played_frames 2 || fail "the countdown stopped after walking"
shot walked
# shellcheck disable=SC2086  # the box is four words
idle=$(python3 "$WORK/shot.py" differ "$WORK/standing.xwd" "$WORK/still.xwd" $VIEW_BOX)
# shellcheck disable=SC2086
walked=$(python3 "$WORK/shot.py" differ "$WORK/still.xwd" "$WORK/walked.xwd" $VIEW_BOX)
echo "the view changed by ${idle}% standing, ${walked}% walking"
[ "$walked" -ge $((idle + WALK_MIN_CHANGE)) ] ||
    fail "the view barely changed while walking: ${walked}% (standing ${idle}%)"

echo "== P wins the level at once =="
before=$(count_in walked green "$RESULT_BOX")
[ "$before" -lt $((RESULT_MIN_PIXELS / 4)) ] || fail "the result colour is there before P: $before pixels"
xdotool keydown p
wait_for_text green "YOU WON!"
xdotool keyup p
expect_eq "title of a won level" "$(countdown | grep -c .)" 1

echo "== Enter returns to the menu =="
sleep "$FRAME_PAUSE"
press Return
wait_title "$MENU_TITLE" || fail "Enter did not return to the menu: [$(title)]"

echo "== 3 starts the hard level =="
press 3
if wait_countdown_below 201; then
    left=$(countdown)
    [ "$left" -ge 190 ] || fail "the hard level started with $left seconds"
else
    fail "3 did not start a level: [$(title)]"
fi

echo "== during a level Enter and 1 change nothing =="
# Enter acts only on a result screen, 1 only in the menu: the level runs on
# with its own countdown, not the easy level's 400 seconds.
left=$(countdown)
press Return
press 1
played_frames 2 || fail "Enter or 1 stopped the hard level: [$(title)]"
now=$(countdown)
[ -n "$now" ] && [ "$now" -le "${left:-0}" ] || fail "the countdown went from $left to [$now]"

echo "== L loses the level =="
shot hard
before=$(count_in hard red "$RESULT_BOX")
[ "$before" -lt $((RESULT_MIN_PIXELS / 4)) ] || fail "the result colour is there before L: $before pixels"
xdotool keydown l
wait_for_text red "YOU LOST!"
xdotool keyup l
wait_title "$LOST_TITLE" || fail "no lost title: [$(title)]"

echo "== on the lost screen 2 changes nothing, Enter returns to the menu =="
sleep "$FRAME_PAUSE"
press 2
sleep "$FRAME_PAUSE"
expect_eq "title after 2 on the lost screen" "$(title)" "$LOST_TITLE"
press Return
wait_title "$MENU_TITLE" || fail "Enter did not leave the lost screen: [$(title)]"

echo "== L held in the menu loses without a level =="
sleep "$FRAME_PAUSE"
xdotool keydown l
wait_title "$LOST_TITLE" || fail "L in the menu did not lose: [$(title)]"
xdotool keyup l
sleep "$FRAME_PAUSE"
press Return
wait_title "$MENU_TITLE" || fail "Enter did not return to the menu: [$(title)]"

echo "== N and F1 switch the display when let go, and back again =="
# The normals display (a uniform of the scene programs) and wireframe (GL
# state): held down they change nothing; let go, most of the view changes; a
# second press gives the first picture back.
# shellcheck disable=SC2086  # the box is four words
view_change() {
    python3 "$WORK/shot.py" differ "$WORK/$1.xwd" "$WORK/$2.xwd" $VIEW_BOX
}
for key in n F1; do
    sleep "$FRAME_PAUSE"
    shot before
    xdotool keydown "$key"
    sleep "$FRAME_PAUSE"
    shot held
    xdotool keyup "$key"
    sleep "$FRAME_PAUSE"
    shot switched
    press "$key"
    sleep "$FRAME_PAUSE"
    shot back
    held=$(view_change before held)
    switched=$(view_change held switched)
    back=$(view_change before back)
    echo "$key: the view changed by ${held}% held, ${switched}% let go, ${back}% after the second press"
    [ "$held" -le "$SAME_VIEW_MAX_CHANGE" ] || fail "$key acted while held: ${held}%"
    [ "$switched" -ge "$WALK_MIN_CHANGE" ] || fail "$key did not switch the display: ${switched}%"
    [ "$back" -le "$SAME_VIEW_MAX_CHANGE" ] || fail "a second $key did not switch back: ${back}%"
done

echo "== the wheel zooms in the menu =="
# The menu draws the forest behind its texts; ten wheel steps up narrow the
# field of view by ten degrees, which changes far more of the view than the
# same time of standing still (the pond's ripples, the glowing fruit).
sleep "$FRAME_PAUSE"
shot menu_a
sleep "$FRAME_PAUSE"
shot menu_b
xdotool click --repeat 10 --delay 50 4
sleep "$FRAME_PAUSE"
shot zoomed
# shellcheck disable=SC2086  # the box is four words
idle=$(python3 "$WORK/shot.py" differ "$WORK/menu_a.xwd" "$WORK/menu_b.xwd" $VIEW_BOX)
# shellcheck disable=SC2086
zoomed=$(python3 "$WORK/shot.py" differ "$WORK/menu_b.xwd" "$WORK/zoomed.xwd" $VIEW_BOX)
echo "the menu's view changed by ${idle}% standing, ${zoomed}% after the wheel"
[ "$zoomed" -ge $((idle + WALK_MIN_CHANGE)) ] ||
    fail "the wheel did not zoom: ${zoomed}% (standing ${idle}%)"

echo "== Escape ends the run with exit code 0 =="
press Escape
if ! wait_for_exit "$GAME_PID" "$RUN_TIMEOUT"; then
    fail "Escape did not end the game"
    kill "$GAME_PID"
fi
wait "$GAME_PID"
expect_eq "exit code after Escape" "$?" 0
expect_eq "error lines on stdout" "$(error_lines "$WORK/out")" ""
expect_eq "standard error" "$(cat "$WORK/err")" ""

finish
