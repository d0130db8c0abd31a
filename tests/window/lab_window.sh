#!/usr/bin/env bash
# The lab in a window, driven as a user would: the mouse draws goods and bads,
# N steps, B steps back, Ctrl+Z undoes the last stroke, S saves under a typed
# name, Q quits after asking. Every saved field is compared cell by cell with
# the screenshot taken just before it was saved.
source "$(dirname "$0")/window_support.bash"

start_x_server 1024x768
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw" \
    "$MORV" lab --window >"$WORK/stdout" 2>"$WORK/stderr" &
MORV_PID=$!
WINDOW=$(timeout 20 xdotool search --sync --name '^MORV' | head -n 1) ||
    fail "no window appeared: $(cat "$WORK/stderr")"
sleep 0.5

# The classic field at four pixels a cell, centred in the lab's field area:
# cell (x, y) covers the pixels 10+4x..13+4x by 18+4y..21+4y.
cell_point() {
    echo $((10 + 4 * $1 + 2)) $((18 + 4 * $2 + 2))
}
click_at() {  # BUTTON X Y
    read -r px py < <(cell_point "$2" "$3")
    xdotool mousemove --window "$WINDOW" "$px" "$py" click "$1"
}
drag_cells() {  # BUTTON X1 Y1 X2 Y2
    read -r ax ay < <(cell_point "$2" "$3")
    read -r bx by < <(cell_point "$4" "$5")
    xdotool mousemove --window "$WINDOW" "$ax" "$ay" mousedown "$1" \
        mousemove --window "$WINDOW" "$bx" "$by" mouseup "$1"
}
save_as() {
    press s
    press --repeat 100 --delay 5 BackSpace
    type_text "$WORK/$1"
    press Return
    for _ in $(seq 50); do
        [ -f "$WORK/$1" ] && return 0
        sleep 0.1
    done
    fail "the lab saved no $1: $(cat "$WORK/stderr")"
}

# The field a screenshot shows, as the 10,201 cell characters of a picture
# file, column by column, from the colour in the middle of each cell.
field_of_screenshot() {
    convert "$WORK/$1.png" rgb:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
states = {(0, 0, 170): "0", (0, 170, 0): "1", (170, 0, 0): "2", (255, 255, 255): "3", (0, 0, 0): "4"}
out = []
for x in range(101):
    for y in range(101):
        px, py = 10 + 4 * x + 2, 18 + 4 * y + 2
        i = (py * 640 + px) * 3
        out.append(states.get(tuple(data[i:i + 3]), "?"))
sys.stdout.write("".join(out))'
}
same_field() {  # SCREENSHOT PICTURE
    [ "$(field_of_screenshot "$1")" = "$(head -c 10201 "$WORK/$2")" ] ||
        fail "the screen ($1.png) and the saved field ($2) differ"
}

click_at 1 10 10
drag_cells 3 20 20 30 20
drag_cells 1 40 40 44 44
sleep 0.5
screenshot drawn
save_as drawn.mor
same_field drawn drawn.mor
cells=$(head -c 10201 "$WORK/drawn.mor")
[ "${cells:$((10 * 101 + 10)):1}" = 1 ] || fail "the left button drew no good unit at (10, 10)"
for x in $(seq 20 30); do
    [ "${cells:$((x * 101 + 20)):1}" = 2 ] || fail "the right-button drag left ($x, 20) undrawn"
done
for i in $(seq 40 44); do
    [ "${cells:$((i * 101 + i)):1}" = 1 ] || fail "the diagonal drag left ($i, $i) undrawn"
done

# Five generations on and five back give the drawn field again.
press n n n n n
sleep 0.5
screenshot stepped
save_as stepped.mor
same_field stepped stepped.mor
cmp -s "$WORK/drawn.mor" "$WORK/stepped.mor" && fail "five generations changed nothing"
press b b b b b
sleep 0.5
save_as back.mor
cmp "$WORK/drawn.mor" "$WORK/back.mor" || fail "five steps back are not the drawn field"

# Undo takes the last stroke (the diagonal) away, redo puts it back.
press ctrl+z
sleep 0.3
screenshot undone
save_as undone.mor
same_field undone undone.mor
undone=$(head -c 10201 "$WORK/undone.mor")
[ "${undone:$((42 * 101 + 42)):1}" = 0 ] || fail "Ctrl+Z left the diagonal stroke"
[ "${undone:$((25 * 101 + 20)):1}" = 2 ] || fail "Ctrl+Z took more than the last stroke"
press ctrl+y
sleep 0.3
save_as redone.mor
cmp "$WORK/drawn.mor" "$WORK/redone.mor" || fail "Ctrl+Y did not bring the stroke back"

# Saved just now: Q quits at once, with exit code 0.
press q
wait_for_exit
[ "$EXIT_CODE" -eq 0 ] || fail "the lab ended with $EXIT_CODE: $(cat "$WORK/stderr")"
echo "ok: the lab draws, steps, steps back, undoes and saves what it shows"
