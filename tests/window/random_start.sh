#!/usr/bin/env bash
# --random 0.3:42 in the window: the editor opens on the seeded field, and a
# run of five generations saves the same picture every time, the same as a
# headless run of the same keys; another seed gives another picture.
source "$(dirname "$0")/window_support.bash"

start_x_server

# One game in the window: the random field, q at once, five generations, then
# the picture saved as $2.mor and the editor's screenshot as $2-editor.png.
play() {
    local seed=$1 name=$2
    start_morv --mute --random "0.3:$seed" --pause-after 5
    wait_for_text "$name-title" 'HAVE A GOOD FUN!'
    press Return
    wait_for_text "$name-banner" 'insurrection option\?\(y,n\)$'
    type_text y
    press Return
    wait_for_text "$name-load" 'load the picture from a file\?\(y,n\)$'
    type_text n
    press Return
    wait_for_text "$name-rules" 'existence interval of the life of the goods'
    for answer in "2 3" "3 3" 4 "2 3" "3 3" 4; do
        type_text "$answer"
        press Return
    done
    for _ in $(seq 100); do
        screenshot "$name-editor"
        [ "$(pixel "$name-editor" 1 1)" = FFFF55 ] && break
        sleep 0.1
    done
    [ "$(pixel "$name-editor" 1 1)" = FFFF55 ] || fail "$name: the editor did not open"
    type_text q
    wait_for_text "$name-pause" 'Do you want to save the picture\?\(y,n\)$'
    type_text y
    press Return
    wait_for_text "$name-file" 'want to save :$'
    type_text "$WORK/$name.mor"
    press Return
    wait_for_text "$name-continue" 'Do you want to continue\?\(y,n\)$'
    type_text n
    press Return
    wait_for_text "$name-end" '^Thank you for your collaboration\.$'
    press space 2>/dev/null || true
    wait_for_exit
    [ "$EXIT_CODE" = 0 ] || fail "$name: the game ended with $EXIT_CODE, not 0"
    [ ! -s "$WORK/stderr" ] || fail "$name: a given seed is named again: $(cat "$WORK/stderr")"
}

play 42 first
play 42 second

[ "$(stat -c %s "$WORK/first.mor")" = 10211 ] || fail "the saved picture is not 10,211 bytes"
cmp -s "$WORK/first.mor" "$WORK/second.mor" || fail "the same seed saved different pictures"
differing=$(compare -metric AE "$WORK/first-editor.png" "$WORK/second-editor.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "the same seed showed different fields in the editor ($differing pixels)"

# The editor shows the seeded field's 1,458 goods and 1,563 bads, and the
# cursor on cell (0, 0), which is empty: every cell that is not blue.
occupied=$(convert "$WORK/first-editor.png" -crop 202x202+1+1 +repage -sample 101x101 \
    -fill black +opaque '#0000AA' -fill white -opaque '#0000AA' -format '%[fx:int(101*101*(1-mean)+0.5)]' info:)
[ "$occupied" = 3022 ] || fail "the editor shows $occupied cells that are not blue, not 3,021 units and the cursor"

# The same keys headless: the same picture.
printf '\ry\rn\r2 3\r3 3\r4\r2 3\r3 3\r4\rqy\r%s\rn\r' "$WORK/headless.mor" |
    "$MORV" --headless --random 0.3:42 --pause-after 5 >/dev/null 2>&1 || fail "the headless run failed"
cmp -s "$WORK/first.mor" "$WORK/headless.mor" || fail "the window and the headless run saved different pictures"
printf '\ry\rn\r2 3\r3 3\r4\r2 3\r3 3\r4\rqy\r%s\rn\r' "$WORK/other.mor" |
    "$MORV" --headless --random 0.3:43 --pause-after 5 >/dev/null 2>&1 || fail "the run with seed 43 failed"
cmp -s "$WORK/first.mor" "$WORK/other.mor" && fail "seeds 42 and 43 saved the same picture"
echo "--random 0.3:42 saved the same picture twice in the window and once headless; seed 43 differs"
