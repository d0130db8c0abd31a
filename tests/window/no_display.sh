#!/usr/bin/env bash
# --window where no display can be opened: exit code 1 and one line on
# standard error that says why; without --window the program runs headless.
source "$(dirname "$0")/window_support.bash"

code=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$MORV" --window </dev/null \
    >"$WORK/stdout" 2>"$WORK/stderr" || code=$?
[ "$code" = 1 ] || fail "--window without a display ended with $code, not 1"
[ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "expected one line on standard error, got: $(cat "$WORK/stderr")"
grep -qi 'display' "$WORK/stderr" || fail "the line does not say why: $(cat "$WORK/stderr")"
[ ! -s "$WORK/stdout" ] || fail "--window without a display wrote to standard output"
cp "$WORK/stderr" "$WORK/why.txt"

# A display that does not exist is no display either.
code=0
DISPLAY=:999999 "$MORV" --window </dev/null >"$WORK/stdout" 2>"$WORK/stderr" || code=$?
[ "$code" = 1 ] || fail "--window with an unreachable display ended with $code, not 1"
[ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "expected one line on standard error, got: $(cat "$WORK/stderr")"

# The automatic choice falls back to the terminal: the title comes out on
# standard output, and the end of input ends it as Ctrl-Break does.
code=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$MORV" --mute </dev/null \
    >"$WORK/stdout" 2>"$WORK/stderr" || code=$?
[ "$code" = 255 ] || fail "the headless fallback ended with $code, not 255"
grep -q 'HAVE A GOOD FUN!' "$WORK/stdout" || fail "the headless fallback wrote no title"

# A display named that cannot be opened: the same fallback, one line on
# standard error that says so, then the stop's own line.
code=0
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:999999 "$MORV" --mute </dev/null \
    >"$WORK/stdout" 2>"$WORK/stderr" || code=$?
[ "$code" = 255 ] || fail "the fallback from a display that cannot be opened ended with $code, not 255"
grep -q 'HAVE A GOOD FUN!' "$WORK/stdout" || fail "the fallback from :999999 wrote no title"
[ "$(wc -l <"$WORK/stderr")" = 2 ] || fail "expected two lines on standard error, got: $(cat "$WORK/stderr")"
head -n 1 "$WORK/stderr" | grep ':999999' | grep -q 'running headless' ||
    fail "the first line does not name the display and the fallback: $(cat "$WORK/stderr")"
[ "$(tail -n 1 "$WORK/stderr")" = "morv: standard input ended while a key was needed" ] ||
    fail "the second line is not the stop's: $(cat "$WORK/stderr")"
echo "no display: $(cat "$WORK/why.txt")"
echo "display named but not there: $(head -n 1 "$WORK/stderr")"
