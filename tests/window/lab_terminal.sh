#!/usr/bin/env bash
# The lab in a terminal (tmux, 80 x 24, then resized): the panel, the counts and
# both lines of keys are legible text; N steps, R fills at the density typed,
# and Q asks before it quits with unsaved changes.
set -euo pipefail
MORV=${1:?usage: $0 path/to/morv}
command -v tmux >/dev/null || { echo "SKIP: no tmux"; exit 77; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/morv-lab-terminal.XXXXXX")
SESSION=morv-lab-$$
export TMUX_TMPDIR=$WORK
finish() {
    local status=$?
    tmux kill-server 2>/dev/null || true
    if [ "$status" -eq 0 ]; then rm -rf "$WORK"; else echo "output kept in $WORK" >&2; fi
    exit "$status"
}
trap finish EXIT
fail() {
    echo "FAIL: $*" >&2
    tmux capture-pane -t "$SESSION" -p >&2 || true
    exit 1
}
screen() {
    tmux capture-pane -t "$SESSION" -p
}
wait_for() {  # TEXT WHAT
    for _ in $(seq 100); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "$2"
}

tmux new-session -d -s "$SESSION" -x 80 -y 24 \
    "XDG_STATE_HOME='$WORK/state' '$MORV' lab --terminal; echo \"exit code \$?\"; sleep 30"
wait_for "MORV lab" "the lab's panel did not show"
wait_for "Generation 0  paused" "the generation is not shown"
wait_for "Space run  N step  B back" "the first line of keys is not shown"
wait_for "E rules  L sets  I insurrection" "the second line of keys is not shown"
screen | grep -q "Mil bads" || fail "the counts are not shown"

tmux send-keys -t "$SESSION" r
wait_for "Density in %: 30_" "R does not ask for the density"
tmux send-keys -t "$SESSION" BSpace BSpace 4 0 Enter
wait_for "filled at 40 % with seed" "the field was not filled at the density typed"
tmux send-keys -t "$SESSION" n
wait_for "Generation 1  paused" "N did not step one generation"

tmux resize-window -t "$SESSION" -x 100 -y 40
wait_for "Generation 1  paused" "the panel is lost after a resize"
wait_for "Space run  N step" "the keys are lost after a resize"

tmux send-keys -t "$SESSION" q
wait_for "Unsaved changes. Quit all the same? (y/n)" "Q quits without asking about the unsaved field"
tmux send-keys -t "$SESSION" y
wait_for "exit code 0" "the lab did not end with exit code 0"
# Ctrl+C ends the lab, and the field it held goes to the recovery folder.
tmux kill-session -t "$SESSION"
tmux new-session -d -s "$SESSION" -x 80 -y 24 \
    "XDG_STATE_HOME='$WORK/state' '$MORV' lab --terminal; echo \"exit code \$?\"; sleep 30"
wait_for "MORV lab" "the lab's panel did not show the second time"
tmux send-keys -t "$SESSION" r Enter
wait_for "filled at 30 % with seed" "the field was not filled at 30 %"
tmux send-keys -t "$SESSION" C-c
wait_for "exit code 255" "Ctrl+C did not end the lab with 255"
kept=$(find "$WORK/state/morv" -name '*.mor' 2>/dev/null | head -n 1)
[ -n "$kept" ] || fail "the field was not kept in the recovery folder"
[ "$(stat -c %s "$kept")" -eq 10211 ] || fail "the kept picture is not a picture file"
[ "$(head -c 10201 "$kept" | tr -d 0 | wc -c)" -gt 1000 ] || fail "the kept picture is not the filled field"
echo "ok: the lab is legible and answers its keys in a terminal, and keeps its field at Ctrl+C"
