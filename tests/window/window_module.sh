#!/usr/bin/env bash
# The window lives in a module beside the program, loaded only when a window is
# to open: the program itself needs none of SDL's libraries, and without its
# module --window fails as without a display, while everything else still runs.
source "$(dirname "$0")/window_support.bash"

if readelf -d "$MORV" | grep -q 'NEEDED.*SDL'; then
    fail "the program needs SDL at start: $(readelf -d "$MORV" | grep NEEDED)"
fi
[ -f "$(dirname "$MORV")/morv-window.so" ] || fail "no window module beside $MORV"
readelf -d "$(dirname "$MORV")/morv-window.so" | grep -q 'NEEDED.*SDL2' ||
    fail "the window module does not bring SDL"

# The program on its own, without its module.
mkdir "$WORK/alone"
cp "$MORV" "$WORK/alone/morv"
ALONE="$WORK/alone/morv"

code=0
DISPLAY=:999999 "$ALONE" --window </dev/null >"$WORK/stdout" 2>"$WORK/stderr" || code=$?
[ "$code" = 1 ] || fail "--window without the module ended with $code, not 1"
[ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "expected one line on standard error, got: $(cat "$WORK/stderr")"
grep -q '^morv: .*window module' "$WORK/stderr" || fail "the line does not say why: $(cat "$WORK/stderr")"
[ ! -s "$WORK/stdout" ] || fail "--window without the module wrote to standard output"
why=$(cat "$WORK/stderr")

# The automatic choice falls back to the terminal, as without a display.
code=0
DISPLAY=:999999 "$ALONE" --mute </dev/null >"$WORK/stdout" 2>"$WORK/stderr" || code=$?
[ "$code" = 255 ] || fail "the fallback without the module ended with $code, not 255"
grep -q 'HAVE A GOOD FUN!' "$WORK/stdout" || fail "the fallback without the module wrote no title"

# The batch command needs no module: a blinker turns.
printf '%s' "$(head -c 1020 /dev/zero | tr '\0' 0)111$(head -c 9178 /dev/zero | tr '\0' 0)2333923339" \
    >"$WORK/in"
DISPLAY=:999999 "$ALONE" step --generations 1 "$WORK/in" "$WORK/out" ||
    fail "step without the module failed"
[ "$(head -c 10201 "$WORK/out" | tr -d 0)" = 111 ] || fail "step without the module stepped wrongly"
cmp -s "$WORK/in" "$WORK/out" && fail "the blinker did not turn"
echo "without the module: $why"
