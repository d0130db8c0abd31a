#!/bin/sh
# A morv sweep as a Slurm job array: array task K of N runs part K of N of the
# sweep on the cores Slurm gives it and writes part-K.csv in the submit folder.
# The sweep's options follow the script's name; every task gets the same ones:
#
#     sbatch scripts/slurm-sweep.sh --seeds 8 --generations 1000
#
# When every task is done:  morv sweep-merge table.csv part-*.csv
# (it refuses a set of parts that misses a run). A task pre-empted, cancelled or
# out of time picks up where it stopped when resubmitted: --resume keeps its rows.
# Submit with --wait (sbatch --wait ...) to return only when all tasks are done.
#
# Change the array's size, the cores and the time below, or override them on the
# sbatch line (sbatch --array=1-16 ...); the array must number its tasks 1..N.
# MORV names the program when it is not `morv` on the nodes' PATH.
#SBATCH --job-name=morv-sweep
#SBATCH --array=1-64
#SBATCH --cpus-per-task=32
#SBATCH --time=02:00:00
#SBATCH --output=part-%a.log
set -eu

k=${SLURM_ARRAY_TASK_ID:?run this script with sbatch, as a job array}
n=${SLURM_ARRAY_TASK_COUNT:?run this script with sbatch --array=1-N}
if [ "${SLURM_ARRAY_TASK_MIN:-1}" != 1 ] || [ "${SLURM_ARRAY_TASK_MAX:-$n}" != "$n" ]; then
    echo "slurm-sweep.sh: the array must be 1-N, not ${SLURM_ARRAY_TASK_MIN}-${SLURM_ARRAY_TASK_MAX}" >&2
    exit 64
fi
exec "${MORV:-morv}" sweep "$@" --jobs "${SLURM_CPUS_PER_TASK:-1}" --shard "$k/$n" --resume \
    "part-$k.csv"
