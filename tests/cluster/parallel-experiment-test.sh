#!/usr/bin/env bash
# An experiment's shards run by GNU Parallel with the command line of docs/guide/clusters.md
# (this machine as its one host) and merged end in the folder that one command on one machine
# writes. Without one shard the merge is refused, naming that shard's runs; with --partial it
# merges the rest; and running just that shard again completes the experiment byte for byte.
#   parallel-experiment-test.sh DREADMOOR_SIM PROJECT_ROOT
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR
source "$here/experiment-test-frame.sh"

need_commands parallel
run_on_one_machine
cd "$work" || exit

# The guide's line across hosts, with this machine, ':', as the only host (where --return has
# nothing to copy). HOME keeps parallel's own files in the test's folder.
run_shards() {
  HOME=$work parallel --will-cite --sshlogin 1/: --workdir . --return 'shard-{}' --cleanup \
    "$sim" "${experiment[@]}" --shard '{}/4' --out 'shard-{}' ::: "$@" >shards.log 2>&1 ||
    { cat shards.log >&2; return 1; }
}

run_shards 0 1 2 3
"$sim" merge merged shard-0 shard-1 shard-2 shard-3
expect_same_experiment merged

rm -r shard-2
status=0
"$sim" merge refused shard-0 shard-1 shard-3 2>refused.err || status=$?
[[ $status -eq 2 && $(wc -l <refused.err) -eq 1 ]] ||
  { echo "merge without shard 2 ended with status $status and said:" >&2; cat refused.err >&2; exit 1; }
grep -Eq '\b2\b.*\b6\b.*\b10\b' refused.err ||
  { echo "merge without shard 2 did not name its runs 2, 6 and 10:" >&2; cat refused.err >&2; exit 1; }

"$sim" merge partial shard-0 shard-1 shard-3 --partial 2>/dev/null
diff <(seq 0 11 | grep -vxE '2|6|10') <(tail -n +2 partial/runs.csv | cut -d, -f1) ||
  { echo "merge --partial did not hold exactly the runs of the shards given" >&2; exit 1; }

run_shards 2
"$sim" merge merged-again shard-0 shard-1 shard-2 shard-3
expect_same_experiment merged-again
echo "four shards run by GNU Parallel, a missing one and its re-run merged as expected"
