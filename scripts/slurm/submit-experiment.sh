#!/usr/bin/env bash
# Submits a dreadmoor-sim experiment to Slurm as a job array of SHARDS tasks, one shard each,
# and the merge of their folders as a job that starts once every task has succeeded:
#
#   scripts/slurm/submit-experiment.sh ROOT OUT SHARDS[%AT_ONCE] dreadmoor-sim-options...
#   scripts/slurm/submit-experiment.sh /shared/dt-study /shared/dt-study/merged 16%8 \
#       --seed 1 --runs 100 --dt 1/120,1/60,1/30
#
# ROOT (shard-K folders, the tasks' slurm-*.out logs) and OUT must be on a file system every
# node sees. AT_ONCE limits how many tasks run at the same time. Prints both job ids.
# A --plot-scale among the options goes to the merge, which draws the pictures.
# sbatch's own variables choose the rest (SBATCH_PARTITION, SBATCH_TIMELIMIT, SBATCH_ACCOUNT).
# The program: $DREADMOOR_SIM if set, else dreadmoor-sim on PATH, else this checkout's
# build/release/tools/dreadmoor-sim; its absolute path is handed to the jobs, so every node
# must see it there too.
set -euo pipefail

fail() { echo "submit-experiment.sh: $*" >&2; exit 2; }

(($# >= 3)) || fail "usage: submit-experiment.sh ROOT OUT SHARDS[%AT_ONCE] dreadmoor-sim-options..."
root=$(realpath -m "$1") out=$(realpath -m "$2") shards_and_limit=$3
shift 3
shards=${shards_and_limit%%\%*}
[[ "$shards" =~ ^[1-9][0-9]*$ ]] || fail "SHARDS must be a whole number above 0, not '$shards_and_limit'"
throttle=${shards_and_limit#"$shards"}
[[ -z "$throttle" || "$throttle" =~ ^%[1-9][0-9]*$ ]] || fail "AT_ONCE must be a whole number above 0, not '$shards_and_limit'"

here=$(dirname "$(realpath "$0")")
sim=${DREADMOOR_SIM:-$(command -v dreadmoor-sim || echo "$here/../../build/release/tools/dreadmoor-sim")}
[[ -x "$sim" ]] || fail "no dreadmoor-sim at $sim: set DREADMOOR_SIM, PATH, or build this checkout"
DREADMOOR_SIM=$(realpath "$sim")
export DREADMOOR_SIM

mkdir -p "$root"
if [[ -f "$root/shards" && "$(<"$root/shards")" != "$shards" ]]; then
  fail "$root holds an experiment of $(<"$root/shards") shards, not $shards"
fi
echo "$shards" >"$root/shards.tmp"
mv "$root/shards.tmp" "$root/shards"

array=$(sbatch --parsable --array="0-$((shards - 1))$throttle" --output="$root/slurm-%A_%a.out" \
  "$here/experiment.sbatch" "$root" "$@")
array=${array%%;*}
merge_options=()
for ((i = 1; i <= $#; ++i)); do
  next=$((i + 1))
  [[ "${!i}" == --plot-scale ]] && merge_options=(--plot-scale "${!next:-}")
  [[ "${!i}" == --plot-scale=* ]] && merge_options=("${!i}")
done
merge=$(sbatch --parsable --dependency="afterok:$array" --output="$root/slurm-%j-merge.out" \
  "$here/merge.sbatch" "$root" "$out" "${merge_options[@]}")
echo "array job $array"
echo "merge job ${merge%%;*}"
