#!/usr/bin/env python3
"""Two reviews of the same games side by side: marks, blunders found, accuracy and ACPL.

  compare_reviews.py A.pgn B.pgn              plain text
  compare_reviews.py --markdown A.pgn B.pgn   Markdown tables, for docs/

A.pgn and B.pgn are zantor-annotate's output for the same games in the same order (for example
one run with Zantor and one with --engine stockfish). Only the review's marks count: the NAG
$6, $2 or $4 of a move whose review notes (its first comments: the [%eval], then where the game
is over "Checkmate.", "Stalemate." or "Draw by ...") are followed by the review's advice, "(0.25 → -1.30) Mistake. Nf3 was best.". A
game's own NAGs and comments, which zantor-annotate keeps after the review's, do not count.

Exit status 0, or 2 with one line on standard error when a file cannot be read or the two files
do not hold the same games with the same moves.
"""
import argparse
import re
import sys

NONE, INACCURACY, MISTAKE, BLUNDER = 0, 1, 2, 3
MARK_NAMES = ["none", "?!", "?", "??"]
NAG_MARKS = {6: INACCURACY, 2: MISTAKE, 4: BLUNDER}
MARK_NAGS = {mark: nag for nag, mark in NAG_MARKS.items()}
# Marks glued to a move or standing alone, and the evaluation signs that stand alone, as PGN
# readers take them.
SUFFIX_NAGS = {"!": 1, "?": 2, "!!": 3, "??": 4, "!?": 5, "?!": 6}
APART_NAGS = dict(SUFFIX_NAGS, **{"=": 10, "+=": 14, "=+": 15, "+/=": 14, "=/+": 15, "+/-": 16,
                                  "-/+": 17, "+-": 18, "-+": 19})
WORD_MARKS = {"Inaccuracy": INACCURACY, "Mistake": MISTAKE, "Blunder": BLUNDER}
SIDES = ["White", "Black"]
# The counts zantor-annotate writes beside the marks, checked against the marks read.
COUNT_TAGS = {INACCURACY: "Inaccuracies", MISTAKE: "Mistakes", BLUNDER: "Blunders"}

TOKEN = re.compile(r"""
      (?P<comment>\{[^}]*\}?)
    | (?P<line_comment>;[^\n]*)
    | (?P<escape>(?m:^%[^\n]*))
    | (?P<tag>\[\s*(?P<tag_name>[A-Za-z0-9_]+)\s*"(?P<tag_value>(?:[^"\\]|\\.)*)"\s*\])
    | (?P<open>\()
    | (?P<close>\))
    | (?P<nag>\$\d+)
    | (?P<result>(?:1-0|0-1|1/2-1/2|\*)(?![\w/-]))
    | (?P<number>\d+\.+)
    | (?P<word>[^\s{}();\[\]$]+)
    | (?P<other>\S)
""", re.X)
EVAL_NOTE = re.compile(r"\[%eval [^\s\]]+\]")
GAME_OVER_NOTE = re.compile(r"Checkmate\.|Stalemate\.|Draw\s+by\s+threefold\s+repetition\."
                            r"|Draw\s+by\s+the\s+fifty-move\s+rule\.")
ADVICE = re.compile(r"\([^()]* → [^()]*\) (?P<what>Inaccuracy|Mistake|Blunder"
                    r"|Checkmate is now unavoidable|Lost forced checkmate sequence)\."
                    r" \S+ was best\.")


class Refused(Exception):
    """The files cannot be compared; the message says why."""


class Ply:
    """One move of a game's main line: its SAN, NAGs and comments in the order read."""

    def __init__(self, san):
        self.san = san
        self.nags = []
        self.comments = []


class Game:
    """One game: its tags, its main line and where it starts in its file."""

    def __init__(self, line):
        self.line = line
        self.tags = {}
        self.plies = []
        self.marks = []
        self.annotated = True


def split_suffix(word):
    """A move and the NAGs of the marks glued to it ("Nf3?!" is Nf3 with $6)."""
    core = word.rstrip("!?")
    suffix = word[len(core):]
    return core, [SUFFIX_NAGS[suffix]] if suffix in SUFFIX_NAGS else []


