#!/usr/bin/env bash
# The Slurm scripts read ROOT/shards, a file in a folder other users may write to. Whatever it
# holds, they must run nothing it names and must not loop on it: what is not a regular file
# holding one count is refused with one line and status 2 before any arithmetic, and neither
# dreadmoor-sim nor sbatch is started. Needs no Slurm: the scripts run as a task would, with
# a dreadmoor-sim and an sbatch that only record their arguments.
#   slurm-scripts-input-test.sh PROJECT_ROOT
set -uo pipefail
repo=$1
scripts=$repo/scripts/slurm
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for program in dreadmoor-sim sbatch; do
  # shellcheck disable=SC2016 # $0 and $* are the fake's own
  printf '#!/bin/sh\necho "$0 $*" >>"%s/started"\necho 1\n' "$work" >"$work/bin/$program"
  chmod +x "$work/bin/$program"
done
export DREADMOOR_SIM=$work/bin/dreadmoor-sim PATH=$work/bin:$PATH
export SLURM_ARRAY_TASK_ID=1 SLURM_ARRAY_TASK_MIN=0 SLURM_ARRAY_TASK_MAX=3 SLURM_ARRAY_TASK_COUNT=4
failures=0

# Each case: a name and how ROOT/shards is made (in the current folder, ROOT).
cases=(
  "command in a subscript|printf '%s\n' 'task[\$(touch PWNED)]+2' >shards"
  "bare command|printf '%s\n' '\$(touch PWNED)' >shards"
  "a variable's name|printf '%s\n' 'SLURM_ARRAY_TASK_ID' >shards"
  "an expression|printf '%s\n' '2+2' >shards"
  "zero|printf '0\n' >shards"
  "negative|printf -- '-4\n' >shards"
  "a sign|printf '+4\n' >shards"
  "leading zero|printf '04\n' >shards"
  "octal-looking|printf '010\n' >shards"
  "space before|printf ' 4\n' >shards"
  "space after|printf '4 \n' >shards"
  "no line end|printf '4' >shards"
  "two lines|printf '4\n4\n' >shards"
  "CRLF|printf '4\r\n' >shards"
  "beyond the limit|printf '10000001\n' >shards"
  "past 64 bits|printf '99999999999999999999\n' >shards"
  "empty|: >shards"
  "NUL inside|printf '4\0\n' >shards"
  "a FIFO|mkfifo shards"
  "a folder|mkdir shards"
  "a link to a FIFO|mkfifo fifo && ln -s fifo shards"
  "a dangling link|ln -s nowhere shards"
)

check_refused() {  # script name, case name, exit status, stderr file
  local script=$1 name=$2 status=$3 err=$4
  local problem=""
  ((status == 2)) || problem="exit status $status, not 2"
  [[ -e "$work/root/PWNED" ]] && problem+=" ran the planted command"
  [[ -e "$work/started" ]] && problem+=" started $(cat "$work/started")"
  [[ $(wc -l <"$err") == 1 ]] || problem+=" stderr is not one line: $(cat "$err")"
  grep -q "^$script: .*shards" "$err" || problem+=" stderr does not name the file: $(cat "$err")"
  if [[ -n "$problem" ]]; then
    echo "FAIL $script, $name:$problem" >&2
    ((++failures))
  fi
}

for entry in "${cases[@]}"; do
  name=${entry%%|*} make=${entry#*|}
  for script in experiment.sbatch merge.sbatch submit-experiment.sh; do
    root=$work/root
    rm -rf "$root" "$work/started"
    mkdir "$root"
    (cd "$root" && eval "$make")
    case $script in
      experiment.sbatch) args=("$root" --seed 1 --runs 4) ;;
      merge.sbatch) mkdir "$root/shard-0"; args=("$root" "$work/merged") ;;
      submit-experiment.sh) args=("$root" "$work/merged" 4 --seed 1 --runs 4) ;;
    esac
    # The scripts must not block on a FIFO; timeout only keeps a failing case from hanging
    # the whole test.
    (cd "$root" && timeout 20 bash "$scripts/$script" "${args[@]}" >"$work/out" 2>"$work/err")
    check_refused "$script" "$name" $? "$work/err"
  done
done

# The count as the scripts themselves write it still works.
rm -rf "$work/root" "$work/started"
mkdir -p "$work/root/shard-0" "$work/root/shard-1"
printf '4\n' >"$work/root/shards"
bash "$scripts/experiment.sbatch" "$work/root" --seed 1 --runs 4 >/dev/null ||
  { echo "FAIL experiment.sbatch refused a good count" >&2; ((++failures)); }
grep -q -- "--shard 1/4 --out $work/root/shard-1\$" "$work/started" ||
  { echo "FAIL experiment.sbatch started: $(cat "$work/started")" >&2; ((++failures)); }
rm -f "$work/started"
bash "$scripts/merge.sbatch" "$work/root" "$work/merged" >/dev/null ||
  { echo "FAIL merge.sbatch refused a good count" >&2; ((++failures)); }
grep -q -- "merge $work/merged $work/root/shard-0 $work/root/shard-1\$" "$work/started" ||
  { echo "FAIL merge.sbatch started: $(cat "$work/started")" >&2; ((++failures)); }
rm -f "$work/started"
bash "$scripts/submit-experiment.sh" "$work/root" "$work/merged" 4 --seed 1 >/dev/null ||
  { echo "FAIL submit-experiment.sh refused its own count" >&2; ((++failures)); }
[[ $(cat "$work/root/shards") == 4 ]] || { echo "FAIL shards now holds $(cat "$work/root/shards")" >&2; ((++failures)); }
# A task of a whole array writes the count when it is missing.
rm -rf "$work/root" "$work/started"
mkdir -p "$work/root/shard-1"
if ! bash "$scripts/experiment.sbatch" "$work/root" --seed 1 >/dev/null ||
  [[ $(cat "$work/root/shards") != 4 ]]; then
  echo "FAIL the first task did not record 4 shards" >&2
  ((++failures))
fi
# The task number comes from the environment; it too is only used once it is a number.
rm -rf "$work/root" "$work/started"
SLURM_ARRAY_TASK_ID='a[$(touch PWNED)]' bash -c "cd '$work' && bash '$scripts/experiment.sbatch' '$work/root' --seed 1" 2>/dev/null
[[ $? == 2 && ! -e "$work/PWNED" && ! -e "$work/started" ]] ||
  { echo "FAIL a task number that is an expression was used" >&2; ((++failures)); }

((failures == 0)) && echo "all cases refused as they should be"
exit $((failures != 0))
