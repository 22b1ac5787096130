# shellcheck shell=bash
# A single-node Slurm cluster of its own, for a test: munged, slurmctld and slurmd on a private
# munge socket and key, free ports picked at start, all state and logs in one folder. Nothing
# of the machine's own Slurm or munge set-up is read or touched, so two builds testing at once
# or a leftover from a killed run cannot meet it.
#
# Source it, then: private_slurm_start DIR (exports SLURM_CONF); private_slurm_stop when done.

private_slurm_pids=()

# Two ports no one listens on now. The kernel picks them; the short gap until the daemons
# bind them is a race no other test of this project takes part in.
private_slurm_free_ports() {
  perl -MIO::Socket::INET -e '
    my @sockets = map { IO::Socket::INET->new(Listen => 1, LocalAddr => "0.0.0.0", LocalPort => 0)
                        or die "no free port: $!\n" } 1 .. 2;
    print join(" ", map { $_->sockport } @sockets), "\n";'
}

private_slurm_write_conf() {
  local dir=$1 node=$2 ctld_port=$3 slurmd_port=$4
  cat >"$dir/slurm.conf" <<CONF
ClusterName=dreadmoortest
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/munge.sock
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
MailProg=/bin/true
# Cancelled jobs get SIGKILL two seconds after SIGTERM, so stopping the cluster is quick.
KillWait=2
# A merge whose shards failed is cancelled at once rather than left waiting for ever.
DependencyParameters=kill_invalid_depend
ReturnToService=2
PlugStackConfig=$dir/plugstack.conf
NodeName=$node NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=test Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
  : >"$dir/plugstack.conf"
}

# Starts a daemon in the foreground of a background job, so its pid is ours to stop, and in a
# session of its own, so that a signal to the test's process group (timeout's) leaves it to
# private_slurm_stop, which stops the jobs before their daemons.
private_slurm_daemon() {
  local log=$1
  shift
  setsid "$@" >"$log" 2>&1 &
  private_slurm_pids+=($!)
}

# The node answers and is idle, or the daemons' logs and a failure.
private_slurm_wait_idle() {
  local dir=$1 node=$2 deadline=$((SECONDS + 30))
  until [[ "$(sinfo -h -n "$node" -o %t 2>/dev/null)" == idle ]]; do
    if ((SECONDS >= deadline)); then
      echo "the private Slurm node did not come up idle within 30 s; its daemons' logs:" >&2
      tail -n 30 "$dir"/*.log "$dir"/*.out >&2 || true
      return 1
    fi
    sleep 0.5
  done
}

private_slurm_start() {
  local dir=$1 node ports
  node=$(hostname -s)
  # munged refuses a socket whose folder others cannot enter.
  mkdir -p "$dir/state" "$dir/spool"
  mkdir -m 0755 "$dir/munge"
  head -c 1024 /dev/urandom >"$dir/munge/munge.key"
  chmod 0600 "$dir/munge/munge.key"
  private_slurm_daemon "$dir/munged.out" munged --foreground --socket="$dir/munge/munge.sock" \
    --key-file="$dir/munge/munge.key" --pid-file="$dir/munge/munged.pid" \
    --log-file="$dir/munged.log" --seed-file="$dir/munge/munged.seed"
  ports=$(private_slurm_free_ports)
  # shellcheck disable=SC2086 # the two ports are two arguments
  private_slurm_write_conf "$dir" "$node" $ports
  export SLURM_CONF=$dir/slurm.conf
  private_slurm_daemon "$dir/slurmctld.out" slurmctld -D -i
  private_slurm_daemon "$dir/slurmd.out" slurmd -D
  private_slurm_wait_idle "$dir" "$node"
}

# Stops what private_slurm_start started and waits until it is gone: the jobs first, so that
# their steps end with them, then the daemons (TERM, and KILL for what is left after ten
# seconds), then any job process that outlived its daemons, known by this cluster's
# SLURM_CONF in its environment and a session of its own.
private_slurm_stop() {
  local pid deadline
  ((${#private_slurm_pids[@]})) || return 0
  scancel --user="$(id -un)" 2>/dev/null || true
  deadline=$((SECONDS + 15))
  while [[ -n "$(squeue -h 2>/dev/null)" ]] && ((SECONDS < deadline)); do sleep 0.2; done
  kill -TERM "${private_slurm_pids[@]}" 2>/dev/null || true
  deadline=$((SECONDS + 10))
  for pid in "${private_slurm_pids[@]}"; do
    while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  private_slurm_pids=()
  private_slurm_kill_leftover_steps
}

private_slurm_kill_leftover_steps() {
  local pid session ours
  ours=$(ps -o sid= -p $$)
  while read -r pid session; do
    [[ "$session" != "$ours" ]] &&
      { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "SLURM_CONF=$SLURM_CONF" &&
      kill -KILL "$pid" 2>/dev/null
  done < <(ps -e -o pid=,sid=)
  return 0
}
