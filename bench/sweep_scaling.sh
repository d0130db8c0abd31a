#!/usr/bin/env bash
# Runs and generations per second of one real sweep three ways, side by side: one worker, one
# process with a thread per core, and a process per core each doing its part
# with one worker (--jobs 1 --shard K/N). Usage: [CORES=N] bench/sweep_scaling.sh MORV [SWEEP OPTIONS]
# Without options it sweeps the goods' rules against one bad rule set.
set -euo pipefail
morv=$1
shift
options=("$@")
if [ ${#options[@]} -eq 0 ]; then
    options=(--bad-survival 2:3 --bad-birth 3 --generations 1000)
fi
cores=${CORES:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() { date +%s.%N; }
rate() { echo "scale=1; $1 / ($3 - $2)" | bc; }
# The generations a table's runs went through: the column last_generation, found by its
# name in the header (the start column of a random field holds no comma or quote).
generations() {
    awk -F, '/^#/ { next } !h { for (i = 1; i <= NF; i++) if ($i == "last_generation") c = i; h = 1; next }
        { n += $c } END { printf "%d", n }' "$@"
}

# The runs counted by a sweep of no generations (an option is given once: the options'
# --generations left out).
count_options=()
for ((i = 0; i < ${#options[@]}; i++)); do
    if [[ ${options[i]} == --generations ]]; then
        i=$((i + 1))
    elif [[ ${options[i]} != --generations=* ]]; then
        count_options+=("${options[i]}")
    fi
done
runs=$("$morv" sweep "${count_options[@]}" --generations 0 "$work/count.csv" 2>&1 | sed -n 's/^morv sweep: \([0-9]*\) runs.*/\1/p')
one_runs=$(( (runs + 7) / 8 ))

start=$(seconds)
"$morv" sweep "${options[@]}" --jobs 1 --shard 1/8 "$work/one.csv" 2>/dev/null
end=$(seconds)
one=$(rate "$one_runs" "$start" "$end")
one_generations=$(rate "$(generations "$work/one.csv")" "$start" "$end")

start=$(seconds)
"$morv" sweep "${options[@]}" --jobs "$cores" "$work/threads.csv" 2>/dev/null
end=$(seconds)
threads=$(rate "$runs" "$start" "$end")
all_generations=$(generations "$work/threads.csv")
threads_generations=$(rate "$all_generations" "$start" "$end")

start=$(seconds)
for k in $(seq 1 "$cores"); do
    "$morv" sweep "${options[@]}" --jobs 1 --shard "$k/$cores" "$work/part-$k.csv" 2>/dev/null &
done
wait
end=$(seconds)
processes=$(rate "$runs" "$start" "$end")
processes_generations=$(rate "$all_generations" "$start" "$end")
"$morv" sweep-merge "$work/merged.csv" "$work"/part-*.csv
cmp -s "$work/merged.csv" "$work/threads.csv" || { echo "the parts differ from the whole sweep" >&2; exit 1; }

echo "runs: $runs (one worker: $one_runs of them), cores: $cores"
echo "one worker:                 $one runs/s, $one_generations generations/s"
echo "one process, $cores threads:  $threads runs/s, $threads_generations generations/s"
echo "$cores processes, 1 thread:   $processes runs/s, $processes_generations generations/s"
echo "threads / processes:        $(echo "scale=3; $threads / $processes" | bc)"
