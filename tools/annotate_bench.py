#!/usr/bin/env python3
"""Times zantor-annotate against the engine alone, and --jobs 2 against --jobs 1.

Three whole-process commands are timed in turn, round after round, their order rotated each
round so that the machine's drift falls on each of them alike:

  annotate-1  zantor-annotate --jobs 1 --depth D -q GAME
  engine      one zantor process given exactly the dialogue zantor-annotate --jobs 1 gives its
              engine (uci, setoption, isready, then per position ucinewgame / isready /
              position / go depth D),
              each command sent when the answer to the one before it has come, as the annotator
              sends them; here nothing else runs beside the engine
  annotate-2  zantor-annotate --jobs 2 --depth D -q GAME

The dialogue is recorded from a warm-up run of annotate-1 whose engine is a shell that copies
its input to a file on the way to zantor. Processor time is user + system time of a command's
whole process tree as the kernel accounts it when the process is reaped (wait4): for
zantor-annotate that includes its engines, for the engine run the engine alone. The figures are
the medians, with the smallest and largest, of the times and of the ratios of each round's pair
(annotate-1 / engine: the annotator's own cost; annotate-1 / annotate-2: the speed-up).

Example (the numbers in docs/performance.md):
  nice tools/annotate_bench.py --build build --depth 11 --rounds 5
"""
import argparse
import os
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_GAME = os.path.join(HERE, "..", "tests", "annotate", "data", "reykjavik_1972_6.pgn")

# The command of the dialogue that waits for an answer, and the first word of that answer.
REPLY_OF = {"uci": "uciok", "isready": "readyok", "go": "bestmove"}


def Cpu_Seconds(usage):
    return usage.ru_utime + usage.ru_stime


def Run_Annotator(annotate, engine, jobs, depth, game, output_path):
    """Runs zantor-annotate once; returns (wall seconds, user, system) of its process tree."""
    command = [annotate, "--jobs", str(jobs), "--depth", str(depth), "-q", "--engine", engine, game]
    with open(output_path, "wb") as output:
        start = time.perf_counter()
        child = subprocess.Popen(command, stdout=output)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{shlex.join(command)} exited with status {child.returncode}")
    return wall, usage.ru_utime, usage.ru_stime


def Record_Dialogue(annotate, engine, depth, game, folder):
    """The exact text zantor-annotate --jobs 1 writes to its engine, from one run."""
    log = os.path.join(folder, "dialogue.txt")
    wrapper = os.path.join(folder, "recording-engine")
    with open(wrapper, "w") as script:
        script.write(f"#!/bin/sh\ntee {shlex.quote(log)} | {shlex.quote(engine)}\n")
    os.chmod(wrapper, 0o755)
    Run_Annotator(annotate, wrapper, 1, depth, game, os.path.join(folder, "recorded.pgn"))
    with open(log) as text:
        return text.read()


def Dialogue_Steps(dialogue):
    """The dialogue cut after each command that waits for an answer: (text, answer's word)."""
    steps, pending = [], ""
    for line in dialogue.splitlines(keepends=True):
        pending += line
        words = line.split()
        if words and words[0] in REPLY_OF:
            steps.append((pending.encode(), REPLY_OF[words[0]]))
            pending = ""
    if pending:
        steps.append((pending.encode(), None))
    return steps


def Run_Engine_Alone(engine, steps):
    """Gives one zantor process the dialogue; returns (wall seconds, user, system) of it."""
    start = time.perf_counter()
    child = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
    into, out_of = child.stdin.fileno(), child.stdout.fileno()
    pending = b""
    for text, reply in steps:
        os.write(into, text)
        if reply is None:
            continue
        wanted = reply.encode()
        while True:
            lines = pending.split(b"\n")
            pending = lines.pop()
            if any(line.split()[:1] == [wanted] for line in lines):
                break
            read = os.read(out_of, 65536)
            if not read:
                sys.exit(f"{engine} stopped before its {reply}")
            pending += read
    child.stdin.close()
    while os.read(out_of, 65536):
        pass
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    child.stdout.close()
    return wall, usage.ru_utime, usage.ru_stime


