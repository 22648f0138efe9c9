#!/usr/bin/env python3
"""A short match through XBoard and Polyglot, the way players run Zantor, and a check that
the match script notices the faults it exists to count.

Usage: real_match_test.py ZANTOR [short|faults]
  short   four games against Fairy-Max, both searching to depth 5 under a one-minute clock,
          colours alternating: every game must end normally, with no illegal move, time
          forfeit, crash or disconnect by Zantor
  faults  one game each with an engine that crashes, answers an illegal move or stops
          answering: the script must count exactly that fault and fail
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
MATCH = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools", "match.py")
FAULTY = os.path.join(HERE, "faulty_engine.py")
ENGINE = None

COUNTS = re.compile(r"illegal moves: (\d+), time forfeits: (\d+), crashes: (\d+), disconnects: (\d+)")


def run_match(engine_command, games, base, folder, depth=0):
    result = subprocess.run(
        [sys.executable, MATCH, "--no-install", "--opponent", "fairymax", "--games", str(games),
         "--tc", base, "--inc", "0", "--depth", str(depth), "--out", folder,
         "--engine", engine_command],
        capture_output=True, text=True, timeout=600)
    return result.returncode, result.stdout + result.stderr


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
        games = 4
        # Kept when a check fails, for its PGN and XBoard's debug file.
        folder = tempfile.mkdtemp(prefix="zantor-match-")
        # A shallow depth with a clock far larger than such games take: the clock is still sent
        # and kept by XBoard, but a loaded machine (or a sanitizer build) cannot run it out, so
        # only a real fault in Zantor fails this test.
        status, output = run_match(ENGINE, games, "1:00", folder, depth=5)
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


class FaultsAreCounted(unittest.TestCase):
    def test_each_fault_is_counted_and_fails_the_match(self):
        for mode, counter, answer in FAULTS:
            with self.subTest(mode), tempfile.TemporaryDirectory(prefix="zantor-fault-") as folder:
                command = "%s %s %s %s" % (FAULTY, mode, answer, ENGINE)
                status, output = run_match(command, 1, "0:02", folder)
                expected = {"illegal": 0, "time": 0, "crash": 0, "disconnect": 0}
                expected[counter] = 1
                self.assertEqual(fault_counts(output), expected, output)
                self.assertEqual(status, 1, output)


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[2] not in ("short", "faults"):
        sys.exit(__doc__)
    ENGINE = os.path.abspath(sys.argv[1])
    case = {"short": ShortMatch, "faults": FaultsAreCounted}[sys.argv[2]]
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(case)
    sys.exit(0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1)
