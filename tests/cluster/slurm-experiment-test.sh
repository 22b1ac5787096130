#!/usr/bin/env bash
# An experiment submitted to a real Slurm with scripts/slurm/submit-experiment.sh, as a job
# array of four shards and a merge after them, ends in the folder that one command on one
# machine writes. The cluster is private to this test (tests/cluster/private-slurm.sh) and is
# stopped at its end, whatever the outcome.
#   slurm-experiment-test.sh DREADMOOR_SIM PROJECT_ROOT
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR
source "$here/experiment-test-frame.sh"
source "$here/private-slurm.sh"

need_commands munged slurmctld slurmd sbatch squeue scontrol sinfo
stop_at_exit+=(private_slurm_stop)
private_slurm_start "$work/slurm"
run_on_one_machine

cd "$work" || exit
DREADMOOR_SIM=$sim "$repo/scripts/slurm/submit-experiment.sh" "$work/root" "$work/merged" 4 \
  "${experiment[@]}" >submitted
array=$(awk '/^array job/ {print $3}' submitted)
merge=$(awk '/^merge job/ {print $3}' submitted)

job_states() { scontrol show job "$array" && scontrol show job "$merge"; }
show_job_logs() {
  echo "the jobs' states and logs:" >&2
  job_states | grep -E 'JobId|JobState' >&2 || true
  tail -n 20 "$work"/root/slurm-*.out >&2 || true
}

deadline=$((SECONDS + 90))
while [[ -n "$(squeue -h -j "$array,$merge" 2>/dev/null)" ]]; do
  ((SECONDS < deadline)) || { echo "the jobs did not end within 90 s" >&2; show_job_logs; exit 1; }
  sleep 0.5
done
states=$(job_states | grep -o 'JobState=[A-Z]*' | sort | uniq -c)
[[ "$states" =~ ^\ *5\ JobState=COMPLETED$ ]] ||
  { echo "not every task and the merge ended COMPLETED" >&2; show_job_logs; exit 1; }
expect_same_experiment "$work/merged"
echo "four Slurm tasks and their merge wrote the one-machine experiment"
