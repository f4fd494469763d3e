#!/usr/bin/env bash
# End-to-end: headless runs of the game (one frame, then a screenshot), with
# and without settings files, with the settings options, and with the program
# started from a build folder below the project root, through a link or by
# name from PATH.
# Argument 1: the built forest executable.
source "$(dirname "$0")/shell_lib.bash"

START_LINES=":::::: WELCOME TO VYK 2024 ::::::
GLFW was initialized.
GLEW was initialized.
Framework was initialized."

# No run that finds its settings may report an error of any kind, apart from
# the known refusal of wide lines.
expect_clean_output() {
    local bad
    bad=$(error_lines "$WORK/out")
    expect_eq "$1: error lines on stdout" "$bad" ""
}

echo "== a normal headless run =="
L=$WORK/normal
make_layout "$L"
write_standard_settings "$L"
run_forest "$L" ./forest --run_headless
expect_eq "exit code" "$(cat "$WORK/rc")" 0
expect_eq "first output lines" "$(head -n 4 "$WORK/out")" "$START_LINES"
expect_clean_output "normal run"
check_screenshot "$L/screenshot.ppm" 640 480 menu
# One frame, one report of the refused wide lines.
expect_count "wide-line refusals in one frame" "$WORK/out" "$WIDE_LINE_REFUSAL" 1

echo "== --filename names the screenshot =="
rm -f "$L/screenshot.ppm"
run_forest "$L" ./forest --filename shot --run_headless
expect_eq "exit code" "$(cat "$WORK/rc")" 0
check_screenshot "$L/shot.ppm" 640 480
[ -e "$L/screenshot.ppm" ] && fail "--filename still wrote screenshot.ppm"

echo "== a screenshot that cannot be written fails the run =="
run_forest "$L" ./forest --filename nosuchdir/shot --run_headless
expect_eq "exit code" "$(cat "$WORK/rc")" 1
expect_eq "last line" "$(tail -n 1 "$WORK/out")" 'ERROR: Failed to save screenshot "nosuchdir/shot.ppm"'
[ -e "$L/nosuchdir" ] && fail "a folder or file nosuchdir appeared"

echo "== without settings files every default holds =="
L=$WORK/nosettings
make_layout "$L"
run_forest "$L" ./forest --run_headless
expect_eq "exit code" "$(cat "$WORK/rc")" 0
expect_eq "output in order" "$(head -n 7 "$WORK/out")" ":::::: WELCOME TO VYK 2024 ::::::
ERROR: Failed to load 'assets/settings/window.ini'. Using default values instead.
ERROR: Failed to load 'assets/settings/camera_front.ini'. Using default values instead.
ERROR: Failed to load 'assets/settings/renderer_standard.ini'. Using default values instead.
GLFW was initialized.
GLEW was initialized.
Framework was initialized."
for f in window.ini camera_front.ini renderer_standard.ini; do
    expect_count "$f reported once" "$WORK/out" \
        "ERROR: Failed to load 'assets/settings/$f'. Using default values instead." 1
done
check_screenshot "$L/screenshot.ppm" 800 800

echo "== --init_camera and --init_renderer replace the default files =="
# The default file of the option is absent: a run that still parsed it would
# report it. The replacement is found by the asset lookup like a default
# name; a missing replacement is reported under the name given.
L=$WORK/options
make_layout "$L"
write_standard_settings "$L"
#       option           default file            replacement content
while IFS='|' read -r option default content; do
    rm -f "$L/assets/settings/$default"
    write_settings "$L" custom.ini "$content"
    run_forest "$L" ./forest --run_headless "$option" assets/settings/custom.ini
    expect_eq "$option: exit code" "$(cat "$WORK/rc")" 0
    expect_clean_output "$option custom.ini"
    expect_eq "$option: output" "$(head -n 4 "$WORK/out")" "$START_LINES"
    check_screenshot "$L/screenshot.ppm" 640 480

    run_forest "$L" ./forest --run_headless "$option" assets/settings/none.ini
    expect_eq "$option missing: exit code" "$(cat "$WORK/rc")" 0
    expect_count "$option missing: reported once under its own name" "$WORK/out" \
        "ERROR: Failed to load 'assets/settings/none.ini'. Using default values instead." 1
    expect_count "$option missing: default not read" "$WORK/out" \
        "ERROR: Failed to load 'assets/settings/$default'. Using default values instead." 0
    write_standard_settings "$L"
done <<'CASES'
--init_camera|camera_front.ini|[camera]
--init_renderer|renderer_standard.ini|[renderer]\nwireframe = true
CASES
# A renderer file that turns on wireframe (and switches the depth test off)
# starts as well; what it changes on screen shows once the game draws.
write_settings "$L" wire.ini "[renderer]
wireframe = true
backface_culling = true
depthtest = false"
run_forest "$L" ./forest --run_headless --init_renderer assets/settings/wire.ini
expect_eq "wireframe renderer: exit code" "$(cat "$WORK/rc")" 0
expect_clean_output "wireframe renderer"
check_screenshot "$L/screenshot.ppm" 640 480

echo "== started from a build folder below the project, from elsewhere =="
# The program sits in <project>/bin, which holds no assets: the asset root is
# the project, found from the program's path relative to the working
# directory, and the screenshot lands in the working directory.
L=$WORK/project
make_layout "$L"
write_standard_settings "$L"
mkdir -p "$L/bin"
mv "$L/forest" "$L/bin/forest"
run_forest "$WORK" project/bin/forest --run_headless --filename from_elsewhere
expect_eq "exit code" "$(cat "$WORK/rc")" 0
expect_clean_output "build-folder run"
check_screenshot "$WORK/from_elsewhere.ppm" 640 480
# ...and from inside the build folder, as "./forest": "bin/." is bin itself.
run_forest "$L/bin" ./forest --run_headless
expect_eq "./forest in bin: exit code" "$(cat "$WORK/rc")" 0
expect_clean_output "./forest in bin"
check_screenshot "$L/bin/screenshot.ppm" 640 480

echo "== started through a link, or by name from PATH =="
# The game's file decides where the assets are, not the name it was started
# by: a link in a folder of its own, and a bare name found through PATH, both
# started from a third folder that has no assets near it. The screenshot
# lands in the working directory.
L=$WORK/linked
make_layout "$L"
write_standard_settings "$L"
mkdir -p "$WORK/links" "$WORK/cwd"
ln -s "$L/forest" "$WORK/links/forest"
#  case     program typed         folder put first on PATH
while IFS='|' read -r how exe pathdir; do
    rm -f "$WORK/cwd/screenshot.ppm"
    PATH="${pathdir:+$pathdir:}$PATH" run_forest "$WORK/cwd" "$exe" --run_headless
    expect_eq "$how: exit code" "$(cat "$WORK/rc")" 0
    expect_eq "$how: font found" "$(grep -c "Font not found" "$WORK/err")" 0
    expect_clean_output "$how"
    check_screenshot "$WORK/cwd/screenshot.ppm" 640 480 menu
done <<CASES
link|$WORK/links/forest|
PATH|forest|$L
CASES

finish
