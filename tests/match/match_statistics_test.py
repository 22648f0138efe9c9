#!/usr/bin/env python3
"""The match script's score arithmetic (Elo from a score, and the 95% interval around it), and
whose fault it reports when XBoard loses an engine."""
import math
import os
import sys
import tempfile
import unittest

# No __pycache__ left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import match  # noqa: E402


class EloFromScore(unittest.TestCase):
    def test_known_points_of_the_logistic_curve(self):
        # score, Elo difference (the usual table: 64% is +100, 76% is +200, 91% is +400)
        for score, elo in [(0.5, 0), (0.64, 100), (0.76, 200), (0.9091, 400), (0.36, -100)]:
            with self.subTest(score=score):
                self.assertAlmostEqual(match.elo_from_score(score), elo, delta=1.5)

    def test_sweeps_are_unbounded(self):
        self.assertEqual(match.elo_from_score(1.0), math.inf)
        self.assertEqual(match.elo_from_score(0.0), -math.inf)


class Interval(unittest.TestCase):
    # wins, draws, losses
    RESULTS = [(23, 2, 5), (4, 0, 26), (1, 1, 28), (0, 4, 26), (10, 10, 10), (3, 0, 0), (0, 0, 3),
               (0, 30, 0)]

    def test_holds_the_estimate_and_stays_finite(self):
        for wins, draws, losses in self.RESULTS:
            with self.subTest(result=(wins, draws, losses)):
                score, elo, low, high = match.elo_estimate(wins, draws, losses)
                self.assertAlmostEqual(score, (wins + draws / 2) / (wins + draws + losses))
                self.assertLessEqual(low, elo)
                self.assertLessEqual(elo, high)
                self.assertLess(low, high)
                # A sweep has an unbounded estimate but a finite bound on the other side.
                self.assertTrue(math.isfinite(low) or math.isfinite(high))
                if 0 < score < 1:
                    self.assertTrue(math.isfinite(low) and math.isfinite(high))

    def test_swapping_wins_and_losses_mirrors_it(self):
        for wins, draws, losses in self.RESULTS:
            with self.subTest(result=(wins, draws, losses)):
                _, elo, low, high = match.elo_estimate(wins, draws, losses)
                _, m_elo, m_low, m_high = match.elo_estimate(losses, draws, wins)
                self.assertAlmostEqual(elo, -m_elo)
                self.assertAlmostEqual(low, -m_high)
                self.assertAlmostEqual(high, -m_low)

    def test_more_games_narrow_it_and_draws_narrow_it(self):
        _, _, low_30, high_30 = match.elo_estimate(10, 10, 10)
        _, _, low_300, high_300 = match.elo_estimate(100, 100, 100)
        _, _, low_draws, high_draws = match.elo_estimate(5, 20, 5)
        self.assertLess(high_300 - low_300, (high_30 - low_30) / 2)
        self.assertLess(high_draws - low_draws, high_30 - low_30)
        # 30 games at an even score: about +-125 Elo without draws.
        _, _, low, high = match.elo_estimate(15, 0, 15)
        self.assertAlmostEqual(high, 122, delta=10)
        self.assertAlmostEqual(low, -122, delta=10)


# XBoard's debug file (abridged) and console when an engine it starts dies before the first game:
# it writes the engine's first commands, fails, and ends the match without beginning a game.
LOST_BEFORE_THE_FIRST_GAME = """1556 >first : xboard
1679 <first : pong 2
StartChildProcess (dir="/bin") /bin/false
1712 >second: xboard
protover 2
11713 >second: new
11713 >second: force
GameEnds(26, Error writing to {lost} chess program, 2)
11713 >first : quit
11727 >second: quit
"""
LOST_CONSOLE = "xboard: Error writing to {lost} chess program: Broken pipe\n"


class LostEngine(unittest.TestCase):
    # The engine XBoard lost ("first" is Zantor through Polyglot), Zantor's disconnects, the
    # opponent's, and the summary's line on the games never played.
    CASES = [
        ("second", 0, 3, "Games not played: 3, after XBoard lost the opponent"),
        ("first", 3, 0, "Games not played: 3, after XBoard lost Zantor"),
    ]

    def test_the_games_never_played_are_the_lost_engines(self):
        for lost, zantor, opponent, unplayed in self.CASES:
            with self.subTest(lost=lost), tempfile.TemporaryDirectory() as folder:
                debug = os.path.join(folder, "xboard-debug.txt")
                with open(debug, "w") as f:
                    f.write(LOST_BEFORE_THE_FIRST_GAME.format(lost=lost))
                report = match.parse_debug(debug, LOST_CONSOLE.format(lost=lost))
                text, faults = match.summarise(report, 3, "dead")
                self.assertIn("Zantor's illegal moves: 0, time forfeits: 0, crashes: 0, "
                              "disconnects: %d\n" % zantor, text)
                self.assertIn("Opponent's illegal moves or time forfeits: 0, crashes: 0, "
                              "disconnects: %d\n" % opponent, text)
                self.assertIn(unplayed + "\n", text)
                # Unplayed games fail the match either way.
                self.assertGreater(faults, 0)


if __name__ == "__main__":
    unittest.main()
