#!/usr/bin/env bash
# What the terminal front end sends over the line: the bytes per generation of a
# busy field and of a still one, and the screen updates a second of a run at
# full speed, in a private tmux server of 110 x 60 with no display. Each field
# runs twice, N1 and N2 generations long, each ending in an automatic pause;
# the difference of the two runs is what N2 - N1 generations cost, the
# title, the questions and the first picture cancel.
# usage: terminal_bytes.sh path/to/morv
set -euo pipefail
MORV=$(realpath "${1:?usage: terminal_bytes.sh path/to/morv}")
WORK=$(mktemp -d)
SOCKET="morv-bench-$$"
trap 'tmux -L "$SOCKET" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT
N1=20
N2=120

fail() {
    echo "terminal_bytes: $*" >&2
    exit 1
}
tm() {
    tmux -L "$SOCKET" -f /dev/null "$@"
}
wait_for() {
    for _ in $(seq 400); do
        tm capture-pane -p -t main 2>/dev/null | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    fail "never saw \"$1\""
}

# Four fields with the rules 2 3, 3 3, 9: a soup of random goods (always the
# same; its first generations change a fifth of the field), 400 blinkers (1600
# cells change in every generation, for ever), 400 blocks (nothing changes) and
# 100 gliders flying side by side (every picture differs from all those shortly
# before it, so that none of the pictures shown at full speed is left out
# because the terminal shows it already).
python3 - "$WORK" <<'PY'
import random, sys
rules = ''.join(chr(48 + v) for v in (2, 3, 3, 3, 9, 2, 3, 3, 3, 9))
random.seed(8)
fields = {
    'soup': lambda x, y: random.choice('0001'),
    'blinkers': lambda x, y: '1' if x % 5 == 1 and y % 5 < 3 and y < 100 else '0',
    'blocks': lambda x, y: '1' if x % 5 < 2 and y % 5 < 2 and x < 100 and y < 100 else '0',
    'gliders': lambda x, y: '1' if (x % 10, y % 10) in {(1, 0), (2, 1), (0, 2), (1, 2), (2, 2)}
                                   and x < 100 and y < 100 else '0',
}
for name, cell in fields.items():
    picture = ''.join(cell(x, y) for x in range(101) for y in range(101))
    open(sys.argv[1] + '/' + name + '.mor', 'w').write(picture + rules)
PY

# The cells that change per generation from generation N1 to N2 of FIELD.
changed_cells() {
    local total=0 n
    for n in $(seq "$2" $(($3 - 1))); do
        "$MORV" step --no-insurrection --generations "$n" "$WORK/$1.mor" "$WORK/a.mor"
        "$MORV" step --no-insurrection --generations $((n + 1)) "$WORK/$1.mor" "$WORK/b.mor"
        total=$((total + $(cmp -l "$WORK/a.mor" "$WORK/b.mor" | wc -l)))
    done
    echo $((total / ($3 - $2)))
}

# The bytes the program wrote to its terminal in a whole game on FIELD that
# pauses after GENERATIONS at SPEED.
bytes_of_game() {
    local field=$1 generations=$2 speed=$3 out="$WORK/out-$1-$2-$3"
    tm new-session -d -s main -x 110 -y 60 \
        "read -r _; env -u DISPLAY -u WAYLAND_DISPLAY COLORTERM=truecolor '$MORV' --mute --speed $speed --pause-after $generations; read -r _"
    tm pipe-pane -o -t main "cat >'$out'"
    tm send-keys -t main Enter
    wait_for 'HAVE A GOOD FUN!'
    tm send-keys -t main Enter
    wait_for 'insurrection option'
    tm send-keys -t main n Enter
    wait_for 'load the picture'
    tm send-keys -t main y Enter
    wait_for 'want to load :'
    tm send-keys -t main -l "$WORK/$field.mor"
    tm send-keys -t main Enter
    wait_for 'change the options'
    local started
    started=$(date +%s.%N)
    tm send-keys -t main n Enter
    wait_for 'save the picture'
    local ended
    ended=$(date +%s.%N)
    tm send-keys -t main n Enter
    wait_for 'want to continue'
    tm send-keys -t main n Enter
    wait_for 'Thank you for your collaboration.'
    sleep 0.2
    tm kill-server
    echo "$(stat -c %s "$out") $(grep -oF $'\e[?2026h' "$out" | wc -l) $(echo "$ended - $started" | bc -l)"
}

# FIELD N1 N2 SPEED: the bytes of a generation from N1 to N2, at a speed low
# enough for the terminal to take every generation.
per_generation() {
    local b1 b2
    read -r b1 _ _ <<<"$(bytes_of_game "$1" "$2" "$4")"
    read -r b2 _ _ <<<"$(bytes_of_game "$1" "$3" "$4")"
    echo "$1, generations $2 to $3 at $4 a second: $(((b2 - b1) / ($3 - $2))) bytes per generation," \
        "$(changed_cells "$1" "$2" "$3") cells changed per generation"
}
per_generation soup 1 11 5
per_generation blinkers 20 120 15
per_generation blocks 20 120 15
read -r _ f1 t1 <<<"$(bytes_of_game gliders 1000 max)"
read -r _ f2 t2 <<<"$(bytes_of_game gliders 6000 max)"
echo "gliders at full speed: $(echo "($f2 - $f1) / ($t2 - $t1)" | bc) screen updates a second," \
    "$(echo "5000 / ($t2 - $t1)" | bc) generations a second"

# The processor time the program takes in 10 seconds of waiting for a key, at
# a question and in the editor.
idle_cpu() {
    tm new-session -d -s main -x 110 -y 60 \
        "env -u DISPLAY -u WAYLAND_DISPLAY sh -c 'echo \$\$ >\"$WORK/pid\"; exec \"\$0\" --mute' '$MORV'; read -r _"
    wait_for 'HAVE A GOOD FUN!'
    tm send-keys -t main Enter
    wait_for 'insurrection option'
    local pid
    pid=$(cat "$WORK/pid")
    cpu() { cut -d' ' -f1 "/proc/$pid/schedstat"; }  # nanoseconds on a processor
    local c1 c2 c3 c4
    c1=$(cpu)
    sleep 10
    c2=$(cpu)
    tm send-keys -t main n Enter
    wait_for 'load the picture'
    tm send-keys -t main n Enter
    for answer in "2 3" "3 3" 8 "2 3" "3 3" 8; do
        tm send-keys -t main -l "$answer"
        tm send-keys -t main Enter
    done
    sleep 1
    c3=$(cpu)
    sleep 10
    c4=$(cpu)
    tm kill-server
    echo "waiting for a key, 10 seconds: $(((c2 - c1) / 1000)) us on a processor at a question," \
        "$(((c4 - c3) / 1000)) us in the editor"
}
idle_cpu
