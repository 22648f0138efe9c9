#!/usr/bin/env python3
"""tools/compare_reviews.py on two small reviews of the same two games written here: which
marks are the review's, what the tokenizer passes over, the tables and averages it prints, and
that it refuses files of different games.

  compare_reviews_test.py
"""
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                      "compare_reviews.py")
SPEC = importlib.util.spec_from_file_location("compare_reviews", SCRIPT)
compare_reviews = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(compare_reviews)
NONE, INACCURACY, MISTAKE, BLUNDER = (compare_reviews.NONE, compare_reviews.INACCURACY,
                                      compare_reviews.MISTAKE, compare_reviews.BLUNDER)

# Two reviews of the same two games, as zantor-annotate writes them (lines wrapped inside
# comments, a shard file's escape lines). A's second game keeps its own $2 on 1. f3 with no
# advice, and its own comment and variations hold parentheses, NAGs and advice-like text.
REVIEW_A = """[Event "Club night"]
[White "Ann"]
[Black "Bob"]
[Result "1-0"]
[Annotator "Zantor 1.0.0, depth 11"]
[WhiteAccuracy "80.0"]
[BlackAccuracy "40.0"]
[WhiteACPL "30"]
[BlackACPL "120"]
[WhiteInaccuracies "0"]
[WhiteMistakes "0"]
[WhiteBlunders "0"]
[BlackInaccuracies "1"]
[BlackMistakes "0"]
[BlackBlunders "1"]

1. e4 { [%eval 0.17] } 1... e5 { [%eval 0.20] } 2. Qh5 { [%eval 0.05] } 2... Nc6
{ [%eval 0.10] } 3. Bc4 { [%eval 0.00] } 3... g6 $6 { [%eval 1.50] }
{ (0.00 → 1.50) Inaccuracy. Qe7 was best. } (3... Qe7 4. Nc3) 4. Qf3
{ [%eval 1.40] } 4... Nf6 $4 { [%eval #1] } { (1.40 → Mate in 1) Checkmate is now
unavoidable. Nd4 was best. } (4... Nd4 5. Qd1) 5. Qxf7# { Checkmate. } 1-0

% zantor-annotate game 2
[Event "Club night"]
[White "Cid"]
[Black "Dee"]
[Result "0-1"]
[Annotator "Zantor 1.0.0, depth 11"]
[WhiteAccuracy "50.0"]
[BlackAccuracy "90.0"]
[WhiteACPL "90"]
[BlackACPL "10"]

1. f3 $2 { [%eval -0.50] } { A poor move ( not (nested) ) by the game's own note } 1... e5
{ [%eval -0.40] } 2. g4 $4 { [%eval #-1] } { (-0.40 → Mate in 1) Checkmate is now
unavoidable. e4 was best. } (2. e4 (2. d4 $4 { (0.2 → -9.0) Blunder. e4 was best. } Qh4+)
2... Qh4#) 2... Qh4# { Checkmate. } 0-1

% zantor-annotate end, 2 games in all
"""

REVIEW_B = """[Event "Club night"]
[White "Ann"]
[Black "Bob"]
[Result "1-0"]
[Annotator "Stockfish 16, depth 11"]
[WhiteAccuracy "84.0"]
[BlackAccuracy "35.0"]
[WhiteACPL "20"]
[BlackACPL "140"]

1. e4 { [%eval 0.30] } 1... e5 { [%eval 0.30] } 2. Qh5 $6 { [%eval -0.40] } { (0.30 →
-0.40) Inaccuracy. Nf3 was best. } (2. Nf3 Nc6) 2... Nc6 { [%eval -0.30] } 3. Bc4
{ [%eval -0.30] } 3... g6 { [%eval -0.20] } 4. Qf3 { [%eval -0.10] } 4... Nf6 $4
{ [%eval #1] } { (-0.10 → Mate in 1) Checkmate is now unavoidable. Nd4 was best. }
5. Qxf7# { Checkmate. } 1-0

[Event "Club night"]
[White "Cid"]
[Black "Dee"]
[Result "0-1"]
[Annotator "Stockfish 16, depth 11"]
[WhiteAccuracy "45.0"]
[BlackAccuracy "100.0"]
[WhiteACPL "100"]

1. f3 $2 { [%eval -0.90] } { (0.30 → -0.90) Mistake. e4 was best. } 1... e5
{ [%eval -0.80] } 2. g4 $2 { [%eval #-1] } { (-0.80 → Mate in 1) Checkmate is now
unavoidable. e4 was best. } 2... Qh4# { Checkmate. } 0-1
"""