def read_games(text, name):
    """The games of a PGN text: tags and main-line plies; variations are passed over."""
    games, game, depth = [], None, 0
    line, counted_to = 1, 0

    def line_at(position):
        """The line of a position at or after the last one asked for."""
        nonlocal line, counted_to
        line += text.count("\n", counted_to, position)
        counted_to = position
        return line

    def start_game(position):
        """A new game that starts at a position."""
        games.append(Game(line_at(position)))
        return games[-1]

    for token in TOKEN.finditer(text):
        kind, value = token.lastgroup, token.group()
        if kind == "escape":
            continue
        if kind == "tag":
            if depth:
                raise Refused("%s: a variation not closed before the tags at line %d"
                              % (name, line_at(token.start())))
            if game is None or game.plies:
                game = start_game(token.start())
            game.tags[token.group("tag_name")] = re.sub(r"\\(.)", r"\1", token.group("tag_value"))
        elif kind == "open":
            depth += 1
        elif kind == "close":
            if depth == 0:
                raise Refused("%s: an unexpected ) at line %d" % (name, line_at(token.start())))
            depth -= 1
        elif depth:
            continue
        elif kind == "comment" and not value.endswith("}"):
            raise Refused("%s: a comment not closed at line %d" % (name, line_at(token.start())))
        elif kind in ("comment", "line_comment"):
            game = game or start_game(token.start())
            comment = " ".join(value[1:-1 if kind == "comment" else None].split())
            # A game zantor-annotate could not read keeps its own comments, whatever they say.
            game.annotated = game.annotated and not comment.startswith("Not annotated: ")
            if game.plies:
                game.plies[-1].comments.append(comment)
        elif kind == "nag" or value in APART_NAGS:
            if game is not None and game.plies:
                game.plies[-1].nags.append(int(value[1:]) if kind == "nag" else APART_NAGS[value])
        elif kind == "result":
            game = None
        elif kind == "word":
            game = game or start_game(token.start())
            san, nags = split_suffix(value)
            game.plies.append(Ply(san))
            game.plies[-1].nags.extend(nags)
    if depth:
        raise Refused("%s: a variation not closed at the end" % name)
    return games


def review_mark(ply):
    """The review's mark of a move, from its advice comment and NAGs (NONE without advice)."""
    # The review's notes come first: the eval, the game's end, then the advice.
    at = 0
    if at < len(ply.comments) and EVAL_NOTE.fullmatch(ply.comments[at]):
        at += 1
    if at < len(ply.comments) and GAME_OVER_NOTE.fullmatch(ply.comments[at]):
        at += 1
    if at == 0 or at == len(ply.comments):
        return NONE
    advice = ADVICE.fullmatch(ply.comments[at])
    if not advice:
        return NONE
    marks = [NAG_MARKS[nag] for nag in ply.nags if nag in NAG_MARKS]
    # The review's NAG is written after the game's own, unless the game has it already.
    mark = WORD_MARKS.get(advice.group("what"), marks[-1] if marks else NONE)
    if mark not in marks:
        raise Refused("the advice \"%s\" of %s has no %s NAG"
                      % (ply.comments[at], ply.san, "$%d" % MARK_NAGS[mark] if mark else "mark"))
    return mark


def first_mover(game):
    """0 when White makes the game's first move, 1 when Black does (a FEN with " b ")."""
    fields = game.tags.get("FEN", "").split()
    return 1 if len(fields) > 1 and fields[1] == "b" else 0


def check_counts(game):
    """Refuses a game whose marks read differ from the counts in its tags."""
    start = first_mover(game)
    for side, side_name in enumerate(SIDES):
        for mark, suffix in COUNT_TAGS.items():
            written = game.tags.get(side_name + suffix)
            read = sum(1 for i, m in enumerate(game.marks) if m == mark and (i + start) % 2 == side)
            if written is not None and written != str(read):
                raise Refused("%s %s %s read, but its tag %s%s says %s"
                              % (side_name, read, MARK_NAMES[mark], side_name, suffix, written))


def load(path):
    """The games of a file, each with its review's marks."""
    try:
        with open(path, encoding="utf-8", errors="surrogateescape", newline="") as f:
            text = f.read()
    except OSError as e:
        raise Refused("%s: %s" % (path, e.strerror))
    text = text.replace("\ufeff", "").replace("\r\n", "\n").replace("\r", "\n")
    games = read_games(text, path)
    for number, game in enumerate(games, 1):
        try:
            game.marks = [review_mark(ply) if game.annotated else NONE for ply in game.plies]
            if game.annotated:
                check_counts(game)
        except Refused as e:
            raise Refused("%s, game %d (line %d): %s" % (path, number, game.line, e))
    return games


def same_san(a, b):
    """Whether two SAN moves are the same move as written, checks and marks aside."""
    return a.rstrip("+#!?") == b.rstrip("+#!?")


def check_same_games(games_a, games_b):
    """Refuses two lists of games that differ in number or in any game's moves."""
    if len(games_a) != len(games_b):
        raise Refused("A has %d games, B has %d: not the same games"
                      % (len(games_a), len(games_b)))
    for number, (a, b) in enumerate(zip(games_a, games_b), 1):
        for ply, (pa, pb) in enumerate(zip(a.plies, b.plies), 1):
            if not same_san(pa.san, pb.san):
                raise Refused("game %d differs at ply %d: A has %s, B has %s"
                              % (number, ply, pa.san, pb.san))
        if len(a.plies) != len(b.plies):
            raise Refused("game %d has %d plies in A and %d in B"
                          % (number, len(a.plies), len(b.plies)))


def annotators(games):
    """The distinct Annotator tags of a file's games, in their first order."""
    seen = []
    for game in games:
        value = game.tags.get("Annotator")
        if value is not None and value not in seen:
            seen.append(value)
    return "; ".join(seen) if seen else "(none)"


