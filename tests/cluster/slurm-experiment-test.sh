#!/usr/bin/env bash
# An experiment submitted to a real Slurm with scripts/slurm/submit-experiment.sh, as a job
# array of four shards and a merge after them, ends in the folder that one command on one
# machine writes. Tasks submitted again on their own go on where their shard stopped, or do
# nothing when it is complete, and a second merge is the same folder again. The cluster is
# private to this test (tests/cluster/private-slurm.sh) and is stopped at its end, whatever
# the outcome.
#   slurm-experiment-test.sh DREADMOOR_SIM PROJECT_ROOT
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR
source "$here/experiment-test-frame.sh"
# shellcheck source-path=SCRIPTDIR
source "$here/private-slurm.sh"

need_commands munged slurmctld slurmd sbatch squeue scontrol sinfo
# A scale other than the automatic one shows that the merge draws with the experiment's.
experiment+=(--plot-scale log)
stop_at_exit+=(private_slurm_stop)
private_slurm_start "$work/slurm"
run_on_one_machine
cd "$work" || exit
export DREADMOOR_SIM=$sim
slurm_scripts=$repo/scripts/slurm

show_jobs() {
  local job
  echo "the jobs' states and logs:" >&2
  for job in "$@"; do scontrol show job "$job" | grep -E 'JobId|JobState' >&2 || true; done
  tail -n 20 "$work"/root/slurm-*.out >&2 || true
}

# Waits until the jobs (and every task of an array) have left the queue, all COMPLETED.
expect_jobs_completed() {
  local deadline=$((SECONDS + 60)) job
  while [[ -n "$(squeue -h -j "$(IFS=,; echo "$*")" 2>/dev/null)" ]]; do
    ((SECONDS < deadline)) || { echo "jobs $* did not end within 60 s" >&2; show_jobs "$@"; return 1; }
    sleep 0.5
  done
  for job in "$@"; do
    if scontrol show job "$job" | grep -o 'JobState=[A-Z]*' | grep -vqx JobState=COMPLETED; then
      echo "job $job did not end COMPLETED" >&2
      show_jobs "$@"
      return 1
    fi
  done
}

"$slurm_scripts/submit-experiment.sh" root merged 4 "${experiment[@]}" >submitted
array=$(awk '/^array job/ {print $3}' submitted)
merge=$(awk '/^merge job/ {print $3}' submitted)
expect_jobs_completed "$array" "$merge"
expect_same_experiment merged

# Shard 3 as a kill -9 leaves it: tables as NAME.partial, of whole rows, its last run missing.
rm root/shard-3/.finished
for table in runs series timings; do
  awk -F, '$1 != 11' "root/shard-3/$table.csv" >"root/shard-3/$table.csv.partial"
  rm "root/shard-3/$table.csv"
done
cp -a root/shard-1 shard-1-before
submit_task() {
  sbatch --parsable --array="$1" --output="root/slurm-%A_%a.out" \
    "$slurm_scripts/experiment.sbatch" root "${experiment[@]}"
}
resumed=$(submit_task 3)
skipped=$(submit_task 1)
merge=$(sbatch --parsable --dependency="afterok:$resumed:$skipped" --output=root/slurm-%j-merge.out \
  "$slurm_scripts/merge.sbatch" root merged-again --plot-scale log)
expect_jobs_completed "$resumed" "$skipped" "$merge"
[[ "$(grep -o '^run [0-9]*' "root/slurm-${resumed}_3.out")" == "run 11" ]] ||
  { echo "task 3 submitted again did not run just its missing run 11" >&2; show_jobs "$resumed"; exit 1; }
diff -r shard-1-before root/shard-1 || { echo "the complete shard 1 was run again" >&2; exit 1; }
expect_same_experiment merged-again
echo "four Slurm tasks, their merge, and tasks submitted again wrote the one-machine experiment"
