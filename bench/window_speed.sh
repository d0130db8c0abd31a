#!/usr/bin/env bash
# The rate of a run in the window at a set speed, under a private X server:
# two runs of a busy field, N1 and N2 generations long, each ending in an
# automatic pause that writes the screenshot. The difference of the two runs
# is (N2 - N1) generations; the time the program needs to get there cancels.
# usage: window_speed.sh path/to/morv [SPEED...]   (default 100 500 1000 max)
source "$(dirname "$0")/../tests/window/window_support.bash"
shift
speeds=("${@:-100 500 1000 max}")
[ $# -gt 0 ] || speeds=(100 500 1000 max)

# A field of random goods, always the same, long alive, with the rules 2 3, 3 3, 9.
python3 - "$WORK/soup.mor" <<'PY'
import random, sys
random.seed(8)
cells = ''.join(random.choice('0001') for _ in range(10201))
open(sys.argv[1], 'w').write(cells + ''.join(chr(48 + v) for v in (2, 3, 3, 3, 9, 2, 3, 3, 3, 9)))
PY

start_x_server

# Seconds from the last answer to the screenshot of the pause after N generations.
run_time() {
    local speed=$1 generations=$2 shot="$WORK/shot-$1-$2.png"
    start_morv --mute --speed "$speed" --pause-after "$generations" --screenshot "$shot"
    play_to_load_question
    load_picture "$WORK/soup.mor"
    type_text n
    local started
    started=$(date +%s.%N)
    press Return
    for _ in $(seq 600); do
        [ -e "$shot" ] && break
        sleep 0.05
    done
    [ -e "$shot" ] || fail "no pause after $generations generations"
    local ended
    ended=$(date -r "$shot" +%s.%N)
    kill "$MORV_PID" 2>/dev/null || true
    wait "$MORV_PID" 2>/dev/null || true
    MORV_PID=
    echo "$ended - $started" | bc -l
}

for speed in "${speeds[@]}"; do
    case $speed in
        max) short=1000 long=5000 ;;
        *) short=$((speed / 2)) long=$((speed * 5 / 2)) ;;
    esac
    t1=$(run_time "$speed" "$short")
    t2=$(run_time "$speed" "$long")
    rate=$(echo "($long - $short) / ($t2 - $t1)" | bc -l)
    printf 'speed %-5s %6d generations in %6.3f s: %7.1f a second\n' "$speed" $((long - short)) \
        "$(echo "$t2 - $t1" | bc -l)" "$rate"
done
