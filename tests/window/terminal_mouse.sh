#!/usr/bin/env bash
# The mouse in a real terminal: xterm, 110 x 60 cells of DejaVu Sans Mono, says
# that it knows the SGR-pixels mouse reports, so the program asks for them.
# Clicks and drags of the X pointer then draw in the editor: the left button
# goods, the right bads, the middle button clears, a drag a line without gaps,
# and the keys go on from the last cell painted. Twice: as an xterm shows the
# field cell for cell in half blocks (each half of a character cell a field row
# of its own), and as a VT340 shows it, a sixel image. Under rules that keep
# every unit and make none, the screenshot written at the pause holds exactly
# what was drawn.
source "$(dirname "$0")/window_support.bash"

start_x_server 1024x900

send() {
    xdotool key --delay 20 "$@"
}
typed() {
    xdotool type --delay 20 "$1"
}
shoot() {
    import -window "$WINDOW" "$WORK/$1.png"
}
# Sixel colours are whole percentages: a channel within 2 counts as the same.
near() {  # RRGGBB RRGGBB
    local a=$1 b=$2 i d
    for i in 0 2 4; do
        d=$((16#${a:i:2} - 16#${b:i:2}))
        [ "$d" -ge -2 ] && [ "$d" -le 2 ] || return 1
    done
}
has_colour() {  # NAME RRGGBB
    local colour
    for colour in $(colours "$1"); do
        near "${colour#\#}" "$2" && return 0
    done
    return 1
}
wait_for_colour() {  # NAME RRGGBB WHAT
    for _ in $(seq 100); do
        shoot "$1"
        has_colour "$1" "$2" && return 0
        sleep 0.1
    done
    fail "$3 never showed: $(cat "$WORK/stderr")"
}

# The xterm pixel in the middle of field cell (x, y).
cell_point() {
    if [ "$SCALE" = 0 ]; then
        # Half blocks: column x + 1, and of row (y + 1) / 2 the upper half for
        # an odd y, the lower half for an even one.
        echo $((CELL_WIDTH * ($1 + 1) + CELL_WIDTH / 2)) \
            $((CELL_HEIGHT * (($2 + 1) / 2) + ($2 % 2 == 1 ? CELL_HEIGHT / 4 : 3 * CELL_HEIGHT / 4)))
    else
        # The screen at the top left, each of its pixels SCALE x SCALE.
        echo $(((2 * $1 + 1) * SCALE + SCALE / 2)) $(((2 * $2 + 1) * SCALE + SCALE / 2))
    fi
}

# Cell (x, y) of the screenshot: pixels 2x+1..2x+2 by 2y+1..2y+2.
model_cell() {
    convert "$WORK/model.png" -crop "2x2+$((2 * $1 + 1))+$((2 * $2 + 1))" +repage -format %c histogram:info:- |
        grep -o '#[0-9A-F]\{6\}' | tr '\n' ' ' | sed 's/ $//'
}
GREEN=00AA00 RED=AA0000 BLUE=0000AA YELLOW=FFFF55

draw_in_xterm() {  # NAME, then xterm's own options
    local name=$1
    shift
    rm -f "$WORK/model.png" "$WORK/exit"
    # Keys go as real key events to the window under the pointer: an xterm
    # that takes sent events sends no mouse reports.
    xterm -b 0 -geometry 110x60 -fa 'DejaVu Sans Mono' -fs 8 +sb "$@" \
        -e sh -c "COLORTERM=truecolor '$MORV' --terminal --mute --screenshot '$WORK/model.png' \
            2>'$WORK/stderr'; echo \$? >'$WORK/exit'; sleep 60" &
    MORV_PID=$!
    WINDOW=$(timeout 20 xdotool search --sync --pid "$MORV_PID" | head -n 1) || fail "$name: no xterm appeared"
    xdotool mousemove --window "$WINDOW" 1 1

    # The title's light grey text, the questions, then the editor's yellow cursor.
    wait_for_colour title AAAAAA "$name: the title"
    send Return y Return n Return
    for answer in "0 8" "9 9" 9 "0 8" "9 9" 9; do
        typed "$answer"
        send Return
    done
    wait_for_colour editor $YELLOW "$name: the editor's cursor"
    # No border inside the window: 110 x 60 cells fill it.
    read -r WIDTH HEIGHT <<<"$(identify -format '%w %h' "$WORK/editor.png")"
    CELL_WIDTH=$((WIDTH / 110)) CELL_HEIGHT=$((HEIGHT / 60))
    [ $((CELL_WIDTH * 110)) = "$WIDTH" ] && [ $((CELL_HEIGHT * 60)) = "$HEIGHT" ] ||
        fail "$name: the xterm window is $WIDTH x $HEIGHT, no whole number of 110 x 60 cells"
    SCALE=0
    if [ "$name" = sixel ]; then
        # The largest whole scale with two rows free below the image.
        SCALE=$((WIDTH / 640 < (HEIGHT - 2 * CELL_HEIGHT) / 480 ? WIDTH / 640 : (HEIGHT - 2 * CELL_HEIGHT) / 480))
    fi
    # shellcheck disable=SC2046
    near "$(pixel editor $(cell_point 1 0))" $BLUE && near "$(pixel editor $(cell_point 0 0))" $YELLOW ||
        fail "$name: the field is not where $CELL_WIDTH x $CELL_HEIGHT cells (scale $SCALE) put it"

    # Two goods one above the other (in the two halves of one character cell in
    # half blocks); a line of bads straight down; a diagonal line of goods with
    # its middle cleared by the middle button; then Right and Insert put a good
    # beside it.
    click_cell 1 10 11
    click_cell 1 10 12
    drag 3 20 11 20 19
    drag 1 30 30 36 36
    click_cell 2 33 33
    wait_for_colour drawn $GREEN "$name: a good"
    send Right Insert
    sleep 0.3
    send q
    sleep 0.5
    send Return
    for _ in $(seq 100); do
        [ -s "$WORK/model.png" ] && break
        sleep 0.1
    done
    [ -s "$WORK/model.png" ] || fail "$name: no screenshot at the pause: $(cat "$WORK/stderr")"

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
        [ "$seen" = "#${expected[$cell]}" ] ||
            fail "$name: the screenshot shows cell ($cell) as $seen, not #${expected[$cell]}"
    done
    field_counts=$(convert "$WORK/model.png" -crop 202x202+1+1 +repage -sample 101x101 -format %c histogram:info:- |
        sed -n 's/^ *\([0-9]*\):.*#\([0-9A-F]\{6\}\).*/\2 \1/p' | sort | tr '\n' ' ')
    [ "$field_counts" = "0000AA 10183 00AA00 9 AA0000 9 " ] ||
        fail "$name: the field holds other cells than drawn: $field_counts"

    send n Return n Return
    for _ in $(seq 100); do
        [ -s "$WORK/exit" ] && break
        sleep 0.1
    done
    [ "$(cat "$WORK/exit" 2>/dev/null)" = 0 ] ||
        fail "$name: the program ended with $(cat "$WORK/exit" 2>/dev/null): $(cat "$WORK/stderr")"
    kill "$MORV_PID"
    wait "$MORV_PID" 2>/dev/null || true
    MORV_PID=
}

draw_in_xterm "half blocks"
draw_in_xterm sixel -ti vt340
echo "drawn with the X pointer in xterm through its pixel reports, in half blocks and in a sixel image at scale $SCALE: 9 goods and 9 bads each time"
