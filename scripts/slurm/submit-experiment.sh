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
if ! [[ "$shards" =~ ^[1-9][0-9]{0,7}$ ]] || ((shards > 10000000)); then
  fail "SHARDS must be a whole number from 1 to 10000000, not '$shards_and_limit'"
fi
throttle=${shards_and_limit#"$shards"}
[[ -z "$throttle" || "$throttle" =~ ^%[1-9][0-9]{0,7}$ ]] || fail "AT_ONCE must be a whole number above 0, not '$shards_and_limit'"

here=$(dirname "$(realpath "$0")")
sim=${DREADMOOR_SIM:-$(command -v dreadmoor-sim || echo "$here/../../build/release/tools/dreadmoor-sim")}
[[ -x "$sim" ]] || fail "no dreadmoor-sim at $sim: set DREADMOOR_SIM, PATH, or build this checkout"
DREADMOOR_SIM=$(realpath "$sim")
export DREADMOOR_SIM

mkdir -p "$root"
# ROOT may be shared with other users: ROOT/shards is read only when it is a regular file (a
# FIFO would block), and only what is a count is believed or repeated.
if [[ -e "$root/shards" || -L "$root/shards" ]]; then
  [[ -f "$root/shards" ]] || fail "$root/shards is not a regular file holding the shard count"
  kept=$(head -c 16 -- "$root/shards" | tr '\0' . && echo .) || fail "cannot read $root/shards"
  [[ "$kept" =~ ^[1-9][0-9]{0,7}$'\n'\.$ ]] ||
    fail "$root/shards does not hold a shard count (one line, a whole number from 1 to 10000000)"
  [[ "${kept%$'\n.'}" == "$shards" ]] ||
    fail "$root holds an experiment of ${kept%$'\n.'} shards, not $shards"
fi
# A name of its own that nobody can have planted a link under.
tmp=$(mktemp "$root/shards.XXXXXX") || fail "cannot write in $root"
echo "$shards" >"$tmp"
mv -f -- "$tmp" "$root/shards"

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
