#!/usr/bin/env python3
"""zantor-annotate on a real Slurm cluster started on this machine (Debian's slurm-wlm and munge).

Starts munged, slurmctld and slurmd with a configuration of their own in a temporary folder (own
ports, own munge socket: nothing of the machine's own is touched), submits
tools/annotate-slurm.sbatch over 44 games in 4 tasks, cancels one task after it has written a
whole game and before it has finished, puts it back in the queue, and compares the merged file
(the last task to finish merges) byte for byte with a run on one machine. Every daemon and job
is stopped afterwards, whatever happened.

  slurm_test.py ZANTOR_ANNOTATE ZANTOR

Needs root (slurmd runs jobs as their users) and the packages slurm-wlm and munge
(tests/install_packages.sh installs them); without them it fails and says so.
"""
import os
import random
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SBATCH_SCRIPT = os.path.join(REPO, "tools", "annotate-slurm.sbatch")
ANNOTATE = None
ENGINE = None

GAMES = 44
TASKS = 4
HELD_TASK = 2
DEPTH = 2
# Bounds for waits on the cluster's state, far above what the steps take (seconds), so that a
# loaded machine only makes the test slower.
NODE_READY_WITHIN = 60
JOB_DONE_WITHIN = 600
DAEMON_STOP_GRACE = 5
# Seconds a job step's credential lives; also the wait before a requeued task starts again.
CREDENTIAL_LIFETIME = 30


