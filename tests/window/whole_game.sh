#!/usr/bin/env bash
# The whole game in the window: the questions typed (the rule answers typed
# ahead), the editor's keys, the field with the cells in their colours, the run
# with its legend, the pause dialogue in text mode, continuing and stopping.
source "$(dirname "$0")/window_support.bash"

start_x_server
start_morv --mute --screenshot "$WORK/model.png"
play_to_rules
grep -q 'IL GIOCO MORV' "$WORK/banner.txt" || fail "no banner"

# Five of the six rule answers typed at once, while the program is still busy
# with the first prompt: every key must arrive once, in order.
answer "2 3" "3 3" 8 "2 3" "3 3"
wait_for_text rules 'create a bad military unit'
cat >"$WORK/rules-expected.txt" <<'TEXT'
Give the existence interval of the life of the goods
 ( Between 0 and 8 ) :
2 3
Give the interval of needed monster for the birth of the goods
 ( Between 1 and 8 ) :
3 3
Tell me how many units are needed to create a good military unit
 ( Between 1 and 8 ) :
8
Give the existence interval of the life of the bads
 ( Between 0 and 8 ) :
2 3
Give the interval of needed monster for the birth of the bads
 ( Between 1 and 8 ) :
3 3
Tell me how many units are needed to create a bad military unit
 ( Between 1 and 8 ) :
TEXT
diff "$WORK/rules-expected.txt" <(head -n 17 "$WORK/rules.txt") || fail "typed-ahead answers lost or doubled"
# The cursor blinks: look until it shows, for two blinks at most.
for _ in $(seq 20); do
    grep -qx 'cursor 17 0' "$WORK/rules.txt" && break
    sleep 0.05
    screenshot rules
    screen_text rules >"$WORK/rules.txt"
done
grep -qx 'cursor 17 0' "$WORK/rules.txt" || fail "the cursor is not where the answer goes"
type_text 8
press Return

# The editor: the cursor (yellow) top-left on the blue field.
wait_for_pixel() {
    local name=$1 x=$2 y=$3 colour=$4
    for _ in $(seq 100); do
        screenshot "$name"
        [ "$(pixel "$name" "$x" "$y")" = "$colour" ] && return 0
        sleep 0.2
    done
    fail "pixel ($x, $y) of $name is $(pixel "$name" "$x" "$y"), not $colour"
}
wait_for_pixel editor 1 1 FFFF55

# Cell (x, y) covers the pixels 2x+1..2x+2 by 2y+1..2y+2.
expect_cell() {
    local name=$1 x=$2 y=$3 colour=$4 what=$5
    local px=$((2 * $2 + 1)) py=$((2 * $3 + 1))
    local seen
    seen=$(convert "$WORK/$name.png" -crop "2x2+$px+$py" +repage -format %c histogram:info:- |
        grep -o '#[0-9A-F]\{6\}' | tr '\n' ' ' | sed 's/ $//')
    [ "$seen" = "#$colour" ] || fail "$name: cell ($x, $y) should be $what (#$colour), shows $seen"
}

# The editor's keys in one burst (editor_keys tells what they draw).
editor_keys
press "${EDITOR_KEYS[@]}"
wait_for_pixel edited 43 11 FFFF55

for cell in "10 10" "11 10" "10 11" "11 11"; do expect_cell edited $cell 00AA00 "a good"; done
for cell in "20 10" "21 10" "20 11" "21 11"; do expect_cell edited $cell AA0000 "a bad"; done
expect_cell edited 21 5 FFFF55 "the cursor"
expect_cell edited 22 6 00AA00 "a good"
expect_cell edited 20 6 0000AA "empty (the cursor left it)"
expect_cell edited 22 5 0000AA "empty (the cursor left it)"
expect_cell edited 20 5 0000AA "empty"
expect_cell edited 0 0 0000AA "empty (the cursor left it)"
expect_cell edited 100 100 0000AA "empty"
expect_cell edited 50 50 0000AA "empty"
[ "$(pixel edited 210 100)" = 000000 ] || fail "right of the field is not black"
[ "$(pixel edited 100 210)" = 000000 ] || fail "below the field is not black"
help=$(convert "$WORK/edited.png" -crop 160x10+100+280 +repage -format %c histogram:info:- | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' ')
[ "$help" = "#000000 #FFFFFF " ] || fail "no white help text at (100, 280): $help"

# Hidden and shown again while the editor waits for a key (nothing else
# redraws the graphics screen then): the window is drawn anew.
xdotool windowunmap --sync "$WINDOW"
xdotool windowmap --sync "$WINDOW"
sleep 0.5
screenshot exposed
differing=$(compare -metric AE "$WORK/exposed.png" "$WORK/edited.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "the window shown again differs in $differing pixels"

# 'q' ends the editor; the run shows the legend and the still blocks.
type_text q
for _ in $(seq 100); do
    screenshot run
    legend=$(convert "$WORK/run.png" -crop 300x10+40+360 +repage -format %c histogram:info:- | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' ')
    [ "$legend" = "#000000 #FFFFFF " ] && break
    sleep 0.2
done
[ "$legend" = "#000000 #FFFFFF " ] || fail "no legend at (40, 360): $legend"
sleep 0.5
screenshot run
for cell in "10 10" "11 10" "10 11" "11 11"; do expect_cell run $cell 00AA00 "a good"; done
for cell in "20 10" "21 10" "20 11" "21 11"; do expect_cell run $cell AA0000 "a bad"; done
expect_cell run 21 5 0000AA "empty (no cursor in the run)"
[ "$(colours run)" = "#000000 #0000AA #00AA00 #AA0000 #FFFFFF" ] || fail "run colours are $(colours run)"

# Enter pauses: the graphics screen as the program holds it is written to the
# model file as graphics mode is left; the window showed the same, pixel for pixel.
press Return
wait_for_text pause 'Do you want to save the picture\?\(y,n\)$'
differing=$(compare -metric AE "$WORK/run.png" "$WORK/model.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "the window differs from the graphics screen in $differing pixels"
grep -q 'Give the\|HAVE A GOOD FUN\|IL GIOCO' "$WORK/pause.txt" && fail "the text screen did not come back blank"
[ "$(colours pause)" = "#000000 #AAAAAA" ] || fail "pause screen colours are $(colours pause)"
type_text n
press Return
wait_for_text continue 'Do you want to continue\?\(y,n\)$'
type_text y
press Return

# Graphics again, redrawn whole: field, blocks and legend.
wait_for_pixel again 21 21 00AA00
sleep 0.5
screenshot again
for cell in "10 10" "11 11"; do expect_cell again $cell 00AA00 "a good"; done
for cell in "20 10" "21 11"; do expect_cell again $cell AA0000 "a bad"; done
differing=$(compare -metric AE "$WORK/again.png" "$WORK/run.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "the graphics screen came back different in $differing pixels"

press Return
wait_for_text pause2 'Do you want to save the picture\?\(y,n\)$'
type_text n
press Return
wait_for_text continue2 'Do you want to continue\?\(y,n\)$'
type_text n
press Return
# The window stays with the closing line until a key is pressed.
wait_for_text end '^Thank you for your collaboration\.$'
sleep 0.3
kill -0 "$MORV_PID" 2>/dev/null || fail "the window went with the last screen"
# The program ends on the key press; the key's release finds no window.
press space 2>/dev/null || true
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "the game ended with $EXIT_CODE, not 0"
echo "whole game played in the window"
