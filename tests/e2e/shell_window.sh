#!/usr/bin/env bash
# End-to-end: the game in a real window, driven by key presses from xdotool
# (no window manager under the virtual X server, so the window takes the
# focus when asked and keeps the geometry the game gives it).
# Argument 1: the built forest executable.
source "$(dirname "$0")/shell_lib.bash"

read -r SCREEN_W SCREEN_H < <(screen_size)
FULLSCREEN="0 0 $SCREEN_W $SCREEN_H"
WINDOWED="100 100 800 800"

# start_game LAYOUT: runs the game in the background ($GAME_PID) and waits for
# its window ($GAME_WINDOW). The pointer rests in the middle of the screen,
# inside every window the game makes here, so that the keys reach the window
# whether it holds the focus or the focus follows the pointer.
start_game() {
    xdotool mousemove "$((SCREEN_W / 2))" "$((SCREEN_H / 2))"
    # Started directly (no timeout wrapper), so that its pid owns the window.
    (cd "$1" && exec ./forest < /dev/null > "$WORK/out" 2> "$WORK/err") &
    GAME_PID=$!
    await_game_window
}

# quit_game [EXPECTED-STDOUT-ERRORS]: Escape acts when it is let go; the run
# then ends with exit code 0 and no error lines other than those given.
quit_game() {
    xdotool keydown Escape
    # Fails if the game ends while Escape is still held.
    wait_input_drawn
    xdotool keyup Escape
    if ! wait_for_exit "$GAME_PID" "$RUN_TIMEOUT"; then
        fail "Escape did not end the game"
        kill "$GAME_PID"
    fi
    wait "$GAME_PID"
    expect_eq "exit code after Escape" "$?" 0
    local bad
    bad=$(error_lines "$WORK/out")
    expect_eq "error lines on stdout" "$bad" "${1:-}"
}

# switch_with KEY "x y w h": holds KEY until the window takes the geometry,
# keeps holding over further frames to show that a held key switches once,
# not once per frame, and lets go (until a frame has seen the key up, since
# the game polls F once a frame and switches when it sees it go down).
switch_with() {
    if press_until_switched "$1" "$2"; then
        wait_input_drawn
        expect_eq "geometry while $1 stays held" "$(geometry "$GAME_WINDOW")" "$2"
    else
        fail "$1 did not switch to [$2]: $(geometry "$GAME_WINDOW")"
    fi
    xdotool keyup "$1"
    wait_input_drawn
}

press_until_switched() {
    xdotool keydown "$1"
    wait_geometry "$GAME_WINDOW" "$2" 60
}

echo "== F switches to fullscreen and back to an 800 by 800 window =="
# No window settings: the defaults give an 800 by 800 window titled VYK 2024
# (which window_of already required).
L=$WORK/windowed
make_layout "$L"
write_standard_settings "$L"
rm "$L/assets/settings/window.ini"
start_game "$L"
xdotool windowfocus --sync "$GAME_WINDOW"
read -r _ _ w h < <(geometry "$GAME_WINDOW")
expect_eq "size at start" "$w $h" "800 800"
switch_with f "$FULLSCREEN"
switch_with f "$WINDOWED"
quit_game "ERROR: Failed to load 'assets/settings/window.ini'. Using default values instead."

echo "== fullscreen from the settings; F leaves it for 800 by 800 at (100, 100) =="
# Without a window manager a fullscreen window that loses the focus tries to
# iconify itself, which the window library refuses with an error; so the
# window is not given the focus here: the keys go to it under the pointer.
L=$WORK/fullscreen
make_layout "$L"
write_standard_settings "$L"
write_settings "$L" window.ini "[window]\nwidth = 640\nheight = 480\nfullscreen = true"
start_game "$L"
read -r x y _ _ < <(geometry "$GAME_WINDOW")
expect_eq "on the monitor at start" "$x $y" "0 0"
expect_eq "fullscreen at start" "$(xwininfo -id "$GAME_WINDOW" | grep -c 'Override Redirect State: yes')" 1
switch_with f "$WINDOWED"
quit_game

finish
