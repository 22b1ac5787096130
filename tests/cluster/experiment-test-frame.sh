# shellcheck shell=bash
# What the cluster tests share. A test sources this with its arguments, the dreadmoor-sim to
# test and the project's root, and gets: a temporary folder $work, removed at exit together
# with whatever the test added to $stop_at_exit (called first); the packages it names
# installed if missing; the one-machine folder of the experiment to compare against.
set -euo pipefail

sim=$1
repo=$2
# shellcheck disable=SC2054 # the commas are dreadmoor-sim's lists
experiment=(--seed 1 --runs 3 --dt 1/60,0.05 --humans 20,35 --seconds 20)
runs=12

work=$(mktemp -d)
chmod 0755 "$work"  # munged wants its socket's folders open to all
stop_at_exit=()

end_test() {
  local status=$? stop
  for stop in "${stop_at_exit[@]}"; do "$stop" || true; done
  rm -rf "$work"
  exit "$status"
}
trap end_test EXIT
# A test that runs too long is stopped by timeout with SIGTERM: it must still clean up.
trap 'echo "stopped by a signal before the end" >&2; exit 124' TERM INT HUP PIPE

# Installs the tests' packages if a command is missing (as root; otherwise the install script
# prints the line to run, and the test fails).
need_commands() {
  local command
  for command in "$@"; do
    command -v "$command" >/dev/null || { "$repo/scripts/install-deps.sh" --tests; return; }
  done
}

# The experiment run in one command on this machine: what every merge must equal.
run_on_one_machine() {
  "$sim" "${experiment[@]}" --out "$work/one" >"$work/one.log" 2>&1 ||
    { cat "$work/one.log" >&2; return 1; }
}

# The merged folder holds the one-machine folder's files, byte for byte, but timings.csv, which
# must name every run.
expect_same_experiment() {
  local merged=$1 path name
  for path in "$work/one"/* "$merged"/*; do
    name=${path##*/}
    [[ "$name" == timings.csv ]] || cmp "$work/one/$name" "$merged/$name"
  done
  diff <(seq 0 $((runs - 1))) <(tail -n +2 "$merged/timings.csv" | cut -d, -f1 | sort -n) ||
    { echo "$merged/timings.csv does not name every run once" >&2; return 1; }
}
