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

# ROOT is a shared folder that other users may write to, so ROOT/shards is checked to be a
# regular file (a FIFO would block the read) holding nothing but the count before bash does
# any arithmetic with it: bash evaluates the text of a variable in (( )) as an expression,
# command substitutions in array subscripts included.
read_shard_count() {
  local file=$1 text
  [[ -f "$file" ]] || fail "$file is not a regular file holding the shard count"
  text=$(head -c 16 -- "$file" | tr '\0' . && echo .) || fail "cannot read $file"
  if ! [[ "$text" =~ ^[1-9][0-9]{0,7}$'\n'\.$ ]] || ((10#${text%$'\n.'} > 10000000)); then
    fail "$file does not hold a shard count (one line, a whole number from 1 to 10000000)"
  fi
  shards=$((10#${text%$'\n.'}))
}

(($# >= 1)) || fail "usage: sbatch --array=0-N experiment.sbatch ROOT dreadmoor-sim-options..."
root=$1
shift
[[ -n "${SLURM_ARRAY_TASK_ID:-}" ]] || fail "not a task of a job array (sbatch --array=0-N)"
sim=${DREADMOOR_SIM:-$(command -v dreadmoor-sim)} || fail "no dreadmoor-sim: set DREADMOOR_SIM or PATH"
task=$SLURM_ARRAY_TASK_ID
[[ "$task" =~ ^(0|[1-9][0-9]{0,7})$ ]] || fail "SLURM_ARRAY_TASK_ID is not a task number: '$task'"

mkdir -p "$root"
if [[ ! -e "$root/shards" && ! -L "$root/shards" ]]; then
  # shellcheck disable=SC2153 # Slurm sets the array's bounds
  # Only a whole array 0..N-1 tells the count; a part of one (a resubmission) cannot.
  [[ "${SLURM_ARRAY_TASK_MIN:-}" == 0 && "${SLURM_ARRAY_TASK_MAX:-}" =~ ^(0|[1-9][0-9]{0,7})$ &&
     "${SLURM_ARRAY_TASK_COUNT:-}" == "$((SLURM_ARRAY_TASK_MAX + 1))" ]] ||
    fail "$root/shards is missing and --array is not 0-N: cannot tell the shard count"
  # A name of its own that nobody can have planted a link under.
  tmp=$(mktemp "$root/shards.$task.XXXXXX") || fail "cannot write in $root"
  echo $((SLURM_ARRAY_TASK_MAX + 1)) >"$tmp"
  mv -f -- "$tmp" "$root/shards"
fi
read_shard_count "$root/shards"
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
