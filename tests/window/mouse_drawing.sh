#!/usr/bin/env bash
# Drawing with the mouse in the editor: the left button puts goods, the right
# bads, the middle button and Shift with the left clear; a drag paints a line
# without gaps; each cell shows at once, and the keys go on from the last cell
# painted. Drawn in a window scaled twice with black borders, then in one
# smaller than the screen, scaled down. Under rules that keep every unit and
# make none, the run shows the drawing unchanged, and the screenshot written
# at the pause holds it.
source "$(dirname "$0")/window_support.bash"

start_x_server 1600x1200
start_morv --mute --screenshot "$WORK/model.png"
# The dialogue's text is read at the picture's own size.
xdotool windowsize "$WINDOW" 640 480
play_to_rules n
answer "0 8" "9 9" 9 "0 8" "9 9" 9

# The window scaled twice, centred in 1500 x 1100: the picture at (110, 70).
xdotool windowmove "$WINDOW" 0 0
xdotool windowsize "$WINDOW" 1500 1100
OFFSET_X=110 OFFSET_Y=70 SHOWN=1280 SIZE=1500x1100

wait_for_cursor() {
    for _ in $(seq 100); do
        screenshot "$1" "$SIZE"
        [ "$(window_cell "$1" 0 0)" = FFFF55 ] && return 0  # yellow
        sleep 0.1
    done
    fail "the editor's cursor did not show"
}

# The window point inside cell (x, y): the first point whose middle falls in
# the cell's first pixel, 2x + 1.
cell_point() {
    awk -v x="$1" -v y="$2" -v ox="$OFFSET_X" -v oy="$OFFSET_Y" -v k="$SHOWN" 'BEGIN {
        k /= 640
        px = (2 * x + 1) * k - 0.5; py = (2 * y + 1) * k - 0.5
        printf "%d %d\n", ox + (px == int(px) ? px : int(px) + 1), oy + (py == int(py) ? py : int(py) + 1)
    }'
}

# The colour the window shows in the middle of cell (x, y), as RRGGBB.
window_cell() {
    local name=$1
    awk -v x="$2" -v y="$3" -v ox="$OFFSET_X" -v oy="$OFFSET_Y" -v k="$SHOWN" 'BEGIN {
        k /= 640
        printf "%d %d\n", ox + int((2 * x + 2) * k), oy + int((2 * y + 2) * k)
    }' | {
        read -r wx wy
        pixel "$name" "$wx" "$wy"
    }
}


wait_for_window_cell() {
    local name=$1 x=$2 y=$3 colour=$4 what=$5
    for _ in $(seq 50); do
        screenshot "$name" "$SIZE"
        [ "$(window_cell "$name" "$x" "$y")" = "$colour" ] && return 0
        sleep 0.1
    done
    fail "$name: cell ($x, $y) shows $(window_cell "$name" "$x" "$y"), not $what ($colour)"
}

GREEN=00AA00 RED=AA0000 BLUE=0000AA

wait_for_cursor editor
# A click: green at once, no cursor over it; the cursor left (0, 0).
click_cell 1 10 10
wait_for_window_cell clicked 10 10 $GREEN "a good"
[ "$(window_cell clicked 0 0)" = $BLUE ] || fail "the cursor stayed at (0, 0)"

# A drag across the field: a line of goods from (20, 20) to (30, 25).
drag 1 20 20 30 25
wait_for_window_cell dragged 30 25 $GREEN "the end of the line"
line="20 20|21 20|22 21|23 21|24 22|25 22|26 23|27 23|28 24|29 24|30 25"
IFS='|' read -ra line_cells <<<"$line"
for cell in "${line_cells[@]}"; do
    # shellcheck disable=SC2086
    [ "$(window_cell dragged $cell)" = $GREEN ] || fail "the dragged line misses cell ($cell)"
done

# The right button: a bad, and a line of bads; Shift with the left clears.
click_cell 3 60 10
drag 3 60 20 70 20
xdotool keydown --window "$WINDOW" shift
click_cell 1 65 20
xdotool keyup --window "$WINDOW" shift

# Smaller than the screen: the whole picture scaled down (480 x 360).
xdotool windowsize "$WINDOW" 480 360
OFFSET_X=0 OFFSET_Y=0 SHOWN=480 SIZE=480x360
sleep 0.5
drag 3 80 30 80 40
# The middle button clears a cell of the line of goods; the cursor keys go on
# from there: Down, then Insert. (Scaled down, a cell's colours blend with its
# neighbours', so the screenshot at the pause tells what was drawn.)
click_cell 2 25 22
sleep 0.2
press Down Insert
sleep 0.3
screenshot small "$SIZE"

press q
# The run: nothing changes under these rules. Enter pauses, and graphics mode is
# left, which writes the screenshot.
sleep 0.5
press Return
xdotool windowsize "$WINDOW" 640 480
wait_for_text pause 'Do you want to save the picture\?\(y,n\)$'

# Cell (x, y) of the screenshot: pixels 2x+1..2x+2 by 2y+1..2y+2.
model_cell() {
    convert "$WORK/model.png" -crop "2x2+$((2 * $1 + 1))+$((2 * $2 + 1))" +repage -format %c histogram:info:- |
        grep -o '#[0-9A-F]\{6\}' | tr '\n' ' ' | sed 's/ $//'
}
declare -A expected
expected["10 10"]=$GREEN
for cell in "${line_cells[@]}"; do expected[$cell]=$GREEN; done
expected["25 22"]=$BLUE
expected["25 23"]=$GREEN
expected["60 10"]=$RED
for x in $(seq 60 70); do expected["$x 20"]=$RED; done
expected["65 20"]=$BLUE
for y in $(seq 30 40); do expected["80 $y"]=$RED; done
for cell in "${!expected[@]}"; do
    # shellcheck disable=SC2086
    seen=$(model_cell $cell)
    [ "$seen" = "#${expected[$cell]}" ] || fail "the screenshot shows cell ($cell) as $seen, not #${expected[$cell]}"
done
# Nothing else: count the cells of each colour in the field.
field_counts=$(convert "$WORK/model.png" -crop 202x202+1+1 +repage -sample 101x101 -format %c histogram:info:- |
    sed -n 's/^ *\([0-9]*\):.*#\([0-9A-F]\{6\}\).*/\2 \1/p' | sort | tr '\n' ' ')
[ "$field_counts" = "0000AA 10167 00AA00 12 AA0000 22 " ] ||
    fail "the field holds other cells than drawn: $field_counts"

stop_at_pause
[ "$EXIT_CODE" = 0 ] || fail "the game ended with $EXIT_CODE, not 0"
echo "drawn with the mouse at scale 2 with borders and scaled down to 480 x 360; the screenshot holds 12 goods and 22 bads as drawn"
