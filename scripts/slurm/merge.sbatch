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

(($# >= 2)) || fail "usage: sbatch merge.sbatch ROOT OUT [merge options]"
root=$1 out=$2
shift 2
sim=${DREADMOOR_SIM:-$(command -v dreadmoor-sim)} || fail "no dreadmoor-sim: set DREADMOOR_SIM or PATH"
[[ -f "$root/shards" ]] || fail "$root holds no shards of an experiment (no $root/shards)"
shards=$(<"$root/shards")

dirs=()
for ((k = 0; k < shards; ++k)); do
  [[ -d "$root/shard-$k" ]] && dirs+=("$root/shard-$k")
done
((${#dirs[@]})) || fail "none of the $shards shards of $root has a folder"
exec "$sim" merge "$out" "${dirs[@]}" "$@"
