#!/usr/bin/env bash
# A sweep as a Slurm job array on a real one-node cluster: munge, slurmctld and
# slurmd from Debian's packages, started here as root with a private slurm.conf
# and munge key in a scratch folder and private ports (no systemd, nothing of
# the machine's own Slurm used), then scripts/slurm-sweep.sh submitted with
# sbatch --wait as PARTS array tasks; their parts must merge to the table of
# one process. Every daemon started here is stopped by its PID. Where the
# cluster cannot start, the test says why and is skipped, never passed.
source "$(dirname "$0")/cluster_support.bash"

[ "$(id -u)" = 0 ] || skip "slurmd and munged run as root here, and this is $(id -un)"
for tool in munged slurmctld slurmd sbatch sinfo scancel; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps installs munge, slurm-wlm and slurm-client)"
done

daemons=()
stop_daemons() {
    local status=$?
    if [ ${#daemons[@]} -gt 0 ]; then
        # Only on the private cluster, never on a scheduler of the machine's own.
        if [ "${SLURM_CONF:-}" = "$WORK/slurm.conf" ]; then
            scancel --quiet --full --jobname=morv-sweep 2>/dev/null || true
        fi
        # slurmd, then slurmctld, then munged: the reverse of their start.
        local i pid
        for ((i = ${#daemons[@]} - 1; i >= 0; i--)); do
            pid=${daemons[i]}
            kill "$pid" 2>/dev/null || continue
            for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
            kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null || true
        done
    fi
    if [ "$status" != 0 ] && [ "$status" != "$SKIP_CODE" ]; then
        for log in "$WORK"/log/*; do
            [ -f "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
        done
        ls "$WORK"/jobs/*.log >/dev/null 2>&1 && tail -n 5 "$WORK"/jobs/*.log
    fi
    rm -rf "$WORK"
    exit "$status"
}
trap stop_daemons EXIT
trap 'exit 1' INT TERM HUP

# A port nothing listens on (a connection is refused).
free_port() {
    local port
    for _ in $(seq 100); do
        port=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return
        fi
    done
    skip "no free port found for the cluster"
}

mkdir -m 700 "$WORK/munge"
mkdir "$WORK/state" "$WORK/spool" "$WORK/log" "$WORK/jobs"
head -c 1024 /dev/urandom >"$WORK/munge/munge.key"
chmod 400 "$WORK/munge/munge.key"
socket=$WORK/munge/socket
munged --foreground --force --key-file="$WORK/munge/munge.key" --socket="$socket" \
    --pid-file="$WORK/munge/munged.pid" --seed-file="$WORK/munge/seed" \
    --log-file="$WORK/log/munged.log" 2>>"$WORK/log/munged.log" &
daemons+=($!)
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || skip "munged did not start: $(tail -n 3 "$WORK/log/munged.log")"

host=$(hostname -s)
controller_port=$(free_port)
node_port=$(free_port)
[ "$node_port" != "$controller_port" ] || node_port=$((controller_port + 1))
export SLURM_CONF=$WORK/slurm.conf
cat >"$SLURM_CONF" <<CONF
ClusterName=morvtest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$controller_port
SlurmdPort=$node_port
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$WORK/state
SlurmdSpoolDir=$WORK/spool
SlurmctldPidFile=$WORK/slurmctld.pid
SlurmdPidFile=$WORK/slurmd.pid
MailProg=/bin/true
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SwitchType=switch/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
ReturnToService=2
SlurmdParameters=config_overrides
NodeName=$host NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=morv Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF

slurmctld -D -i -f "$SLURM_CONF" >"$WORK/log/slurmctld.log" 2>&1 &
daemons+=($!)
slurmd -D -f "$SLURM_CONF" >"$WORK/log/slurmd.log" 2>&1 &
daemons+=($!)
state=
for _ in $(seq 300); do
    state=$(sinfo --noheader --format=%T 2>/dev/null || true)
    [ "$state" = idle ] && break
    for pid in "${daemons[@]}"; do
        kill -0 "$pid" 2>/dev/null || skip "a Slurm daemon ended at start: $(tail -n 3 "$WORK"/log/slurm*.log)"
    done
    sleep 0.1
done
[ "$state" = idle ] || skip "the node is '${state:-not known}' after 30 s, not idle: $(tail -n 3 "$WORK/log/slurmd.log")"
echo "cluster up: slurmctld on port $controller_port, slurmd on $node_port, node $host"

whole_table

# The user's job script, as a user submits it; the array and the cores are
# those of this small machine.
cd "$WORK/jobs" || exit 1
MORV=$MORV timeout 120 sbatch --wait --quiet --array=1-"$PARTS" --cpus-per-task=1 --time=00:05:00 \
    "$SOURCE/scripts/slurm-sweep.sh" "${SWEEP[@]}" ||
    fail "the job array failed ($?): $(tail -n 3 "$WORK"/jobs/*.log 2>/dev/null)"
check_parts "$WORK/jobs"

# A task run again (as after a pre-emption) resumes its part and leaves it as it was.
cp part-2.csv part-2.before
MORV=$MORV timeout 60 sbatch --wait --quiet --array=2 --cpus-per-task=1 --time=00:05:00 \
    "$SOURCE/scripts/slurm-sweep.sh" "${SWEEP[@]}" 2>/dev/null && fail "an array of one task 2 was taken as 1-N"
MORV=$MORV timeout 60 sbatch --wait --quiet --array=1-"$PARTS" --cpus-per-task=1 --time=00:05:00 \
    "$SOURCE/scripts/slurm-sweep.sh" "${SWEEP[@]}" || fail "the resubmitted array failed"
cmp part-2.before part-2.csv || fail "a resumed part changed"