def marks_of(movetext, tags=""):
    """The marks compare_reviews reads in one game of the given movetext."""
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "game.pgn")
        with open(path, "w", encoding="utf-8") as f:
            f.write('[Event "T"]\n%s\n%s\n' % (tags, movetext))
        games = compare_reviews.load(path)
    return [(ply.san, mark) for game in games for ply, mark in zip(game.plies, game.marks)]


class ReviewMarks(unittest.TestCase):
    def test_only_the_review_marks_count(self):
        cases = [
            ("a game's own NAG with no advice is no mark",
             "1. f3 $2 { [%eval -0.50] } 1... e5 { [%eval -0.40] } *",
             [("f3", NONE), ("e5", NONE)]),
            ("the review's NAG after the game's own",
             "1. f3 $2 $4 { [%eval -2.00] } { (0.20 → -2.00) Blunder. e4 was best. } *",
             [("f3", BLUNDER)]),
            ("the advice's word decides when the game has the review's NAG before its own",
             "1. f3 $4 $6 { [%eval -0.60] } { (0.20 → -0.60) Inaccuracy. e4 was best. } *",
             [("f3", INACCURACY)]),
            ("a mate advice takes the last mark NAG, the review's",
             "1. f3 $6 $2 { [%eval #-3] } { (-8.00 → Mate in 3) Checkmate is now unavoidable."
             " e4 was best. } *",
             [("f3", MISTAKE)]),
            ("a lost mate is marked too",
             "1. Qh5 $6 { [%eval 12.00] } { (Mate in 2 → 12.00) Lost forced checkmate sequence."
             " Qxf7# was best. } *",
             [("Qh5", INACCURACY)]),
            ("advice after the game's own eval comment is the game's (a lichess export)",
             "1. f3 $6 { [%eval -0.30] } { [%eval -0.60] [%clk 0:03:00] }"
             " { (0.20 → -0.60) Inaccuracy. e4 was best. } *",
             [("f3", NONE)]),
            ("advice-like text that is not the advice's form",
             "1. f3 $2 { [%eval -1.20] } { Mistake. e4 was best. } *",
             [("f3", NONE)]),
            ("a stalemate note, as zantor-annotate writes it, between the eval and the advice",
             "1. Qg6 $4 { [%eval 0.00] } { Stalemate. } { (5.00 → 0.00) Blunder. Qh5+ was best. }"
             " 1/2-1/2",
             [("Qg6", BLUNDER)]),
            ("a draw by repetition, its note wrapped over two lines",
             "1. Ng1 $4 { [%eval 0.00] } { Draw by threefold\nrepetition. }"
             " { (9.00 → 0.00) Blunder. c4 was best. } *",
             [("Ng1", BLUNDER)]),
        ]
        for name, movetext, expected in cases:
            with self.subTest(name):
                self.assertEqual(marks_of(movetext), expected)

    def test_marks_agree_with_the_count_tags(self):
        cases = [
            ("the first move is Black's: its mark counts for Black, not White",
             '[FEN "4k3/8/8/8/8/8/8/4K2R b K - 0 30"]\n[WhiteMistakes "0"]\n[BlackMistakes "1"]',
             "30... Kd7 $2 { [%eval 5.00] } { (3.00 → 5.00) Mistake. Kf8 was best. }"
             " 31. O-O { [%eval 5.10] } *",
             [("Kd7", MISTAKE), ("O-O", NONE)]),
            ("a game that could not be read keeps an old review's counts and comments",
             '[WhiteMistakes "1"]',
             "1. f3 $2 { [%eval -1.20] } { (0.20 → -1.20) Mistake. e4 was best. } 1... e5"
             " 2. Kxe9 { Not annotated: illegal move Kxe9 (White's move 2), input line 4. } *",
             [("f3", NONE), ("e5", NONE), ("Kxe9", NONE)]),
        ]
        for name, tags, movetext, expected in cases:
            with self.subTest(name):
                self.assertEqual(marks_of(movetext, tags), expected)

    def test_what_the_reader_passes_over(self):
        cases = [
            ("nested variations with their own marks and advice",
             "1. e4 { [%eval 0.20] } (1. f3 $4 { [%eval -3.00] } { (0.20 → -3.00) Blunder. e4"
             " was best. } (1. g4 (1. b4 $2) 1... e5)) 1... e5 { [%eval 0.20] } *",
             [("e4", NONE), ("e5", NONE)]),
            ("a parenthesis and a brace-like text inside a variation's comment",
             "1. d4 (1. c4 { a ) and a ( here } 1... e5) 1... d5 *",
             [("d4", NONE), ("d5", NONE)]),
            ("a ; comment with a parenthesis, an escape line with a brace",
             "1. e4 ; own note (\n% escape { line\n1... e5 *",
             [("e4", NONE), ("e5", NONE)]),
            ("move numbers glued to moves, marks glued and apart",
             "1.e4 e5 2.Nf3?! +/= 2...Nc6 ! *",
             [("e4", NONE), ("e5", NONE), ("Nf3", NONE), ("Nc6", NONE)]),
        ]
        for name, movetext, expected in cases:
            with self.subTest(name):
                self.assertEqual(marks_of(movetext), expected)

    def test_nags_read_beside_the_moves(self):
        games = compare_reviews.read_games(
            "[Event \"T\"]\n1. e4! $10 1... e5?? 2. Nf3 =+ 2... Nc6 $4 { c } *\n", "t")
        self.assertEqual([(p.san, p.nags) for p in games[0].plies],
                         [("e4", [1, 10]), ("e5", [4]), ("Nf3", [15]), ("Nc6", [4])])

    def test_refused_files(self):
        cases = [
            ("an advice whose NAG is missing",
             "1. f3 $6 { [%eval -1.20] } { (0.20 → -1.20) Mistake. e4 was best. } *", "",
             "has no $2 NAG"),
            ("a mate advice with no mark NAG",
             "1. f3 $1 { [%eval #-3] } { (-8.00 → Mate in 3) Checkmate is now unavoidable."
             " e4 was best. } *", "", "has no mark NAG"),
            ("marks that differ from the game's count tags",
             "1. f3 { [%eval -1.20] } 1... e5 { [%eval -1.10] } *", '[WhiteMistakes "1"]',
             "White 0 ? read, but its tag WhiteMistakes says 1"),
            ("a variation not closed", "1. e4 (1. d4 d5 *", "", "a variation not closed"),
            ("a comment not closed", "1. e4 { no end *", "", "a comment not closed"),
            ("a ) with no variation", "1. e4 ) 1... e5 *", "", "an unexpected )"),
        ]
        for name, movetext, tags, message in cases:
            with self.subTest(name):
                with self.assertRaises(compare_reviews.Refused) as refused:
                    marks_of(movetext, tags)
                self.assertIn(message, str(refused.exception))


