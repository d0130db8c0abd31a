#!/usr/bin/env bash
# The sixel encoder lives in a module beside the program, loaded only when a terminal is to be
# shown sixel images: the program itself needs no libsixel. Without its module a terminal that
# shows sixel gets the field in half blocks; beside it, in sixel.
#   sixel_module.sh MORV
set -uo pipefail
morv=$(realpath "$1")
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A picture kept at a stop stays in the scratch folder.
export XDG_STATE_HOME=$work/state

readelf -d "$morv" | grep -q 'NEEDED.*libsixel' && fail "the program needs libsixel at start"
module=$(dirname "$morv")/morv-sixel.so
[[ -f $module ]] || fail "no sixel module beside $morv"
readelf -d "$module" | grep -q 'NEEDED.*libsixel' || fail "the module does not bring libsixel"

mkdir "$work/alone"
cp "$morv" "$work/alone/morv"
cd "$work/alone" || exit 1

# A short game on a pseudo-terminal of 200 x 60 that answers, before it is asked, as a sixel
# terminal with cells of 10 x 20 pixels does; three goods drawn, two generations, no save.
keys=$'\ry\rn\r2 3\r3 3\r4\r2 3\r3 3\r4\r\033[2~\033[C\033[2~\033[C\033[2~qn\rn\rn\r'
play() { # the screen's bytes into $1
    (
        printf '\033[6;20;10t\033[?62;4c'
        sleep 1
        printf '%s' "$keys"
        sleep 5
    ) | timeout 60 script -qfec "stty cols 200 rows 60; ./morv --terminal --mute --pause-after 2" \
        "$1" >/dev/null 2>&1
}
sixel=$'\033P'

play alone.txt || fail "the game without the module ended with $?"
grep -q 'Scaled\|goods' alone.txt || fail "the game without the module showed no field"
grep -q "$sixel" alone.txt && fail "a sixel image without the module"
grep -q '▀\|▄' alone.txt || fail "no half blocks without the module"

cp "$module" .
play beside.txt || fail "the game beside the module ended with $?"
grep -q "$sixel" beside.txt || fail "no sixel image beside the module"

if ((failures > 0)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "without the module the sixel terminal got half blocks; beside it, sixel"
