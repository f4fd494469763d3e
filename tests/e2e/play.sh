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
await_game_window
xdotool windowfocus --sync "$GAME_WINDOW"
wait_title "$MENU_TITLE" || fail "no menu title: [$(title)]"

echo "== 1 starts the easy level when it is let go =="
xdotool keydown 1
wait_input_drawn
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
idle=$(view_change standing still "$VIEW_BOX")
walked=$(view_change still walked "$VIEW_BOX")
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
wait_input_drawn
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
wait_input_drawn
press 2
wait_input_drawn
expect_eq "title after 2 on the lost screen" "$(title)" "$LOST_TITLE"
press Return
wait_title "$MENU_TITLE" || fail "Enter did not leave the lost screen: [$(title)]"

echo "== L held in the menu loses without a level =="
wait_input_drawn
xdotool keydown l
wait_title "$LOST_TITLE" || fail "L in the menu did not lose: [$(title)]"
xdotool keyup l
wait_input_drawn
press Return
wait_title "$MENU_TITLE" || fail "Enter did not return to the menu: [$(title)]"

echo "== N and F1 switch the display when let go, and back again =="
# The normals display (a uniform of the scene programs) and wireframe (GL
# state): held down they change nothing; let go, most of the view changes; a
# second press gives the first picture back.
for key in n F1; do
    wait_input_drawn
    shot before
    xdotool keydown "$key"
    wait_input_drawn
    shot held
    xdotool keyup "$key"
    wait_input_drawn
    shot switched
    press "$key"
    wait_input_drawn
    shot back
    held=$(view_change before held "$VIEW_BOX")
    switched=$(view_change held switched "$VIEW_BOX")
    back=$(view_change before back "$VIEW_BOX")
    echo "$key: the view changed by ${held}% held, ${switched}% let go, ${back}% after the second press"
    [ "$held" -le "$SAME_VIEW_MAX_CHANGE" ] || fail "$key acted while held: ${held}%"
    [ "$switched" -ge "$WALK_MIN_CHANGE" ] || fail "$key did not switch the display: ${switched}%"
    [ "$back" -le "$SAME_VIEW_MAX_CHANGE" ] || fail "a second $key did not switch back: ${back}%"
done

echo "== the wheel zooms in the menu =="
# The menu draws the forest behind its texts; ten wheel steps up narrow the
# field of view by ten degrees, which changes far more of the view than as
# many frames of standing still (the pond's ripples, the glowing fruit).
wait_input_drawn
shot menu_a
wait_input_drawn  # no input here: the same number of frames as after the wheel
shot menu_b
xdotool click --repeat 10 --delay 50 4
wait_input_drawn
shot zoomed
idle=$(view_change menu_a menu_b "$VIEW_BOX")
zoomed=$(view_change menu_b zoomed "$VIEW_BOX")
echo "the menu's view changed by ${idle}% standing, ${zoomed}% after the wheel"
[ "$zoomed" -ge $((idle + WALK_MIN_CHANGE)) ] ||
    fail "the wheel did not zoom: ${zoomed}% (standing ${idle}%)"

echo "== Escape ends the run with exit code 0 =="
end_with_escape

finish
