#!/usr/bin/env python3
"""Zantor behind Polyglot, spoken to in XBoard's own protocol as a GUI would.

Each case starts a game, gives Zantor a position (the opponent's move after "new", or a
setboard) and a fixed time per move, and checks that the "move" reply is a legal move of that
position, as listed by zantor-perft --divide, and that it comes within REPLY_LIMIT: the move
time and a margin for Polyglot's relay and a loaded machine. Where the position
has right answers (the only legal move, be it a king move or an en passant capture, or the
mates in one, by a promotion or by castling long), the reply must be one of them, so that
promotion letters, en passant and castling survive the adapter. Each case's answers are checked
against zantor-perft first: the only legal move, or exactly the moves that leave no reply.

Usage: polyglot_protocol_test.py ZANTOR ZANTOR_PERFT
"""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ENGINE = PERFT = None
POLYGLOT = shutil.which("polyglot") or "/usr/games/polyglot"
SECONDS_PER_MOVE = 1
# The move time and a margin of 9 s: Polyglot relays every command and reply, and a loaded
# machine or the sanitised build slows both programs. An engine that ignores its move time (a
# search to its depth limit, or none) runs past it.
REPLY_MARGIN = 9
REPLY_LIMIT = SECONDS_PER_MOVE + REPLY_MARGIN

START_AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"

# name, setboard FEN (None: the start position), opponent's move (None: Zantor moves first),
# FEN that Zantor then moves in, the right answers or None, and whether the answer is the only
# legal move (else the answers are the mates in one).
CASES = [
    ("reply to 1.e4", None, "e2e4", START_AFTER_E4, None, False),
    ("reply to a move after setboard", "r3k2r/pppq1ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPPQ1PPP/R3K2R w KQkq - 0 1",
     "e1g1", "r3k2r/pppq1ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPPQ1PPP/R4RK1 b kq - 1 1", None, False),
    # Black's pawn has just come to d5: its king hems in White's king, its pawns block White's
    # other pawns, so taking en passant is White's only legal move.
    ("en passant on the board", "8/8/4p3/3pP3/8/p7/P1k5/K7 w - d6 0 1", None,
     "8/8/4p3/3pP3/8/p7/P1k5/K7 w - d6 0 1", {"e5d6"}, True),
    ("only move out of check", "7k/8/8/8/8/8/6q1/7K w - - 0 1", None,
     "7k/8/8/8/8/8/6q1/7K w - - 0 1", {"h1g2"}, True),
    # A queen or a rook on the back rank mates alike.
    ("mate by promotion with capture", "1r4k1/P4ppp/8/8/8/8/5PPP/6K1 w - - 0 1", None,
     "1r4k1/P4ppp/8/8/8/8/5PPP/6K1 w - - 0 1", {"a7b8q", "a7b8r"}, False),
    ("black mates by promotion", "6k1/5ppp/8/8/8/8/p4PPP/1R4K1 b - - 0 1", None,
     "6k1/5ppp/8/8/8/8/p4PPP/1R4K1 b - - 0 1", {"a2b1q", "a2b1r"}, False),
    # A rook that can go to b8-d8 always may, so castling long is never the only legal move;
    # here it is the only mate in one. Ra8-d8 gives the same check, but with Black's king on e8
    # White's king escapes to c7.
    ("black castles long", "r3k1n1/1p3p2/1p1K1p2/8/8/8/8/8 b q - 0 1", None,
     "r3k1n1/1p3p2/1p1K1p2/8/8/8/8/8 b q - 0 1", {"e8c8"}, False),
]


def divide(fen, depth):
    """Each legal move of the position with its perft count to the depth, from zantor-perft."""
    out = subprocess.run([PERFT, fen, str(depth), "--divide"], capture_output=True, text=True,
                         timeout=30, check=True).stdout
    counts = {}
    for line in out.splitlines():
        move, colon, count = line.partition(": ")
        if colon and " " not in move:
            counts[move] = int(count)
    return counts


def legal_moves(fen):
    return set(divide(fen, 1))


def moves_leaving_no_reply(fen):
    """The legal moves after which the other side has no legal move (mate or stalemate)."""
    return {move for move, replies in divide(fen, 2).items() if replies == 0}


class Adapter:
    """Polyglot with Zantor behind it, in its own folder and HOME."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="zantor-polyglot-")
        self.process = subprocess.Popen(
            [POLYGLOT, "-noini", "-log", "true", "-lf", "polyglot.log", "-ec", ENGINE,
             "-ed", os.path.dirname(ENGINE)],
            cwd=self.folder, env=dict(os.environ, HOME=self.folder),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.pending = b""
        self.transcript = []

    def send(self, line):
        self.transcript.append("> " + line)
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()

    def wait_for(self, predicate, seconds):
        """The first line for which predicate holds, or None after the time."""
        deadline = time.monotonic() + seconds
        while True:
            while b"\n" in self.pending:
                raw, self.pending = self.pending.split(b"\n", 1)
                line = raw.decode(errors="replace").rstrip("\r")
                self.transcript.append("< " + line)
                if predicate(line):
                    return line
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.process.stdout], [], [], left)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 65536)
                if not chunk:
                    return None
                self.pending += chunk

    def close(self):
        try:
            self.send("quit")
        except BrokenPipeError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


class PolyglotProtocolTest(unittest.TestCase):
    def setUp(self):
        self.adapter = Adapter()
        self.adapter.send("xboard")
        self.adapter.send("protover 2")
        done = self.adapter.wait_for(lambda l: l.startswith("feature done=1"), 20)
        self.assertIsNotNone(done, self.dialogue())

    def tearDown(self):
        self.adapter.close()

    def dialogue(self):
        return "dialogue:\n" + "\n".join(self.adapter.transcript[-40:])

    def test_replies_are_legal_moves(self):
        for name, setboard, opponent_move, fen, answers, only_move in CASES:
            with self.subTest(name):
                if only_move:
                    self.assertEqual(legal_moves(fen), answers, "the case is not forced")
                elif answers:
                    self.assertEqual(moves_leaving_no_reply(fen), answers,
                                     "the case's mates in one are other moves")
                a = self.adapter
                a.send("new")
                a.send("st %d" % SECONDS_PER_MOVE)
                started = time.monotonic()
                if setboard:
                    # As XBoard does it: a set-up position is entered in force mode, then
                    # "go" makes the engine play the side to move.
                    a.send("force")
                    a.send("setboard " + setboard)
                    if opponent_move:
                        a.send("usermove " + opponent_move)
                    a.send("go")
                else:
                    # After "new" the engine plays Black and answers White's move.
                    a.send("usermove " + opponent_move)
                # The limit counts from the first command of the move, as a GUI's clock does.
                reply = a.wait_for(lambda l: l.startswith("move ") or "llegal" in l
                                   or l.startswith("Error") or l.startswith("tellusererror"),
                                   REPLY_LIMIT - (time.monotonic() - started))
                self.assertIsNotNone(reply, "no reply within %d s; %s" % (REPLY_LIMIT, self.dialogue()))
                self.assertTrue(reply.startswith("move "), "%r; %s" % (reply, self.dialogue()))
                move = reply.split()[1]
                self.assertIn(move, legal_moves(fen), self.dialogue())
                if answers:
                    self.assertIn(move, answers, self.dialogue())
                a.send("force")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    ENGINE, PERFT = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1])
