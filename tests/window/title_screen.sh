#!/usr/bin/env bash
# The title screen in the window: the program's text in the console font, light
# grey on black, a blinking cursor on the line after it.
source "$(dirname "$0")/window_support.bash"

start_x_server
# What the program writes, from a run without a window (no key ever comes,
# so it ends during the tune).
"$MORV" --headless --mute </dev/null >"$WORK/headless.txt" 2>/dev/null || true
[ "$(wc -l <"$WORK/headless.txt")" -ge 23 ] || fail "the headless run wrote no title"

start_morv --mute
wait_for_text title 'HAVE A GOOD FUN!'

head -n 23 "$WORK/headless.txt" | sed 's/ *$//' >"$WORK/expected.txt"
head -n 23 "$WORK/title.txt" >"$WORK/shown.txt"
diff "$WORK/expected.txt" "$WORK/shown.txt" || fail "the window shows other text than the program wrote"
[ -z "$(sed -n '24,25p' "$WORK/title.txt" | tr -d '\n')" ] || fail "the last two lines are not blank"

# Light grey on black, nothing else.
[ "$(colours title)" = "#000000 #AAAAAA" ] || fail "text screen colours are $(colours title)"

# The cursor blinks at the start of line 24 (row 23), where the next character goes.
seen_on=no
seen_off=no
for i in $(seq 30); do
    screenshot blink
    screen_text blink >"$WORK/blink.txt"
    if grep -qx 'cursor 23 0' "$WORK/blink.txt"; then seen_on=yes; else seen_off=yes; fi
    [ "$seen_on$seen_off" = yesyes ] && break
    sleep 0.1
done
[ "$seen_on" = yes ] || fail "no cursor at row 23, column 0"
[ "$seen_off" = yes ] || fail "the cursor does not blink"

echo "title screen shown as written"
