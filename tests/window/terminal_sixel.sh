# The terminal front end in a real graphics terminal: xterm as a VT340 shows
# sixel images. The program finds that out by asking the terminal, plays the
# game in it, and the xterm window shows every field cell in the colour and at
# the place of the program's own screenshot of that moment.
source "$(dirname "$0")/window_support.bash"

start_x_server
xterm -ti vt340 -geometry 120x45 -fn fixed +sb -xrm 'XTerm*allowSendEvents: true' \
    -e sh -c "'$MORV' --terminal --mute --speed 4 --pause-after 6 --screenshot '$WORK/model.png' \
        2>'$WORK/stderr'; echo \$? >'$WORK/exit'; sleep 60" &
MORV_PID=$!
WINDOW=$(timeout 20 xdotool search --sync --class xterm | head -n 1) || fail "no xterm appeared"

# The xterm window as $WORK/NAME.png and as one line of "R G B" per pixel. Sixel
# colours are whole percentages, so a channel within 2 of a PC level (0, 85,
# 170, 255) counts as that level.
shoot() {
    import -window "$WINDOW" "$WORK/$1.png"
    convert "$WORK/$1.png" -depth 8 rgb:- | od -An -v -tu1 -w3 | awk '{
        for (c = 1; c <= 3; ++c) { l = int(($c + 42) / 85) * 85; d = $c - l; if (d >= -2 && d <= 2) $c = l }
        print $1, $2, $3 }' >"$WORK/$1.rgb"
    identify -format '%w %h' "$WORK/$1.png" >"$WORK/$1.size"
}
send() {
    xdotool key --window "$WINDOW" --delay 20 "$@" 2>/dev/null
}
typed() {
    xdotool type --window "$WINDOW" --delay 20 "$1" 2>/dev/null
}

# The first pixel of the given colour, row by row, as "X Y"; empty when none.
find_colour() {
    awk -v want="$2" -v width="$(cut -d' ' -f1 "$WORK/$1.size")" '
        { if ($1 " " $2 " " $3 == want) { print (NR - 1) % width, int((NR - 1) / width); exit } }
    ' "$WORK/$1.rgb"
}

# The title's text is light grey, in whatever grey the terminal gives its ANSI colour 7.
grey_pixels() {
    awk '$1 > 150 && $1 < 250 && $1 == $2 && $2 == $3 { n++ } END { print n + 0 }' "$WORK/$1.rgb"
}
for _ in $(seq 100); do
    shoot title
    [ "$(grey_pixels title)" -gt 2000 ] && break
    sleep 0.1
done
[ "$(grey_pixels title)" -gt 2000 ] || fail "the title never showed: $(cat "$WORK/stderr")"

send Return y Return n Return
for answer in "2 3" "3 3" 8 "2 3" "3 3" 8; do
    typed "$answer"
    send Return
done
editor_keys

# The field is a sixel image: find its blue square, then the scale from its width.
for _ in $(seq 100); do
    shoot editor
    origin=$(find_colour editor "0 0 170")
    [ -n "$origin" ] && break
    sleep 0.1
done
[ -n "$origin" ] || fail "no blue field square in the xterm window"
send "${EDITOR_KEYS[@]}"
send q

# The run: wait until the lonely good at (22, 6) has died (the blocks stay), then
# compare every field cell with the program's screenshot taken at the pause.
read -r left top <<<"$origin"
# The cursor stands on the first cell: the field's left edge is taken lower down.
left=$(awk -v width="$(cut -d' ' -f1 "$WORK/editor.size")" -v row=$((top + 20)) '
    NR > row * width && $1 == 0 && $2 == 0 && $3 == 170 { print (NR - 1) % width; exit }' "$WORK/editor.rgb")
row_width=$(awk -v width="$(cut -d' ' -f1 "$WORK/editor.size")" -v top="$top" '
    NR > (top + 20) * width && NR <= (top + 21) * width && $1 == 0 && $2 == 0 && $3 == 170 { n++ } END { print n }
' "$WORK/editor.rgb")
scale=$((row_width / 202))
[ "$scale" -ge 1 ] && [ $((scale * 202)) -eq "$row_width" ] || fail "the field is $row_width pixels wide"
cell_at() {  # NAME X Y: the colour of field cell (X, Y) in the xterm window
    local px=$((left + 2 * $2 * scale + scale)) py=$((top + 2 * $3 * scale + scale))
    awk -v n=$((py * $(cut -d' ' -f1 "$WORK/$1.size") + px + 1)) 'NR == n { print $1, $2, $3; exit }' "$WORK/$1.rgb"
}
for _ in $(seq 100); do
    shoot run
    [ "$(cell_at run 10 10)" = "0 170 0" ] && [ "$(cell_at run 22 6)" = "0 0 170" ] &&
        [ "$(cell_at run 21 5)" = "0 0 170" ] && break
    sleep 0.1
done
[ "$(cell_at run 22 6)" = "0 0 170" ] || fail "the run never showed the second generation"

for _ in $(seq 100); do
    [ -s "$WORK/model.png" ] && break
    sleep 0.1
done
[ -s "$WORK/model.png" ] || fail "no screenshot at the pause"
convert "$WORK/model.png" -depth 8 rgb:- | od -An -v -tu1 -w3 >"$WORK/model.rgb"
width=$(cut -d' ' -f1 "$WORK/run.size")
mismatches=$(awk -v width="$width" -v left="$left" -v top="$top" -v scale="$scale" '
    FNR == NR { model[FNR - 1] = $0; next }
    { shown[FNR - 1] = $0 }
    END {
        bad = 0
        for (x = 0; x <= 100; ++x) for (y = 0; y <= 100; ++y) {
            split(model[(2 * y + 1) * 640 + 2 * x + 1], m, " ")
            split(shown[(top + 2 * y * scale + scale) * width + left + 2 * x * scale + scale], s, " ")
            if (m[1] != s[1] || m[2] != s[2] || m[3] != s[3]) {
                if (bad < 5) print "cell " x "," y ": " m[1] " " m[2] " " m[3] " shown as " s[1] " " s[2] " " s[3] > "/dev/stderr"
                ++bad
            }
        }
        print bad
    }' "$WORK/model.rgb" "$WORK/run.rgb")
[ "$mismatches" = 0 ] || fail "$mismatches field cells differ from the program's screenshot"
# The legend is in the image too, in white below the field.
[ "$(awk -v width="$width" -v top="$top" -v scale="$scale" '
    NR > (top + 359 * scale) * width && NR <= (top + 369 * scale) * width && $0 == "255 255 255" { n++ }
    END { print n + 0 }' "$WORK/run.rgb")" -gt 100 ] || fail "no white legend line at y = 360"

send n Return n Return
for _ in $(seq 100); do
    [ -s "$WORK/exit" ] && break
    sleep 0.1
done
[ "$(cat "$WORK/exit" 2>/dev/null)" = 0 ] || fail "the program ended with $(cat "$WORK/exit" 2>/dev/null): $(cat "$WORK/stderr")"
echo "xterm showed all 10201 cells as the screenshot, at scale $scale"