def mark_table(games_a, games_b):
    """table[a][b]: the plies that A marks a and B marks b."""
    table = [[0] * 4 for _ in range(4)]
    for a, b in zip(games_a, games_b):
        for mark_a, mark_b in zip(a.marks, b.marks):
            table[mark_a][mark_b] += 1
    return table


def blunders_found(table, by_rows):
    """(found, blunders): the blunders of one file that the other marks ? or ??."""
    line = table[BLUNDER] if by_rows else [row[BLUNDER] for row in table]
    return line[MISTAKE] + line[BLUNDER], sum(line)


def tag_number(game, name):
    """A tag's value as a number, or None when it is missing or no number."""
    try:
        return float(game.tags[name])
    except (KeyError, ValueError):
        return None


def side_measures(games_a, games_b):
    """Per side and measure: (games, mean A, mean B, mean |A - B|) over games with both tags."""
    rows = []
    for side in SIDES:
        for measure, tag in (("accuracy", side + "Accuracy"), ("ACPL", side + "ACPL")):
            pairs = [(tag_number(a, tag), tag_number(b, tag)) for a, b in zip(games_a, games_b)]
            pairs = [(x, y) for x, y in pairs if x is not None and y is not None]
            n = len(pairs)
            means = (sum(x for x, _ in pairs) / n, sum(y for _, y in pairs) / n,
                     sum(abs(x - y) for x, y in pairs) / n) if n else (None, None, None)
            rows.append((side, measure, n) + means)
    return rows


def percent(part, whole):
    """part of whole as "12 of 15 (80.0%)"."""
    return "%d of %d (%s)" % (part, whole, "%.1f%%" % (100.0 * part / whole) if whole else "-")


def number_text(value):
    """A mean with one decimal, or "-" when no game had it."""
    return "-" if value is None else "%.1f" % value


def text_table(header, rows, left):
    """Rows as aligned plain text, the first `left` columns to the left, numbers to the right."""
    cells = [header] + rows
    widths = [max(len(row[i]) for row in cells) for i in range(len(header))]
    return "\n".join("  ".join(c.ljust(w) if i < left else c.rjust(w)
                               for i, (c, w) in enumerate(zip(row, widths))).rstrip()
                     for row in cells)


def markdown_table(header, rows, left):
    """Rows as a Markdown table, the first `left` columns to the left, numbers to the right."""
    def cells(row):
        return "| " + " | ".join(c.replace("|", "\\|") for c in row) + " |"
    rule = "|" + "".join("---|" if i < left else "---:|" for i in range(len(header)))
    return "\n".join([cells(header), rule] + [cells(row) for row in rows])


def report(path_a, path_b, games_a, games_b, markdown):
    """The whole comparison as text."""
    table = mark_table(games_a, games_b)
    plies = sum(len(game.plies) for game in games_a)
    mark_rows = [[MARK_NAMES[a]] + [str(n) for n in table[a]] + [str(sum(table[a]))]
                 for a in range(4)]
    mark_rows.append(["total"] + [str(sum(row[b] for row in table)) for b in range(4)]
                     + [str(plies)])
    side_rows = [[side, measure, str(n), number_text(a), number_text(b), number_text(d)]
                 for side, measure, n, a, b, d in side_measures(games_a, games_b)]
    found_in_b = percent(*blunders_found(table, by_rows=True))
    found_in_a = percent(*blunders_found(table, by_rows=False))
    make = markdown_table if markdown else text_table
    mark_header = ["A \\ B"] + MARK_NAMES + ["total"]
    side_header = ["side", "measure", "games", "A", "B", "mean |A - B|"]
    bullet = "- " if markdown else ""
    return "\n".join([
        bullet + "A: %s, annotator %s" % (path_a, annotators(games_a)),
        bullet + "B: %s, annotator %s" % (path_b, annotators(games_b)),
        bullet + "Compared: %d games, %d plies" % (len(games_a), plies),
        "",
        "Marks, A's in rows and B's in columns:",
        "",
        make(mark_header, mark_rows, 1),
        "",
        bullet + "A's blunders that B marks ? or ??: " + found_in_b,
        bullet + "B's blunders that A marks ? or ??: " + found_in_a,
        "",
        "Each side's accuracy and ACPL, averaged over the games that have both files' tags:",
        "",
        make(side_header, side_rows, 2),
    ]) + "\n"


def main(argv):
    """Reads both files, refuses different games, prints the comparison."""
    parser = argparse.ArgumentParser(
        description="Compare two zantor-annotate reviews of the same games.")
    parser.add_argument("a", metavar="A.pgn")
    parser.add_argument("b", metavar="B.pgn")
    parser.add_argument("--markdown", action="store_true", help="write Markdown tables")
    args = parser.parse_args(argv)
    try:
        games_a, games_b = load(args.a), load(args.b)
        check_same_games(games_a, games_b)
    except Refused as e:
        sys.stderr.write("compare_reviews: %s\n" % e)
        return 2
    sys.stdout.write(report(args.a, args.b, games_a, games_b, args.markdown))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