def Spread(values, digits):
    return (f"{statistics.median(values):.{digits}f} "
            f"({min(values):.{digits}f}-{max(values):.{digits}f})")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="folder of zantor and zantor-annotate")
    parser.add_argument("--game", default=DEFAULT_GAME, help="PGN file to annotate")
    parser.add_argument("--depth", type=int, default=11)
    parser.add_argument("--rounds", type=int, default=5, help="counted rounds (after a warm-up)")
    parser.add_argument("--no-scaling", action="store_true", help="leave out annotate-2")
    args = parser.parse_args()

    annotate = os.path.abspath(os.path.join(args.build, "zantor-annotate"))
    engine = os.path.abspath(os.path.join(args.build, "zantor"))
    for program in (annotate, engine):
        if not os.access(program, os.X_OK):
            sys.exit(f"no program {program}: build it first")

    with tempfile.TemporaryDirectory(prefix="annotate-bench-") as folder:
        steps = Dialogue_Steps(Record_Dialogue(annotate, engine, args.depth, args.game, folder))
        positions = sum(1 for _, reply in steps if reply == "bestmove")
        with open(os.path.join(folder, "recorded.pgn"), "rb") as recorded:
            expected = recorded.read()

        commands = {
            "annotate-1": lambda: Run_Annotator(annotate, engine, 1, args.depth, args.game,
                                                os.path.join(folder, "out-1.pgn")),
            "engine": lambda: Run_Engine_Alone(engine, steps),
        }
        if not args.no_scaling:
            commands["annotate-2"] = lambda: Run_Annotator(annotate, engine, 2, args.depth,
                                                           args.game,
                                                           os.path.join(folder, "out-2.pgn"))
        names = list(commands)
        times = {name: [] for name in names}
        print(f"{positions} positions searched to depth {args.depth}; load average before: "
              f"{' '.join(f'{x:.2f}' for x in os.getloadavg())}", flush=True)
        for round_number in range(args.rounds):
            order = names[round_number % len(names):] + names[:round_number % len(names)]
            for name in order:
                wall, user, system = commands[name]()
                times[name].append((wall, user, system))
                print(f"round {round_number + 1} {name:10} wall {wall:7.2f} s  user {user:7.2f} s"
                      f"  sys {system:5.2f} s", flush=True)
            for name in names:
                if name.startswith("annotate"):
                    with open(os.path.join(folder, f"out-{name[-1]}.pgn"), "rb") as output:
                        if output.read() != expected:
                            sys.exit(f"{name} wrote other bytes than the warm-up run")

    print(f"\nload average after: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    print(f"medians over {args.rounds} rounds (smallest-largest):")
    for name in names:
        walls = [t[0] for t in times[name]]
        users = [t[1] for t in times[name]]
        systems = [t[2] for t in times[name]]
        cpus = [t[1] + t[2] for t in times[name]]
        print(f"  {name:10} wall {Spread(walls, 2)} s, cpu {Spread(cpus, 2)} s "
              f"(user {Spread(users, 2)}, sys {Spread(systems, 2)}); "
              f"{positions / statistics.median(walls):.2f} positions/s wall, "
              f"{positions / statistics.median(cpus):.2f} per cpu second")

    def Ratios(a, b, figure):
        return [figure(x) / figure(y) for x, y in zip(times[a], times[b])]

    def Wall(t):
        return t[0]

    def Cpu(t):
        return t[1] + t[2]

    print("ratios of each round's pair, median (smallest-largest):")
    print(f"  annotate-1 / engine      cpu {Spread(Ratios('annotate-1', 'engine', Cpu), 3)}"
          f", wall {Spread(Ratios('annotate-1', 'engine', Wall), 3)}")
    if not args.no_scaling:
        print(f"  annotate-1 / annotate-2  wall {Spread(Ratios('annotate-1', 'annotate-2', Wall), 3)}"
              f", cpu {Spread(Ratios('annotate-1', 'annotate-2', Cpu), 3)}")


if __name__ == "__main__":
    main()
