#!/usr/bin/env bash
# The README's GNU parallel recipe with local jobs instead of SSH logins: PARTS
# processes of one worker each, their parts merged to the table of one process.
source "$(dirname "$0")/cluster_support.bash"

command -v parallel >/dev/null || skip "GNU parallel is missing (scripts/install-deps installs parallel)"
parallel --version 2>/dev/null | grep -q 'GNU parallel' || skip "parallel is not GNU parallel"

whole_table
mkdir "$WORK/parts"
cd "$WORK/parts" || exit 1
seq 1 "$PARTS" | parallel --jobs 2 --halt now,fail=1 \
    "$MORV" sweep "${SWEEP[@]}" --jobs 1 --shard {}/"$PARTS" part-{}.csv 2>"$WORK/parallel.log" ||
    fail "a part failed: $(cat "$WORK/parallel.log")"
check_parts "$WORK/parts"
