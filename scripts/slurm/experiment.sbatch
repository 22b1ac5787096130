#!/usr/bin/env bash
# One shard of a dreadmoor-sim experiment, as one task of a Slurm job array:
#
#   sbatch --array=0-7 scripts/slurm/experiment.sbatch ROOT --seed 1 --runs 100 --dt 1/60,0.05
#
# Task K of an array 0..N-1 (a throttle such as --array=0-7%4 changes nothing) runs the runs
# whose number is K mod N into ROOT/shard-K; ROOT must be a folder every node sees. The
# experiment's options are the arguments after ROOT; --shard and --out are added here.
# The shard count is kept in ROOT/shards by the first task, so that a single task submitted
# again later (sbatch --array=5 ... with the same arguments) still knows it. A task run again
# (a requeue, or that resubmission) goes on with --resume from what its folder holds, and does
# nothing if its shard is already complete.
#
# The program: $DREADMOOR_SIM if set (submit-experiment.sh sets it), else dreadmoor-sim on PATH.
#SBATCH --job-name=dreadmoor-shard
#SBATCH --requeue
set -euo pipefail

fail() { echo "experiment.sbatch: $*" >&2; exit 2; }

(($# >= 1)) || fail "usage: sbatch --array=0-N experiment.sbatch ROOT dreadmoor-sim-options..."
root=$1
shift
[[ -n "${SLURM_ARRAY_TASK_ID:-}" ]] || fail "not a task of a job array (sbatch --array=0-N)"
sim=${DREADMOOR_SIM:-$(command -v dreadmoor-sim)} || fail "no dreadmoor-sim: set DREADMOOR_SIM or PATH"
task=$SLURM_ARRAY_TASK_ID

mkdir -p "$root"
if [[ ! -f "$root/shards" ]]; then
  # shellcheck disable=SC2153 # Slurm sets the array's bounds
  # Only a whole array 0..N-1 tells the count; a part of one (a resubmission) cannot.
  ((SLURM_ARRAY_TASK_MIN == 0 && SLURM_ARRAY_TASK_COUNT == SLURM_ARRAY_TASK_MAX + 1)) ||
    fail "$root/shards is missing and --array is not 0-N: cannot tell the shard count"
  echo $((SLURM_ARRAY_TASK_MAX + 1)) >"$root/shards.$task.tmp"
  mv "$root/shards.$task.tmp" "$root/shards"
fi
shards=$(<"$root/shards")
((task < shards)) || fail "task $task is beyond the $shards shards of $root"

dir=$root/shard-$task
finished=$dir/.finished
if [[ -e "$finished" ]]; then
  echo "shard $task/$shards in $dir is complete already"
  exit 0
fi
resume=()
[[ -e "$dir/runs.csv" || -e "$dir/runs.csv.partial" ]] && resume=(--resume)
"$sim" "$@" --shard "$task/$shards" --out "$dir" "${resume[@]}"
touch "$finished"
