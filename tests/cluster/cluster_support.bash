# Shared by the cluster tests: the program's path, a scratch folder, the small
# sweep both tests run, and the checks on what they give back.
set -euo pipefail

MORV=$(realpath "$1")
SOURCE=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/morv-cluster.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
SKIP_CODE=77

# 16 rule sets, both insurrection choices, three seeds: 96 runs of a few seconds in all.
SWEEP=(--good-survival 2:3-4 --good-birth 3 --good-military 3-4 --bad-survival 1-2:3
       --bad-birth 3:3-4 --bad-military 4 --seeds 3 --generations 100)
PARTS=4

skip() {
    echo "SKIPPED: $*"
    exit "$SKIP_CODE"
}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The one-process table the parts must merge to, byte for byte.
whole_table() {
    "$MORV" sweep "${SWEEP[@]}" --jobs 2 "$WORK/whole.csv" 2>"$WORK/whole.log" ||
        fail "the one-process sweep failed: $(cat "$WORK/whole.log")"
}

# Merges the parts in $1 and holds the result against the one-process table.
check_parts() {
    local folder=$1
    local found
    found=$(find "$folder" -name 'part-*.csv' | wc -l)
    [ "$found" = "$PARTS" ] || fail "$found parts in $folder, not $PARTS: $(ls "$folder")"
    # One part short: refused, naming a run of the missing part.
    local code=0
    "$MORV" sweep-merge "$WORK/short.csv" $(find "$folder" -name 'part-*.csv' ! -name "part-$PARTS.csv" | sort) \
        2>"$WORK/short.log" || code=$?
    [ "$code" = 65 ] || fail "sweep-merge took $((PARTS - 1)) of $PARTS parts (exit $code)"
    grep -q "is missing (part $PARTS/$PARTS, which no input holds)" "$WORK/short.log" ||
        fail "sweep-merge did not name the missing part: $(cat "$WORK/short.log")"
    [ ! -e "$WORK/short.csv" ] || fail "a refused merge left a table"
    "$MORV" sweep-merge "$WORK/merged.csv" "$folder"/part-*.csv ||
        fail "sweep-merge refused the parts"
    cmp "$WORK/whole.csv" "$WORK/merged.csv" || fail "the merged parts differ from the one-process table"
    echo "$PARTS parts merged to the one-process table: $(($(grep -vc '^#' "$WORK/whole.csv") - 1)) runs, $(wc -c <"$WORK/whole.csv") bytes"
}
