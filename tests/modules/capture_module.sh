#!/usr/bin/env bash
# The recordings' encoders and the plots live in a module beside the program, loaded only
# when an animation is recorded or a chart or a map drawn: the program itself needs none of
# giflib, libwebp or cairo. Without its module each of those ends as when its file cannot be
# written, with one line that says why, and leaves no file behind; everything else still runs.
#   capture_module.sh MORV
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

needed=$(readelf -d "$morv" | grep NEEDED)
for library in cairo fontconfig freetype gif webp X11 xcb SDL; do
    grep -qi "lib$library" <<<"$needed" && fail "the program needs lib$library at start: $needed"
done
module=$(dirname "$morv")/morv-capture.so
[[ -f $module ]] || fail "no capture module beside $morv"
for library in cairo gif webp; do
    readelf -d "$module" | grep -q "NEEDED.*lib$library" || fail "the module does not bring lib$library"
done

# The program on its own, without its modules.
mkdir "$work/alone"
cp "$morv" "$work/alone/morv"
cd "$work/alone" || exit 1
alone=./morv
printf '%s' "$(head -c 1020 /dev/zero | tr '\0' 0)111$(head -c 9178 /dev/zero | tr '\0' 0)2333923339" \
    >in.mor

# One case: the exit code, the one line on standard error, and the folder's files afterwards.
expect() { # CODE LINE(a pattern) FILES -- COMMAND...
    local code=$1 line=$2 files=$3
    shift 4
    local status=0
    "$@" </dev/null >out.txt 2>err.txt || status=$?
    [[ $status == "$code" ]] || fail "$* ended with $status, not $code: $(cat err.txt)"
    # shellcheck disable=SC2053  # the line may hold a pattern
    [[ $(cat err.txt) == $line ]] || fail "$*: standard error says '$(cat err.txt)', not '$line'"
    [[ $(ls -A | grep -v -e '^morv$' -e '^in.mor$' -e '^out.txt$' -e '^err.txt$' | tr '\n' ' ') == "$files" ]] ||
        fail "$* leaves: $(ls -A | tr '\n' ' ')"
}
why="cannot find the capture module morv-capture.so"

expect 0 "" "out.mor " -- "$alone" step --generations 1 in.mor out.mor
[[ $(head -c 10201 out.mor | tr -d 0) == 111 ]] && ! cmp -s in.mor out.mor ||
    fail "step without the module stepped wrongly"
rm -f out.mor

expect 1 "morv: cannot create the recording run.gif: $why" "" -- \
    "$alone" step --generations 2 --record run.gif in.mor out.mor
expect 1 "morv: cannot create the recording run.webp: $why" "" -- \
    "$alone" --headless --record run.webp

# The statistics still come without the module, and are read before it is needed.
expect 0 "" "out.mor run.csv " -- "$alone" step --generations 3 --stats run.csv in.mor out.mor
rm -f out.mor
expect 1 "morv: the chart chart.png could not be written: $why" "run.csv " -- \
    "$alone" chart run.csv chart.png
printf 'not a table\n' >bad.csv
expect 65 "morv: bad.csv line 1: *" "bad.csv run.csv " -- "$alone" chart bad.csv chart.png
rm -f bad.csv

printf '2 3 3 3 9 2 3 3 3 9\n0 0 9 9 9 0 0 9 9 9\n' >rules.txt
expect 0 "morv sweep: * runs in *" "rules.txt run.csv table.csv " -- \
    "$alone" sweep --start in.mor --rules-file rules.txt --generations 20 table.csv
expect 1 "morv sweep-map: cannot write map.png: $why" "rules.txt run.csv table.csv " -- \
    "$alone" sweep-map table.csv map.png --x good_survival_max --y bad_survival_min

# Beside its module, the same program draws the map.
cp "$module" .
"$alone" sweep-map table.csv map.png --x good_survival_max --y bad_survival_min 2>err.txt ||
    fail "sweep-map with the module: $(cat err.txt)"
file map.png | grep -q 'PNG image data' || fail "no map with the module"

if ((failures > 0)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "without the module: $why"
