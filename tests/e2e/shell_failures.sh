#!/usr/bin/env bash
# End-to-end: start-up failures of the game. The window-library, window and
# settings failures print on standard output, wait for one key and exit 1;
# a missing font prints its quoted path on standard error and exits 1 at once.
# Argument 1: the built forest executable.
source "$(dirname "$0")/shell_lib.bash"

# wait_for_line FILE LINE SECONDS
wait_for_line() {
    local deadline=$((SECONDS + $3))
    until grep -qxF -- "$2" "$1" 2> /dev/null; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.1
    done
    return 0
}

echo "== no display: the window library fails =="
L=$WORK/nodisplay
make_layout "$L"
write_standard_settings "$L"
# Standard input really closed: the wait for a key must not hang on it.
(cd "$L" && env -u DISPLAY timeout "$RUN_TIMEOUT" ./forest --run_headless <&- > "$WORK/out" 2> "$WORK/err")
expect_eq "exit code" "$?" 1
expect_eq "first line" "$(head -n 1 "$WORK/out")" ":::::: WELCOME TO VYK 2024 ::::::"
expect_eq "window-library error line" \
    "$(sed -n 2p "$WORK/out" | grep -cE '^GLFW error 65544: .+')" 1
expect_eq "last line" "$(tail -n 1 "$WORK/out")" "ERROR: Failed to init GLFW"
expect_eq "line count" "$(wc -l < "$WORK/out")" 3
[ -e "$L/screenshot.ppm" ] && fail "a screenshot was written without a window"

echo "== an error waits for one character before it exits =="
mkfifo "$WORK/keys"
(cd "$L" && exec env -u DISPLAY ./forest < "$WORK/keys" > "$WORK/out" 2> "$WORK/err") &
pid=$!
exec 5> "$WORK/keys"
if wait_for_line "$WORK/out" "ERROR: Failed to init GLFW" 30; then
    sleep 1
    kill -0 "$pid" 2> /dev/null || fail "the program did not wait for a key after the error"
else
    fail "no error line"
fi
printf 'x' >&5
exec 5>&-
wait_for_exit "$pid" 30 || { fail "one character did not end the wait"; kill "$pid"; }
wait "$pid"
expect_eq "exit code after the key" "$?" 1

echo "== a window that cannot be created =="
# A negative size, or one beyond int that would wrap to one, counts as 0.
for size in "0 480" "640 -1" "4294967295 480"; do
    set -- $size
    write_settings "$L" window.ini "[window]\nwidth = $1\nheight = $2"
    run_forest "$L" ./forest
    expect_eq "$size: exit code" "$(cat "$WORK/rc")" 1
    expect_eq "$size: window-library error" \
        "$(grep -cE '^GLFW error [0-9]+: .+' "$WORK/out")" 1
    expect_eq "$size: last line" "$(tail -n 1 "$WORK/out")" "ERROR: Failed to create window"
    expect_count "$size: the window library started" "$WORK/out" "GLFW was initialized." 1
done

echo "== a window size that the window system or the GL cannot hold =="
# X11 keeps each side in 16 bits; a larger one used to wrap inside the window
# library (65536 to 0, 99999999 to 57599) and end in an X error or in a
# window the bloom stage could not render to. Within 16 bits, the GL's render
# targets set the limit: 16384 on llvmpipe, which runs these tests.
#  width     height    fullscreen  reason
while IFS='|' read -r w h fs reason; do
    write_settings "$L" window.ini "[window]\nwidth = $w\nheight = $h\nfullscreen = $fs"
    run_forest "$L" ./forest --run_headless
    expect_eq "$w x $h $fs: exit code" "$(cat "$WORK/rc")" 1
    expect_eq "$w x $h $fs: last line" "$(tail -n 1 "$WORK/out")" "ERROR: $reason"
    expect_eq "$w x $h $fs: no X error" "$(grep -c "X Error" "$WORK/err")" 0
    [ -e "$L/screenshot.ppm" ] && fail "$w x $h $fs: a frame was rendered"
