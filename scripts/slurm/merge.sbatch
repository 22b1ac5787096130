#!/usr/bin/env bash
# Joins the shards that experiment.sbatch wrote under ROOT into one experiment folder OUT:
#
#   sbatch --dependency=afterok:ARRAY_JOB scripts/slurm/merge.sbatch ROOT OUT [merge options]
#
# The options after OUT go to `dreadmoor-sim merge` (--partial, --plot-scale). A shard that
# never ran has no folder, and merge then names its runs as missing.
# The program: $DREADMOOR_SIM if set (submit-experiment.sh sets it), else dreadmoor-sim on PATH.
#SBATCH --job-name=dreadmoor-merge
set -euo pipefail

fail() { echo "merge.sbatch: $*" >&2; exit 2; }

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

(($# >= 2)) || fail "usage: sbatch merge.sbatch ROOT OUT [merge options]"
root=$1 out=$2
shift 2
sim=${DREADMOOR_SIM:-$(command -v dreadmoor-sim)} || fail "no dreadmoor-sim: set DREADMOOR_SIM or PATH"
[[ -e "$root/shards" || -L "$root/shards" ]] || fail "$root holds no shards of an experiment (no $root/shards)"
read_shard_count "$root/shards"

dirs=()
for ((k = 0; k < shards; ++k)); do
  [[ -d "$root/shard-$k" ]] && dirs+=("$root/shard-$k")
done
((${#dirs[@]})) || fail "none of the $shards shards of $root has a folder"
exec "$sim" merge "$out" "${dirs[@]}" "$@"
