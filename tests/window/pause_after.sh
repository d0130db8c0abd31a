#!/usr/bin/env bash
# A key pressed during a run that would pause by itself only after 100000
# generations pauses it at the generation on screen, as without the option:
# the key starts the line the pause discards, the save question waits for its
# own answer, and the picture saved is a generation of the run, under the
# name as typed (é in it: code page 850 inside, UTF-8 on disk).
source "$(dirname "$0")/window_support.bash"

python3 - "$WORK/soup.mor" <<'PY'
import random, sys
random.seed(8)
cells = ''.join(random.choice('0001') for _ in range(10201))
open(sys.argv[1], 'w').write(cells + ''.join(chr(48 + v) for v in (2, 3, 3, 3, 9, 2, 3, 3, 3, 9)))
PY

start_x_server
start_morv --mute --speed 20 --pause-after 100000
play_to_load_question
load_picture "$WORK/soup.mor"
type_text n
press Return
sleep 1
press Return
wait_for_text pause 'Do you want to save the picture\?\(y,n\)$'
type_text y
press Return
type_text "$WORK/paused-é.mor"
press Return
stop_at_continue
[ "$EXIT_CODE" = 0 ] || fail "the game ended with $EXIT_CODE, not 0"

[ -e "$WORK/paused-é.mor" ] || fail "no file of the typed name: $(ls "$WORK")"

# Which generation was saved: about 20 a second ran for about a second.
for generations in $(seq 1 200); do
    "$MORV" step --generations "$generations" "$WORK/soup.mor" "$WORK/step.mor"
    if cmp -s "$WORK/step.mor" "$WORK/paused-é.mor"; then
        [ "$generations" -le 120 ] || fail "the run went on to generation $generations after the key"
        echo "paused at generation $generations, about a second at 20 a second"
        exit 0
    fi
done
fail "the saved picture is no generation of the run up to 200"