def generate_games(count, seed):
    """PGN text of `count` games whose legality holds by construction: each side only shuffles
    its knights between their home squares and a3/c3/f3/h3 (a6/c6/f6/h6), which no other piece
    can reach or is attacked from, and pushes its b, d, e and g pawns one square once. No move
    gives check, no two knights share a target, so each move's SAN is just its piece and square.
    Returns the text and each game's number of plies."""
    rng = random.Random(seed)
    text, lengths = [], []
    for number in range(1, count + 1):
        knights = {"w": {"b": "b1", "g": "g1"}, "b": {"b": "b8", "g": "g8"}}
        pawns = {"w": ["b3", "d3", "e3", "g3"], "b": ["b6", "d6", "e6", "g6"]}
        plies = rng.randrange(16, 61)
        moves = []
        for ply in range(plies):
            side = "w" if ply % 2 == 0 else "b"
            home_rank, out_rank = ("1", "3") if side == "w" else ("8", "6")
            choices = []
            for knight, square in knights[side].items():
                if square[1] == home_rank:
                    targets = ["a", "c"] if knight == "b" else ["f", "h"]
                    choices += [(knight, t + out_rank) for t in targets]
                else:
                    choices.append((knight, knight + home_rank))
            choices += [(None, p) for p in pawns[side]]
            knight, square = rng.choice(choices)
            if knight is None:
                pawns[side].remove(square)
                moves.append(square)
            else:
                knights[side][knight] = square
                moves.append("N" + square)
        result = rng.choice(["1-0", "0-1", "1/2-1/2", "*"])
        movetext = []
        for i, san in enumerate(moves):
            movetext.append(("%d. " % (i // 2 + 1) if i % 2 == 0 else "") + san)
        movetext.append(result)
        tags = [("Event", "Slurm test"), ("Site", "?"), ("Date", "2024.01.%02d" % (number % 28 + 1)),
                ("Round", str(number)), ("White", "Player %d" % (2 * number)),
                ("Black", "Player %d" % (2 * number + 1)), ("Result", result)]
        text.append("".join('[%s "%s"]\n' % tag for tag in tags) + "\n")
        # A line of at most 79 characters, as PGN export wants.
        line = ""
        for token in " ".join(movetext).split(" "):
            if line and len(line) + 1 + len(token) > 79:
                text.append(line + "\n")
                line = token
            else:
                line = token if not line else line + " " + token
        text.append(line + "\n\n")
        lengths.append(plies)
    return "".join(text), lengths


# The engine that the test hands zantor-annotate: the real one behind a relay that can hold a
# task's search once its output holds two whole games, so that the cancel lands mid-way for sure.
# It also counts the searches of each run of each task.
ENGINE_RELAY = r'''#!/usr/bin/env python3
import os, subprocess, sys, threading, time
task = os.environ.get("SLURM_ARRAY_TASK_ID", "0")
run = os.environ.get("SLURM_RESTART_COUNT", "0")
folder = os.environ["ZANTOR_TEST_FOLDER"]
hold = os.path.join(folder, "hold-" + task)
shard = os.path.join(folder, "work", "shard-%s.pgn" % task)
engine = subprocess.Popen([os.environ["ZANTOR_TEST_ENGINE"]], stdin=subprocess.PIPE,
                          stdout=sys.stdout.buffer, bufsize=0)
def written():
    try:
        with open(shard, encoding="utf-8") as f:
            return f.read().count("[Event ") >= 2
    except OSError:
        return False
for line in sys.stdin.buffer:
    if line.startswith(b"go"):
        if os.path.exists(hold) and written():
            open(os.path.join(folder, "held-" + task), "w").close()
            while os.path.exists(hold):
                time.sleep(0.05)
        with open(os.path.join(folder, "searches-%s-%s" % (task, run)), "a") as f:
            f.write("go\n")
    engine.stdin.write(line)
engine.stdin.close()
sys.exit(engine.wait())
'''


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Cluster:
    """munged, slurmctld and slurmd of their own, all files in `folder`."""

    def __init__(self, folder):
        self.folder = folder
        self.conf = os.path.join(folder, "slurm.conf")
        self.env = dict(os.environ, SLURM_CONF=self.conf)
        self.pid_files = []

    def start(self):
        host = socket.gethostname()
        for sub in ("state", "spool", "munge"):
            os.makedirs(os.path.join(self.folder, sub))
        munge_dir = os.path.join(self.folder, "munge")
        shutil.chown(munge_dir, "munge", "munge")
        munge_socket = os.path.join(munge_dir, "munge.socket")
        munge_pid = os.path.join(munge_dir, "munged.pid")
        self.pid_files.append(munge_pid)
        subprocess.run(["munged", "--force", "--socket", munge_socket, "--pid-file", munge_pid,
                        "--log-file", os.path.join(munge_dir, "munged.log"),
                        "--seed-file", os.path.join(munge_dir, "munged.seed")],
                       check=True, env=self.env)
        f = self.folder
        conf = [
            "ClusterName=zantor-test", "SlurmctldHost=" + host, "SlurmUser=root",
            "SlurmctldPort=%d" % free_port(), "SlurmdPort=%d" % free_port(),
            "AuthType=auth/munge",
            # A requeued job waits as long as a credential lives (120 s by default).
            "AuthInfo=socket=%s,cred_expire=%d" % (munge_socket, CREDENTIAL_LIFETIME),
            "StateSaveLocation=%s/state" % f, "SlurmdSpoolDir=%s/spool" % f,
            "SlurmctldPidFile=%s/slurmctld.pid" % f, "SlurmdPidFile=%s/slurmd.pid" % f,
            "SlurmctldLogFile=%s/slurmctld.log" % f, "SlurmdLogFile=%s/slurmd.log" % f,
            "ProctrackType=proctrack/linuxproc", "TaskPlugin=task/none",
            "JobAcctGatherType=jobacct_gather/none", "SelectType=select/cons_tres",
            "SelectTypeParameters=CR_Core", "ReturnToService=2", "MpiDefault=none",
            "SchedulerType=sched/backfill", "KillWait=%d" % DAEMON_STOP_GRACE,
            "NodeName=%s CPUs=%d State=UNKNOWN" % (host, os.cpu_count() or 1),
            "PartitionName=main Nodes=%s Default=YES MaxTime=INFINITE State=UP" % host,
        ]
        with open(self.conf, "w") as out:
            out.write("\n".join(conf) + "\n")
        self.pid_files += [os.path.join(f, "slurmd.pid"), os.path.join(f, "slurmctld.pid")]
        subprocess.run(["slurmctld", "-f", self.conf], check=True, env=self.env)
        subprocess.run(["slurmd", "-f", self.conf], check=True, env=self.env)
        self.wait_for(lambda: self.run("sinfo", "-h", "-o", "%t").strip() == "idle",
                      NODE_READY_WITHIN, "the node to be idle")

    def run(self, *command):
        return subprocess.run(command, check=True, env=self.env, stdout=subprocess.PIPE,
                              text=True).stdout

    def job_state(self, job):
        text = subprocess.run(["scontrol", "-o", "show", "job", job], env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
        found = re.search(r"JobState=(\S+)", text)
        return found.group(1) if found else "GONE"

    def wait_for(self, condition, within, what):
        deadline = time.monotonic() + within
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError("waited %d s for %s\n%s" % (within, what, self.logs()))
            time.sleep(0.2)

    def logs(self):
        text = []
        for name in ("slurmctld.log", "slurmd.log"):
            path = os.path.join(self.folder, name)
            if os.path.exists(path):
                with open(path, errors="replace") as log:
                    text.append("--- %s (end)\n%s" % (name, "".join(log.readlines()[-30:])))
        return "\n".join(text)

    def stop(self):
        """Cancels every job, then stops the daemons, the last resort being SIGKILL, and any
        process left that carries this cluster's configuration (a job's, a step's)."""
        if os.path.exists(self.conf):
            subprocess.run(["scancel", "--full", "--user=root"], env=self.env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        for pid_file in self.pid_files:
            stop_by_pid_file(pid_file)
        marker = ("SLURM_CONF=" + self.conf).encode()
        for pid in os.listdir("/proc"):
            if not pid.isdigit() or int(pid) == os.getpid():
                continue
            try:
                with open("/proc/%s/environ" % pid, "rb") as environ:
                    if marker in environ.read().split(b"\0"):
                        os.kill(int(pid), signal.SIGKILL)
            except (OSError, ProcessLookupError):
                pass


def stop_by_pid_file(pid_file):
    try:
        with open(pid_file) as f:
            pid = int(f.read().strip())
    except (OSError, ValueError):
        return
    try:
        os.kill(pid, signal.SIGTERM)
        deadline = time.monotonic() + DAEMON_STOP_GRACE
        while time.monotonic() < deadline:
            os.kill(pid, 0)
            time.sleep(0.1)
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


class SlurmArrayJob(unittest.TestCase):
    def setUp(self):
        missing = [p for p in ("munged", "slurmctld", "slurmd", "sbatch") if not shutil.which(p)]
        self.assertFalse(missing, "missing %s: run tests/install_packages.sh as root" % missing)
        self.assertEqual(os.geteuid(), 0, "slurmd runs jobs as their users: run as root")
        self.folder = tempfile.mkdtemp(prefix="zantor-slurm-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def log_of(self, task):
        path = os.path.join(self.folder, "work", "shard-%s.log" % task.split("_")[1])
        with open(path, errors="replace") as log:
            return log.read()

    def test_killed_and_requeued_task_and_merge_equal_one_machine(self):
        f = self.folder
        games, lengths = generate_games(GAMES, seed=20240601)
        pgn = os.path.join(f, "games.pgn")
        with open(pgn, "w") as out:
            out.write(games)
        single = os.path.join(f, "single.pgn")
        subprocess.run([ANNOTATE, "--depth", str(DEPTH), "--quiet", "-o", single, pgn],
                       check=True)

        relay = os.path.join(f, "engine-relay.py")
        with open(relay, "w") as out:
            out.write(ENGINE_RELAY)
        os.chmod(relay, 0o755)
        hold = os.path.join(f, "hold-%d" % HELD_TASK)
        open(hold, "w").close()

        cluster = Cluster(f)
        try:
            cluster.start()
            env = dict(cluster.env, ZANTOR_SHARDS=str(TASKS), ZANTOR_ANNOTATE=ANNOTATE,
                       ZANTOR_WORK=os.path.join(f, "work"), ZANTOR_TEST_FOLDER=f,
                       ZANTOR_TEST_ENGINE=ENGINE,
                       ZANTOR_ANNOTATE_OPTIONS="--depth %d --engine %s" % (DEPTH, relay))
            final = os.path.join(f, "final.pgn")
            array = subprocess.run([SBATCH_SCRIPT, "submit", pgn, final], check=True, env=env,
                                   stdout=subprocess.PIPE, text=True).stdout.strip()
            self.assertRegex(array, r"^[0-9]+$")
            held_task = "%s_%d" % (array, HELD_TASK)

            # The held task has written two whole games and waits in a search.
            cluster.wait_for(lambda: os.path.exists(os.path.join(f, "held-%d" % HELD_TASK)),
                             JOB_DONE_WITHIN, "task %d to be held" % HELD_TASK)
            shard = os.path.join(f, "work", "shard-%d.pgn" % HELD_TASK)
            shard_games = [n for n in range(1, GAMES + 1) if (n - 1) % TASKS == HELD_TASK - 1]
            with open(shard, encoding="utf-8") as out:
                written_before = out.read().count("[Event ")
            self.assertGreaterEqual(written_before, 2)
            self.assertLess(written_before, len(shard_games))

            cluster.run("scancel", held_task)
            cluster.wait_for(lambda: cluster.job_state(held_task) not in ("RUNNING", "COMPLETING"),
                             JOB_DONE_WITHIN, "task %d to end" % HELD_TASK)
            self.assertEqual(cluster.job_state(held_task), "CANCELLED")
            os.remove(hold)
            cluster.run("scontrol", "requeue", held_task)

            tasks = ["%s_%d" % (array, task) for task in range(1, TASKS + 1)]
            cluster.wait_for(lambda: all(cluster.job_state(t) in ("COMPLETED", "FAILED")
                                         for t in tasks), JOB_DONE_WITHIN, "the tasks to end")
            for task in tasks:
                self.assertEqual(cluster.job_state(task), "COMPLETED",
                                 "%s: %s" % (task, self.log_of(task)))
        finally:
            cluster.stop()

        # The requeued run went on from where the first stopped instead of starting again: it
        # searched the positions of the games not written (none of these games ends in mate or
        # stalemate) and at most those of the last game written, which zantor-annotate may
        # annotate again in case the kill cut it short.
        def searches(run):
            path = os.path.join(f, "searches-%d-%d" % (HELD_TASK, run))
            with open(path) as out:
                return len(out.read().splitlines())

        def positions(numbers):
            return sum(lengths[n - 1] + 1 for n in numbers)
        left = shard_games[written_before:]
        self.assertGreaterEqual(searches(1), positions(left))
        self.assertLessEqual(searches(1), positions(shard_games[written_before - 1:]))
        self.assertLess(searches(1), positions(shard_games))

        self.assertTrue(os.path.exists(os.path.join(f, "work", "merged")), "no task merged")
        with open(single, "rb") as a, open(final, "rb") as b:
            single_bytes, final_bytes = a.read(), b.read()
        self.assertEqual(single_bytes.decode().count("[%eval "),
                         sum(lengths), "every move annotated")
        self.assertTrue(final_bytes == single_bytes, "the merged file differs from one machine's")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    ANNOTATE, ENGINE = (os.path.abspath(p) for p in sys.argv[1:3])
    del sys.argv[1:]
    # No __pycache__ left in the source tree.
    sys.dont_write_bytecode = True

    # A stop from outside (CTest's time-out) still runs the clean-up that stops the daemons.
    def interrupted(signum, frame):
        raise KeyboardInterrupt("stopped by signal %d" % signum)
    signal.signal(signal.SIGTERM, interrupted)
    unittest.main(verbosity=2)
