#!/usr/bin/env bash
# The run at its default speed, the mouse wheel doubling and halving it, and
# the title bar telling the generation, the counts and the speed during the
# run (plain MORV outside it). The rates are read off the title's generation
# number over a few seconds, so the bounds are loose: they tell 2, 10 and 40
# a second apart, nothing finer.
source "$(dirname "$0")/window_support.bash"

start_x_server
start_morv --mute --random 0.3:42
play_to_editor
# The editor opens on the random field; the title stays plain.
title() {
    xdotool getwindowname "$WINDOW"
}
[ "$(title)" = MORV ] || fail "the editor's title is '$(title)', not MORV"

type_text q
# The starting picture is generation 0: the 1,458 goods and 1,563 bads of the
# seeded field, at the default speed.
first=
for _ in $(seq 200); do
    first=$(title)
    [ "$first" != MORV ] && break
    sleep 0.01
done
expected_first='MORV - generation 0 - goods 1,458 (0) - bads 1,563 (0) - 10/s'
[ "$first" = "$expected_first" ] || fail "the run's first title is '$first', not '$expected_first'"

# The generation the title shows, commas dropped.
title_generation() {
    title | sed -n 's/^MORV - generation \([0-9,]*\) - goods [0-9,]* ([0-9,]*) - bads [0-9,]* ([0-9,]*) - .*$/\1/p' | tr -d ,
}

# Generations a second over about $1 seconds: from the first change of the
# title's generation to the last change seen, each at the time it was seen.
measure_rate() {
    local seconds=$1 start g0 t0 g1 t1 g now
    g0=$(title_generation)
    while [ "$(title_generation)" = "$g0" ]; do sleep 0.01; done
    g0=$(title_generation)
    t0=$(date +%s.%N)
    g1=$g0
    t1=$t0
    start=$t0
    while :; do
        now=$(date +%s.%N)
        awk -v n="$now" -v s="$start" -v d="$seconds" 'BEGIN { exit !(n - s >= d) }' && break
        g=$(title_generation)
        [ -n "$g" ] || fail "the title left the run: '$(title)'"
        if [ "$g" != "$g1" ]; then
            g1=$g
            t1=$now
        fi
        sleep 0.01
    done
    awk -v a="$g0" -v b="$g1" -v s="$t0" -v e="$t1" 'BEGIN { printf "%.1f\n", (b - a) / (e - s) }'
}

within() {
    awk -v r="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(r >= lo && r <= hi) }'
}

rate_default=$(measure_rate 3)
within "$rate_default" 7 13 || fail "the default speed runs $rate_default generations a second, not 10"
title | grep -q ' - 10/s$' || fail "the title does not show 10/s: $(title)"

# Two notches away from the user: 40 a second, shown at once.
xdotool mousemove --window "$WINDOW" 320 240
xdotool click 4 click 4
sleep 0.1
title | grep -q ' - 40/s$' || fail "two notches up: the title shows '$(title)'"
rate_up=$(measure_rate 3)
within "$rate_up" 28 52 || fail "two notches up run $rate_up generations a second, not 40"

# Four notches back: 20, 10, 5, 2 a second (halving rounds down).
xdotool click 5 click 5 click 5 click 5
sleep 0.1
title | grep -q ' - 2/s$' || fail "four notches down: the title shows '$(title)'"
rate_down=$(measure_rate 4)
within "$rate_down" 1.4 2.6 || fail "10 halved twice runs $rate_down generations a second, not 2"

# Slower than 1 a second it does not go; faster than 640 is max.
xdotool click 5 click 5 click 5
sleep 0.1
title | grep -q ' - 1/s$' || fail "the slowest speed is not 1/s: $(title)"
# A new speed counts at once, not after the second that 1/s waits: right after
# a generation has come, up to max.
slow=$(title_generation)
while [ "$(title_generation)" = "$slow" ]; do sleep 0.01; done
slow=$(title_generation)
xdotool click --repeat 11 --delay 5 4
sleep 0.1
title | grep -q ' - max$' || fail "eleven notches up from 1/s is not max: $(title)"
sleep 0.2
fast=$(title_generation)
[ "$fast" -ge $((slow + 20)) ] || fail "a moment after the step up to max the run went from generation $slow only to $fast"

# The pause leaves the run: the plain title again.
press Return
wait_for_text pause 'Do you want to save the picture\?\(y,n\)$'
[ "$(title)" = MORV ] || fail "the pause's title is '$(title)', not MORV"
stop_at_pause
[ "$EXIT_CODE" = 0 ] || fail "the game ended with $EXIT_CODE, not 0"
echo "generations a second: $rate_default at the default, $rate_up after two notches up, $rate_down after two notches down from the default"
