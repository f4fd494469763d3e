#!/usr/bin/env bash
# End-to-end soak run: one game process plays many rounds in a real window,
# driven by key presses from xdotool. Every round starts a level (1, 2 and 3
# in turn), walks and jumps the figure with W, A, S, D and Space, ends the
# level with P (won) or L (lost) and goes back to the menu with Enter. After
# each round the process must still run, and its resident memory (VmRSS) is
# read. Memory must not grow with the rounds: the lowest figure of the last
# rounds may exceed the lowest of the rounds right after the warm-up only by
# a fixed allowance. Now and then a round ends while the heap still holds
# tens of MiB of a frame's short-lived blocks, so single readings swing
# upwards; the lowest reading of a stretch of rounds is the memory the game
# keeps, and a loss per round raises it steadily.
# At the end Escape must end the run with exit code 0.
# Argument 1: the built forest executable.
source "$(dirname "$0")/shell_lib.bash"

# Rounds in all, and how many of them count as warm-up (every level played
# once, so caches of the driver and the allocator have settled).
ROUNDS=15
WARMUP_ROUNDS=3
# Rounds at the start (after the warm-up) and at the end that are compared.
RSS_WINDOW=5
# Seconds of rounds at most: a slow machine (a sanitized build takes some
# 16 s a round here, a plain one 11 s) plays fewer rounds instead of running
# into the test's time limit. Memory is judged when at least the warm-up and
# both compared stretches were played.
ROUNDS_BUDGET=450
MIN_JUDGED_ROUNDS=$((WARMUP_ROUNDS + 2 * RSS_WINDOW))
# Readings of VmRSS after a round, a little apart; the lowest counts, leaving
# out the scratch memory a frame holds only while it is drawn.
RSS_READINGS=5
RSS_READING_PAUSE=0.3
# Played frames a movement key is held for, so that at least one frame sees
# it (the first counted change may come from a frame polled before the press).
MOVE_FRAMES=2
MOVE_KEYS=(w a s d)
# Growth of VmRSS, in KiB, allowed between the rounds after the warm-up and
# the last rounds: allocator and driver noise, and less than what a loss of
# about 2 MiB a round would add up to over the rounds in between.
RSS_ALLOWANCE_KB=12288
# A sanitized build holds freed memory in its quarantine for a while and maps
# large blocks in and out, so its figures swing by tens of MiB from one round
# to the next; the allowance scales by this factor there.
SANITIZED_RSS_FACTOR=8

# glibc's malloc serves blocks from this size on by their own mappings, which
# go back to the system when freed. Left to itself it raises that size after
# the first such block is freed, up to 32 MiB; large short-lived blocks of
# the driver then land in the heap, and one small block that stays above them
# keeps the heap from shrinking: VmRSS would jump by 32 MiB for a round or
# several, which no leak of ours causes. A fixed size turns that off (and
# means nothing to a sanitized build, which has an allocator of its own).
MMAP_THRESHOLD=131072

# A small window keeps the software renderer's frames short.
WINDOW_SIZE=480
# The result texts are centred; this box (x0 y0 x1 y1, top row first) holds
# "YOU WON!" and little else of note.
RESULT_BOX="40 190 440 290"
# Glyph pixels of the result text, at least.
RESULT_MIN_PIXELS=200

# green_in_result: glyph pixels of "YOU WON!" in a fresh screenshot.
green_in_result() {
    shot result
    count_in result green "$RESULT_BOX"
}

# wait_won: screenshots until "YOU WON!" shows.
wait_won() {
    local deadline=$((SECONDS + SHOW_TIMEOUT))
    while [ "$(green_in_result)" -lt "$RESULT_MIN_PIXELS" ]; do
        [ $SECONDS -ge $deadline ] && return 1
        alive || return 1
        sleep 0.5
    done
}

rss_kb() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$GAME_PID/status" 2> /dev/null
}

# settled_rss_kb: the lowest of a few readings.
settled_rss_kb() {
    local i low= now
    for ((i = 0; i < RSS_READINGS; i++)); do
        now=$(rss_kb)
        [ -z "$low" ] || [ "$now" -lt "$low" ] && low=$now
        sleep "$RSS_READING_PAUSE"
    done
    echo "$low"
}

# lowest_of N...
lowest_of() {
    printf '%s\n' "$@" | sort -n | head -n 1
}

