#!/usr/bin/env bash
# Without a sound device the window says so in one line of its own: ALSA's
# library, which would print its own failures first (eight lines without a
# card), keeps quiet. An empty ALSA configuration stands for a machine with no
# card, whatever this one has.
source "$(dirname "$0")/window_support.bash"

start_x_server
: >"$WORK/alsa.conf"
SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$WORK/alsa.conf" \
    "$MORV" --window >"$WORK/stdout" 2>"$WORK/stderr" &
MORV_PID=$!
WINDOW=$(timeout 20 xdotool search --sync --name '^MORV$' | head -n 1) ||
    fail "no window appeared: $(cat "$WORK/stderr")"
wait_for_text title 'HAVE A GOOD FUN!'
for _ in $(seq 50); do
    grep -q 'no sound' "$WORK/stderr" && break
    sleep 0.1
done
[ "$(wc -l <"$WORK/stderr")" -eq 1 ] && grep -q '^morv: no sound: ' "$WORK/stderr" ||
    fail "standard error is not the one line: $(cat "$WORK/stderr")"
echo "one line: $(cat "$WORK/stderr")"
