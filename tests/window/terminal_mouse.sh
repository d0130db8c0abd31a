#!/usr/bin/env bash
# The mouse in a real terminal: xterm, 110 x 60 cells of DejaVu Sans Mono, shows the field cell for cell in half blocks, and says that it knows
# the SGR-pixels mouse reports, so the program asks for them. Clicks and drags
# of the X pointer then draw in the editor, each half of a character cell a
# field row of its own: the left button goods, the right bads, the middle
# button clears, a drag a line without gaps, and the keys go on from the last
# cell painted. Under rules that keep every unit and make none, the screenshot
# written at the pause holds exactly what was drawn.
source "$(dirname "$0")/window_support.bash"

start_x_server 1024x900
# Keys go as real key events to the window under the pointer (xterm takes no
# mouse reports from a terminal that also takes sent events).
xterm -b 0 -geometry 110x60 -fa 'DejaVu Sans Mono' -fs 8 +sb \
    -e sh -c "COLORTERM=truecolor '$MORV' --terminal --mute --screenshot '$WORK/model.png' \
        2>'$WORK/stderr'; echo \$? >'$WORK/exit'; sleep 60" &
MORV_PID=$!
WINDOW=$(timeout 20 xdotool search --sync --class xterm | head -n 1) || fail "no xterm appeared"

xdotool mousemove --window "$WINDOW" 1 1
send() {
    xdotool key --delay 20 "$@"
}
typed() {
    xdotool type --delay 20 "$1"
}
shoot() {
    import -window "$WINDOW" "$WORK/$1.png"
}
wait_for_colour() {  # NAME RRGGBB WHAT
    for _ in $(seq 100); do
        shoot "$1"
        colours "$1" | grep -q "#$2" && return 0
        sleep 0.1
    done
    fail "$3 never showed: $(cat "$WORK/stderr")"
}

# The title's light grey text, the questions, then the editor's yellow cursor.
wait_for_colour title AAAAAA "the title"
send Return y Return n Return
for answer in "0 8" "9 9" 9 "0 8" "9 9" 9; do
    typed "$answer"
    send Return
done
wait_for_colour editor FFFF55 "the editor's cursor"
# No border inside the window: 110 x 60 cells fill it.
read -r WIDTH HEIGHT <<<"$(identify -format '%w %h' "$WORK/editor.png")"
CELL_WIDTH=$((WIDTH / 110)) CELL_HEIGHT=$((HEIGHT / 60))
[ $((CELL_WIDTH * 110)) = "$WIDTH" ] && [ $((CELL_HEIGHT * 60)) = "$HEIGHT" ] ||
    fail "the xterm window is $WIDTH x $HEIGHT, no whole number of 110 x 60 cells"

# Field cell (x, y) is column x + 1, and of row (y + 1) / 2 the upper half for
# an odd y, the lower half for an even one: the xterm pixel in its middle.
cell_point() {
    echo $((CELL_WIDTH * ($1 + 1) + CELL_WIDTH / 2)) \
        $((CELL_HEIGHT * (($2 + 1) / 2) + ($2 % 2 == 1 ? CELL_HEIGHT / 4 : 3 * CELL_HEIGHT / 4)))
}
# shellcheck disable=SC2046
[ "$(pixel editor $(cell_point 1 0))" = 0000AA ] && [ "$(pixel editor $(cell_point 0 0))" = FFFF55 ] ||
    fail "the field is not where $CELL_WIDTH x $CELL_HEIGHT cells put it"
move_to() {
    # shellcheck disable=SC2046
    xdotool mousemove --window "$WINDOW" $(cell_point "$1" "$2")
    sleep 0.05
}
click_cell() {
    move_to "$2" "$3"
    xdotool click "$1"
    sleep 0.05
}
drag() {
    local button=$1
    move_to "$2" "$3"
    xdotool mousedown "$button"
    sleep 0.05
    move_to "$4" "$5"
    xdotool mouseup "$button"
    sleep 0.05
}

# Two goods in the two halves of one character cell; a line of bads straight
# down, across every row; a diagonal line of goods with its middle cleared by
# the middle button; then Right and Insert put a good beside it.
click_cell 1 10 11
click_cell 1 10 12
drag 3 20 11 20 19
drag 1 30 30 36 36
click_cell 2 33 33
wait_for_colour drawn 00AA00 "a good"
send Right Insert
sleep 0.3
send q
sleep 0.5
send Return
for _ in $(seq 100); do
    [ -s "$WORK/model.png" ] && break
    sleep 0.1
done
[ -s "$WORK/model.png" ] || fail "no screenshot at the pause: $(cat "$WORK/stderr")"

# Cell (x, y) of the screenshot: pixels 2x+1..2x+2 by 2y+1..2y+2.
model_cell() {
    convert "$WORK/model.png" -crop "2x2+$((2 * $1 + 1))+$((2 * $2 + 1))" +repage -format %c histogram:info:- |
        grep -o '#[0-9A-F]\{6\}' | tr '\n' ' ' | sed 's/ $//'
}
GREEN=00AA00 RED=AA0000 BLUE=0000AA
declare -A expected
expected["10 11"]=$GREEN
expected["10 12"]=$GREEN
for y in $(seq 11 19); do expected["20 $y"]=$RED; done
for i in $(seq 0 6); do expected["$((30 + i)) $((30 + i))"]=$GREEN; done
expected["33 33"]=$BLUE
expected["34 33"]=$GREEN
for cell in "${!expected[@]}"; do
    # shellcheck disable=SC2086
    seen=$(model_cell $cell)
    [ "$seen" = "#${expected[$cell]}" ] || fail "the screenshot shows cell ($cell) as $seen, not #${expected[$cell]}"
done
field_counts=$(convert "$WORK/model.png" -crop 202x202+1+1 +repage -sample 101x101 -format %c histogram:info:- |
    sed -n 's/^ *\([0-9]*\):.*#\([0-9A-F]\{6\}\).*/\2 \1/p' | sort | tr '\n' ' ')
[ "$field_counts" = "0000AA 10183 00AA00 9 AA0000 9 " ] ||
    fail "the field holds other cells than drawn: $field_counts"

send n Return n Return
for _ in $(seq 100); do
    [ -s "$WORK/exit" ] && break
    sleep 0.1
done
[ "$(cat "$WORK/exit" 2>/dev/null)" = 0 ] || fail "the program ended with $(cat "$WORK/exit" 2>/dev/null): $(cat "$WORK/stderr")"
echo "drawn with the X pointer in xterm through its pixel reports: 9 goods and 9 bads as drawn"