# play_round N: one round from the menu back to the menu; false (after
# reporting) when the game did not follow.
play_round() {
    local round=$1 level key left
    level=$(((round - 1) % 3 + 1))
    press "$level"
    if ! wait_countdown_below 401; then
        fail "round $round: $level did not start a level: [$(title)]"
        return 1
    fi
    # Each round walks in two directions, jumping all the while; over four
    # rounds every direction comes twice.
    for key in "${MOVE_KEYS[$(((round - 1) % 4))]}" "${MOVE_KEYS[$((round % 4))]}"; do
        xdotool keydown "$key" space
        if ! played_frames "$MOVE_FRAMES"; then
            xdotool keyup "$key" space
            fail "round $round: the countdown stopped while $key was held: [$(title)]"
            return 1
        fi
        xdotool keyup "$key" space
    done
    if ((round % 2)); then
        # P held wins the level at once; it must be let go before Enter, or
        # the next frame in the menu would count as won again.
        xdotool keydown p
        wait_won || {
            xdotool keyup p
            fail "round $round: YOU WON! did not show"
            return 1
        }
        xdotool keyup p
    else
        xdotool keydown l
        wait_title "$LOST_TITLE" || {
            xdotool keyup l
            fail "round $round: no lost title: [$(title)]"
            return 1
        }
        xdotool keyup l
    fi
    press Return
    if ! wait_title "$MENU_TITLE"; then
        fail "round $round: Enter did not return to the menu: [$(title)]"
        return 1
    fi
    left=$(countdown)
    expect_eq "round $round: countdown in the menu" "$left" ""
}

L=$WORK/soak
make_layout "$L"
write_standard_settings "$L"
write_settings "$L" window.ini "[window]\nwidth = $WINDOW_SIZE\nheight = $WINDOW_SIZE\ntitle = VYK 2024"

allowance=$RSS_ALLOWANCE_KB
if grep -qa __asan_init "$FOREST_EXE"; then
    allowance=$((RSS_ALLOWANCE_KB * SANITIZED_RSS_FACTOR))
    echo "sanitized executable: VmRSS allowance scaled by $SANITIZED_RSS_FACTOR"
fi

# Started directly (no timeout wrapper), so that its pid owns the window and
# its memory is the game's own.
xdotool mousemove 200 200
(cd "$L" && MALLOC_MMAP_THRESHOLD_=$MMAP_THRESHOLD exec ./forest < /dev/null > "$WORK/out" 2> "$WORK/err") &
GAME_PID=$!
await_game_window
xdotool windowfocus --sync "$GAME_WINDOW"
wait_title "$MENU_TITLE" || fail "no menu title: [$(title)]"
echo "menu shown; VmRSS $(rss_kb) KiB"

before=$(green_in_result)
[ "$before" -lt $((RESULT_MIN_PIXELS / 4)) ] || fail "the result colour is there before any round: $before pixels"

rss=()
started=$SECONDS
for ((round = 1; round <= ROUNDS; round++)); do
    if [ $((SECONDS - started)) -ge "$ROUNDS_BUDGET" ]; then
        echo "time budget of $ROUNDS_BUDGET s used up after $((round - 1)) rounds"
        break
    fi
    if ! play_round "$round"; then
        break
    fi
    if ! alive; then
        fail "the game ended during round $round"
        break
    fi
    rss+=("$(settled_rss_kb)")
    echo "round $round (level $(((round - 1) % 3 + 1)), $([ $((round % 2)) = 1 ] && echo won || echo lost)):" \
        "VmRSS ${rss[-1]} KiB after $((SECONDS - started)) s"
done

played_rounds=${#rss[@]}
if [ "$played_rounds" -lt "$MIN_JUDGED_ROUNDS" ]; then
    echo "only $played_rounds rounds played: too few to judge the memory"
elif [ "$FAILURES" -eq 0 ]; then
    played=("${rss[@]:$WARMUP_ROUNDS}")
    early=$(lowest_of "${played[@]:0:$RSS_WINDOW}")
    late=$(lowest_of "${played[@]: -$RSS_WINDOW}")
    growth=$((late - early))
    apart=$((played_rounds - WARMUP_ROUNDS - RSS_WINDOW))
    echo "VmRSS: lowest of rounds $((WARMUP_ROUNDS + 1))-$((WARMUP_ROUNDS + RSS_WINDOW)) $early KiB," \
        "lowest of rounds $((played_rounds - RSS_WINDOW + 1))-$played_rounds $late KiB:" \
        "grew by $growth KiB in $apart rounds, $((growth / apart)) KiB a round (allowed in all: $allowance KiB)"
    [ "$growth" -le "$allowance" ] ||
        fail "resident memory grows with the rounds: $growth KiB in $apart rounds"
fi

echo "== Escape ends the run with exit code 0 =="
end_with_escape

finish
