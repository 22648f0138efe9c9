#!/usr/bin/env python3
"""A short match through XBoard and Polyglot, the way players run Zantor, and a check that
the match script notices the faults it exists to count.

Usage: real_match_test.py ZANTOR short|faults [CTEST_TIMEOUT_SECONDS]
  short   four games against Fairy-Max, both searching to depth 5 under a one-minute clock,
          colours alternating: every game must end normally, with no illegal move, time
          forfeit, crash or disconnect by Zantor
  faults  one game each with an engine that crashes, answers an illegal move or stops
          answering: the script must count exactly that fault and fail; and one against an
          opponent that dies at its start: the game never played is the opponent's fault

Every match here ends by the match script's own bound (see match_limit) before this script's,
and this script's before CTest's TIMEOUT for the test, so that a hung match still leaves its
summary and files in the log instead of being killed silently.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
MATCH = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools", "match.py")
FAULTY = os.path.join(HERE, "faulty_engine.py")
ENGINE = None

COUNTS = re.compile(r"illegal moves: (\d+), time forfeits: (\d+), crashes: (\d+), disconnects: (\d+)")


# Slack between the match script's own bound and this script's, and before CTest's: starting
# Python, reading the debug file and printing the summary.
SLACK_SECONDS = 30


def match_limit(games, base_seconds, increment=0.0):
    """The match script's own bound, in seconds, after which it stops XBoard and reports the
    match as hung (mirrors the computation in tools/match.py)."""
    per_game = 2 * (base_seconds + 300 * increment) + 30
    return games * per_game + 60


def seconds_of(base):
    minutes, seconds = base.split(":")
    return 60 * int(minutes) + int(seconds)


def run_match(engine_command, games, base, folder, depth=0, opponent=("--opponent", "fairymax")):
    """(exit status, output) of one match. The match script stops a hung match itself and says
    so; this bound only catches the script itself hanging, and then keeps what it printed."""
    limit = match_limit(games, seconds_of(base)) + SLACK_SECONDS
    process = subprocess.Popen(
        [sys.executable, MATCH, "--no-install", *opponent, "--games", str(games),
         "--tc", base, "--inc", "0", "--depth", str(depth), "--out", folder,
         "--engine", engine_command],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, start_new_session=True)
    try:
        output, _ = process.communicate(timeout=limit)
        return process.returncode, output
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        output, _ = process.communicate()
        debug = os.path.join(folder, "xboard-debug.txt")
        tail = ""
        if os.path.exists(debug):
            with open(debug, encoding="utf-8", errors="replace") as f:
                tail = "".join(f.readlines()[-40:])
        return None, "%s\nthe match script did not end within %d s; end of %s:\n%s" % (
            output, limit, debug, tail)


def fault_counts(output):
    m = COUNTS.search(output)
    assert m, output
    return dict(zip(("illegal", "time", "crash", "disconnect"), map(int, m.groups())))


def pgn_games(folder):
    """(White, Black, Result, number of moves) of each game in the PGN."""
    with open(os.path.join(folder, "games.pgn"), encoding="utf-8", errors="replace") as f:
        text = f.read()
    games = []
    for chunk in re.split(r"\n(?=\[Event )", text.strip()):
        tags = dict(re.findall(r'^\[(\w+) "(.*)"\]$', chunk, re.M))
        body = re.sub(r"\{[^}]*\}", "", chunk.split("\n\n", 1)[-1])
        moves = len(re.findall(r"\b\d+\.(?!\.)", body))
        games.append((tags.get("White"), tags.get("Black"), tags.get("Result"), moves))
    return games


class ShortMatch(unittest.TestCase):
    def test_every_game_ends_normally(self):
        games = SHORT_GAMES
        # Kept when a check fails, for its PGN and XBoard's debug file.
        folder = tempfile.mkdtemp(prefix="zantor-match-")
        # A shallow depth with a clock far larger than such games take: the clock is still sent
        # and kept by XBoard, but a loaded machine (or a sanitizer build) cannot run it out, so
        # only a real fault in Zantor fails this test.
        status, output = run_match(ENGINE, games, SHORT_CLOCK, folder, depth=SHORT_DEPTH)
        output += "\n(match files in %s)" % folder
        self.assertEqual(fault_counts(output),
                         {"illegal": 0, "time": 0, "crash": 0, "disconnect": 0}, output)
        self.assertEqual(status, 0, output)
        self.assertIn("%d games requested, %d played, %d in the PGN" % (games, games, games),
                      output)
        played = pgn_games(folder)
        self.assertEqual(len(played), games, output)
        # Colours alternate, and every game has moves and a result.
        self.assertEqual([w == "Zantor" for w, _, _, _ in played], [True, False] * (games // 2))
        for white, black, result, moves in played:
            self.assertIn("Zantor", (white, black))
            self.assertIn(result, ("1-0", "0-1", "1/2-1/2"))
            self.assertGreater(moves, 0)
        shutil.rmtree(folder)


# Fault injected into Zantor's answers, the counter that must show it, the answer it breaks.
FAULTS = [
    ("crash", "crash", 3),
    ("illegal", "illegal", 3),
    ("hang", "time", 3),
]
# Both engines search to this depth, a few milliseconds a move, so before the fault neither
# comes near its clock even on a loaded machine: the only fault in the game is the injected
# one. The clock still has to run out after a crash or a hang, so it is kept short.
FAULT_DEPTH = 3
FAULT_CLOCK = "0:10"


class FaultsAreCounted(unittest.TestCase):
    def test_each_fault_is_counted_and_fails_the_match(self):
        for mode, counter, answer in FAULTS:
            with self.subTest(mode), tempfile.TemporaryDirectory(prefix="zantor-fault-") as folder:
                command = "%s %s %s %s" % (FAULTY, mode, answer, ENGINE)
                status, output = run_match(command, 1, FAULT_CLOCK, folder, depth=FAULT_DEPTH)
                expected = {"illegal": 0, "time": 0, "crash": 0, "disconnect": 0}
                expected[counter] = 1
                self.assertEqual(fault_counts(output), expected, output)
                self.assertEqual(status, 1, output)

    def test_an_opponent_that_dies_is_not_zantors_fault(self):
        # XBoard cannot start the opponent and never begins the game: the match fails, and the
        # summary puts the game on the opponent, not on Zantor as a disconnect.
        with tempfile.TemporaryDirectory(prefix="zantor-fault-") as folder:
            dead = ("--opponent", "dead", "--opponent-cmd", "/bin/false")
            status, output = run_match(ENGINE, 1, FAULT_CLOCK, folder, depth=FAULT_DEPTH,
                                       opponent=dead)
            self.assertEqual(fault_counts(output),
                             {"illegal": 0, "time": 0, "crash": 0, "disconnect": 0}, output)
            self.assertIn("crashes: 0, disconnects: 1\nGames not played: 1, after XBoard lost "
                          "the opponent\n", output)
            self.assertEqual(status, 1, output)


SHORT_GAMES, SHORT_CLOCK, SHORT_DEPTH = 4, "1:00", 5


def worst_case_seconds(case):
    """The longest the case can take before this script gives up on it."""
    if case == "short":
        return match_limit(SHORT_GAMES, seconds_of(SHORT_CLOCK)) + SLACK_SECONDS
    return (len(FAULTS) + 1) * (match_limit(1, seconds_of(FAULT_CLOCK)) + SLACK_SECONDS)


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[2] not in ("short", "faults"):
        sys.exit(__doc__)
    ENGINE = os.path.abspath(sys.argv[1])
    # CTest's TIMEOUT for this test, when given: this script must give up before CTest kills it.
    if len(sys.argv) > 3:
        outer = int(sys.argv[3])
        if worst_case_seconds(sys.argv[2]) >= outer:
            sys.exit("the %s case may take up to %d s, which CTest's %d s does not leave room "
                     "for: raise the test's TIMEOUT"
                     % (sys.argv[2], worst_case_seconds(sys.argv[2]), outer))
    case = {"short": ShortMatch, "faults": FaultsAreCounted}[sys.argv[2]]
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(case)
    sys.exit(0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1)
