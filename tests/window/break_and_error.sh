#!/usr/bin/env bash
# Ctrl+C and Ctrl+Break in the window end the program with 255; a run-time
# error stop shows its line on standard output and on standard error.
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
wait_for_text title 'HAVE A GOOD FUN!'
press Return
wait_for_text banner 'insurrection option\?\(y,n\)$'
type_text y
press Return
wait_for_text load 'load the picture from a file\?\(y,n\)$'
type_text n
press Return
wait_for_text rules 'existence interval of the life of the goods'
type_text "two"
press Return 2>/dev/null || true
wait_for_exit
[ "$EXIT_CODE" = 106 ] || fail "a malformed number ended the program with $EXIT_CODE, not 106"
grep -Eqx 'Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\.' "$WORK/stdout" ||
    fail "no run-time error line on standard output: $(cat "$WORK/stdout")"
grep -Eqx 'Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\.' "$WORK/stderr" ||
    fail "no run-time error line on standard error: $(cat "$WORK/stderr")"
echo "Ctrl+C and Ctrl+Break ended with 255; $(cat "$WORK/stderr")"