done <<'CASES'
65536|800|false|Window size 65536 x 800 exceeds the window system's largest window of 65535 x 65535
800|65536|false|Window size 800 x 65536 exceeds the window system's largest window of 65535 x 65535
99999999|800|false|Window size 99999999 x 800 exceeds the window system's largest window of 65535 x 65535
99999999|99999999|true|Window size 99999999 x 99999999 exceeds the window system's largest window of 65535 x 65535
16385|800|false|Framebuffer size 16385 x 800 exceeds the GL's largest render target of 16384 x 16384
CASES
# The largest target still works, and so does a fullscreen size beyond it:
# the monitor's mode decides the framebuffer.
#  width  height  fullscreen  screenshot ("screen": the screen's size)
while IFS='|' read -r w h fs shot; do
    [ "$shot" = screen ] && shot=$(screen_size)
    write_settings "$L" window.ini "[window]\nwidth = $w\nheight = $h\nfullscreen = $fs"
    run_forest "$L" ./forest --run_headless
    expect_eq "$w x $h $fs: exit code" "$(cat "$WORK/rc")" 0
    expect_eq "$w x $h $fs: error lines" "$(error_lines "$WORK/out")" ""
    check_screenshot "$L/screenshot.ppm" $shot
    rm -f "$L/screenshot.ppm"
done <<'CASES'
16384|100|false|16384 100
20000|800|true|screen
CASES

echo "== a settings file found at two levels ends the run =="
L=$WORK/twice
make_layout "$L"
write_standard_settings "$L"
mkdir -p "$L/bin/assets/settings"
cp "$L/assets/settings/window.ini" "$L/bin/assets/settings/window.ini"
mv "$L/forest" "$L/bin/forest"
run_forest "$L/bin" ./forest --run_headless
expect_eq "exit code" "$(cat "$WORK/rc")" 1
expect_count "duplicates reported" "$WORK/out" "Remove all duplicates to fix this!" 1
expect_count "no window opened" "$WORK/out" "GLFW was initialized." 0

echo "== a missing font ends the run at once =="
# Where the program sits decides where the font is looked for: in its own
# folder when that holds "assets", else one level up and no further. A path
# with a double quote and a backslash shows the quoting.
#  layout dir (below WORK)  program dir (in layout)  expected root (in layout)
while IFS='|' read -r dir progdir rootdir; do
    L="$WORK/$dir"
    make_layout "$L" nofont
    write_standard_settings "$L"
    if [ -n "$progdir" ]; then
        mkdir -p "$L/$progdir"
        mv "$L/forest" "$L/$progdir/forest"
    fi
    if [ "$rootdir" = "none" ]; then
        # Neither the program's folder nor its parent holds "assets".
        mv "$L/assets" "$L/elsewhere"
        expected_root="$L"
    else
        expected_root="$L${rootdir:+/$rootdir}"
    fi
    run_dir="$L${progdir:+/$progdir}"
    font="$expected_root/assets/fonts/font2.ttf"
    quoted=$(printf '%s' "$font" | sed -e 's/[\\"]/\\&/g')
    (cd "$run_dir" && timeout "$RUN_TIMEOUT" ./forest --run_headless < "$WORK/keys" > "$WORK/out" 2> "$WORK/err") &
    pid=$!
    exec 5> "$WORK/keys"  # stdin stays open and silent: no wait may happen
    wait_for_exit "$pid" 60 || fail "$dir: the run waited"
    wait "$pid"
    expect_eq "$dir: exit code" "$?" 1
    exec 5>&-
    expect_eq "$dir: message" "$(cat "$WORK/err")" "Font not found at \"$quoted\""
    expect_eq "$dir: message ends in a line feed" "$(tail -c 1 "$WORK/err" | od -An -c | tr -d ' ')" '\n'
    expect_eq "$dir: last stdout line" "$(tail -n 1 "$WORK/out")" "Framework was initialized."
    [ -e "$run_dir/screenshot.ppm" ] && fail "$dir: a frame was rendered"
done <<'CASES'
plain||
quote"back\slash||
inbuild|bin|
nowhere|bin|none
CASES

finish
