#!/usr/bin/env bash
# Ctrl+C and Ctrl+Break in the window end the program with 255; a run-time
# error stop shows its line on standard output and on standard error, and its
# words under it in the window.
source "$(dirname "$0")/window_support.bash"

start_x_server

for chord in ctrl+c ctrl+Pause; do
    start_morv --mute
    wait_for_text title 'HAVE A GOOD FUN!'
    press "$chord" 2>/dev/null || true  # the window may be gone before the release
    wait_for_exit
    [ "$EXIT_CODE" = 255 ] || fail "$chord ended the program with $EXIT_CODE, not 255"
done

# A rule answer that is no number: run-time error 106.
start_morv --mute
play_to_rules
answer two
# The window stays with the error line until a key is pressed.
wait_for_text error '^Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\.$'
wait_for_text words "^morv: 'two' is not a valid number$"
sleep 0.3
kill -0 "$MORV_PID" 2>/dev/null || fail "the window went before the error line could be read"
press space 2>/dev/null || true
wait_for_exit
[ "$EXIT_CODE" = 106 ] || fail "a malformed number ended the program with $EXIT_CODE, not 106"
grep -Eqx 'Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\.' "$WORK/stdout" ||
    fail "no run-time error line on standard output: $(cat "$WORK/stdout")"
grep -Eqx 'Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\.' "$WORK/stderr" ||
    fail "no run-time error line on standard error: $(cat "$WORK/stderr")"
# Graphics that cannot start (no 8 x 8 font): exit code 1, the window showing
# the last text screen until it is closed.
mkdir "$WORK/fonts"
ln -s "$FONT" "$WORK/fonts/cp850-8x16.psf.gz"
MORV_FONT_DIR="$WORK/fonts" start_morv --mute
play_to_rules
answer "2 3" "3 3" 3 "2 3" "3 3" 3
wait_for_text rules 'create a bad military unit'
sleep 0.3
kill -0 "$MORV_PID" 2>/dev/null || fail "the window went when graphics could not start"
request_close
wait_for_exit
[ "$EXIT_CODE" = 1 ] || fail "graphics that cannot start ended with $EXIT_CODE, not 1"

# The window closed in the editor: 255 as Ctrl-Break, the drawing kept.
start_morv --mute
play_to_rules
answer "2 3" "3 3" 3 "2 3" "3 3" 3
sleep 0.5
press Insert
sleep 0.3
request_close
wait_for_exit
[ "$EXIT_CODE" = 255 ] || fail "closing the window in the editor ended with $EXIT_CODE, not 255"
kept=$(ls "$WORK/state/morv"/*.mor 2>/dev/null | head -n 1)
[ -n "$kept" ] || fail "the drawing was not kept: $(cat "$WORK/stderr")"
[ "$(head -c 1 "$kept")" = 1 ] || fail "the kept picture lacks the good unit drawn at (0, 0)"
grep -Fq "morv: the picture is kept in '$kept'" "$WORK/stderr" ||
    fail "no line says where the picture is: $(cat "$WORK/stderr")"

echo "Ctrl+C and Ctrl+Break ended with 255; the closed window kept the drawing"
