#!/usr/bin/env bash
# A game in the window recorded as an animation and as statistics: one frame
# for the drawing and one per generation, each shown for the time the window's
# speed gives it, the last one the screen as the pause found it.
source "$(dirname "$0")/window_support.bash"

start_x_server
cd "$WORK"
start_morv --mute --speed 20 --pause-after 10 --record "$WORK/run.gif" --stats "$WORK/run.csv" \
    --screenshot "$WORK/shot.png"
play_to_editor
# A row of three goods, a blinker, drawn from the top-left corner.
press Down Insert Right Insert Right Insert Right
type_text q
wait_for_text pause 'Do you want to save the picture\?\(y,n\)$'
stop_at_pause
[ "$EXIT_CODE" = 0 ] || fail "the game ended with $EXIT_CODE: $(cat "$WORK/stderr")"
[ -s "$WORK/stderr" ] && fail "unexpected messages: $(cat "$WORK/stderr")"

frames=$(identify -format '%T\n' "$WORK/run.gif" | wc -l)
[ "$frames" = 11 ] || fail "$frames frames, not the drawing and 10 generations"
delays=$(identify -format '%T\n' "$WORK/run.gif" | sort -u | tr '\n' ' ' | sed 's/ $//')
[ "$delays" = 5 ] || fail "frame delays are $delays hundredths, not 5 (20 generations a second)"
convert "$WORK/run.gif" -coalesce "$WORK/frame-%02d.png"
differing=$(compare -metric AE "$WORK/frame-10.png" "$WORK/shot.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "the last frame differs from the screen in $differing pixels"
differing=$(compare -metric AE "$WORK/frame-09.png" "$WORK/frame-10.png" null: 2>&1 || true)
[ "$differing" != 0 ] || fail "the blinker did not turn between the last two frames"
[ "$(grep -c '^[0-9]' "$WORK/run.csv")" = 11 ] || fail "the statistics do not hold 11 generations"
grep -qx '10,3,0,0,0,0,0,4' "$WORK/run.csv" || fail "generation 10 is not the blinker: $(tail -n 1 "$WORK/run.csv")"
ls -A "$WORK" | grep -q '^\.' && fail "a temporary was left: $(ls -A "$WORK")"
echo "the window's run recorded frame by frame"