class CompareFiles(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.addCleanup(self.work.cleanup)

    def write(self, name, text):
        path = os.path.join(self.work.name, name)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        return path

    def run_script(self, text_a, text_b, *options):
        a, b = self.write("a.pgn", text_a), self.write("b.pgn", text_b)
        return subprocess.run([sys.executable, SCRIPT] + list(options) + [a, b],
                              capture_output=True, text=True, encoding="utf-8")

    def test_plain_report(self):
        done = self.run_script(REVIEW_A, REVIEW_B)
        self.assertEqual(done.returncode, 0, done.stderr)
        rows = [line.split() for line in done.stdout.splitlines()]
        self.assertIn("annotator Zantor 1.0.0, depth 11", done.stdout)
        self.assertIn("annotator Stockfish 16, depth 11", done.stdout)
        self.assertIn(["Compared:", "2", "games,", "13", "plies"], rows)
        # Qh5 and f3 are B's alone (f3's $2 in A is the game's own), g6 is A's alone, and
        # Nf6 and g4 are marked by both; no move inside a variation counts.
        for row in (["none", "8", "1", "1", "0", "10"], ["?!", "1", "0", "0", "0", "1"],
                    ["?", "0", "0", "0", "0", "0"], ["??", "0", "0", "1", "1", "2"],
                    ["total", "9", "1", "2", "1", "13"]):
            self.assertIn(row, rows)
        self.assertIn("A's blunders that B marks ? or ??: 2 of 2 (100.0%)", done.stdout)
        self.assertIn("B's blunders that A marks ? or ??: 1 of 1 (100.0%)", done.stdout)
        # Black's ACPL is in one of B's games only: the other game is left out of its means.
        for row in (["White", "accuracy", "2", "65.0", "64.5", "4.5"],
                    ["White", "ACPL", "2", "60.0", "60.0", "10.0"],
                    ["Black", "accuracy", "2", "65.0", "67.5", "7.5"],
                    ["Black", "ACPL", "1", "120.0", "140.0", "20.0"]):
            self.assertIn(row, rows)

    def test_markdown_report(self):
        done = self.run_script(REVIEW_A, REVIEW_B, "--markdown")
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.splitlines()
        for line in ("| ?? | 0 | 0 | 1 | 1 | 2 |", "|---|---:|---:|---:|---:|---:|",
                     "| Black | ACPL | 1 | 120.0 | 140.0 | 20.0 |",
                     "- B's blunders that A marks ? or ??: 1 of 1 (100.0%)"):
            self.assertIn(line, lines)
        # A | in a cell would split the column.
        header = next(line for line in lines if line.startswith("| side |"))
        self.assertEqual(header.replace("\\|", "").count("|"), 7)

    def test_no_blunders_shows_no_share(self):
        plain = "[Event \"T\"]\n\n1. e4 { [%eval 0.20] } 1... e5 { [%eval 0.20] } *\n"
        done = self.run_script(plain, plain)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("A's blunders that B marks ? or ??: 0 of 0 (-)", done.stdout)
        self.assertIn(["White", "accuracy", "0", "-", "-", "-"],
                      [line.split() for line in done.stdout.splitlines()])

    def test_crlf_and_byte_order_mark_read_the_same(self):
        done = self.run_script("\ufeff" + REVIEW_A.replace("\n", "\r\n"), REVIEW_B)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("A's blunders that B marks ? or ??: 2 of 2 (100.0%)", done.stdout)

    def test_different_games_are_refused(self):
        second_game = REVIEW_B.index('[Event "Club night"]', 10)
        cases = [
            ("a game fewer", REVIEW_B[:second_game], "A has 2 games, B has 1"),
            ("another move", REVIEW_B.replace("2. g4 $2", "2. g3 $2"),
             "game 2 differs at ply 3: A has g4, B has g3"),
            ("a ply fewer", REVIEW_B.replace("2... Qh4# { Checkmate. } 0-1", "0-1"),
             "game 2 has 4 plies in A and 3 in B"),
            ("B cannot be read", REVIEW_B.replace("(2. Nf3 Nc6)", "(2. Nf3 Nc6"),
             "a variation not closed"),
        ]
        for name, text_b, message in cases:
            with self.subTest(name):
                done = self.run_script(REVIEW_A, text_b)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, "")
                self.assertTrue(done.stderr.startswith("compare_reviews: "), done.stderr)
                self.assertIn(message, done.stderr)

    def test_missing_file_is_refused(self):
        done = subprocess.run([sys.executable, SCRIPT, os.path.join(self.work.name, "no.pgn"),
                               self.write("b.pgn", REVIEW_B)], capture_output=True, text=True)
        self.assertEqual(done.returncode, 2)
        self.assertIn("no.pgn", done.stderr)


if __name__ == "__main__":
    unittest.main()
