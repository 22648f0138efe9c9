#!/usr/bin/env python3
"""Plays Zantor against another engine through XBoard, with Zantor attached by Polyglot.

XBoard runs in its no-display match mode under a virtual X server, so the games go through
the same GUI and adapter that players use. The games are saved as PGN; the summary gives
Zantor's wins, draws and losses, the score with an Elo difference and its 95% interval, and
the games Zantor lost by an illegal move, on time, by a crash or by a disconnect, the same of
the opponent, and the games XBoard never began and whose engine it had lost. The exit status is
0 only when Zantor had none of those faults and every game requested was played.

Examples:
  tools/match.py --opponent fairymax --games 20 --tc 0:10 --inc 0.1
  nice tools/match.py --opponent toga2 --games 40 --tc 0:05 --inc 0.05 --out /tmp/toga
"""
import argparse
import math
import os
import random
import re
import shlex
import shutil
import signal
import subprocess
import sys
import time
from dataclasses import dataclass, field

GAMES_DIR = "/usr/games"

# Debian engines: package, program, and whether it speaks UCI (XBoard then runs it through
# Polyglot too) or XBoard's own protocol.
OPPONENTS = {
    "fairymax": ("fairymax", "fairymax", False),
    "phalanx": ("phalanx", "phalanx", False),
    "gnuchess": ("gnuchess", "gnuchess", False),
    "crafty": ("crafty", "crafty", False),
    "glaurung": ("glaurung", "glaurung", True),
    "toga2": ("toga2", "toga2", True),
    "stockfish": ("stockfish", "stockfish", True),
    "ethereal-chess": ("ethereal-chess", "ethereal-chess", True),
    "fruit": ("fruit", "fruit", True),
}

# Debian's Fairy-Max 5.0b reads out of bounds on a command it does not know, and XBoard sends
# it "computer" before every game: whether that read faults depends on where the program was
# loaded, so about half of its starts crash. Started without address randomisation, it loads
# where the read stays inside its own memory, and every game is played.
ADDRESS_DEPENDENT = {"fairymax"}

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def parse_base(text):
    """Base time as 'min:sec' or plain seconds; XBoard takes whole seconds only."""
    if ":" in text:
        minutes, seconds = text.split(":", 1)
        total = int(minutes) * 60 + int(seconds)
    else:
        total = int(text)
    if total <= 0:
        raise argparse.ArgumentTypeError("the base time must be at least one second")
    return total


def find_program(name):
    found = shutil.which(name)
    if found:
        return found
    candidate = os.path.join(GAMES_DIR, name)
    return candidate if os.access(candidate, os.X_OK) else None


def install_missing(opponent, allow_install):
    """apt-get installs XBoard, Polyglot, the X server and the opponent when they are absent."""
    wanted = {"xboard": "xboard", "polyglot": "polyglot", "xvfb-run": "xvfb", "xauth": "xauth"}
    if opponent in OPPONENTS:
        package, program, _ = OPPONENTS[opponent]
        wanted[program] = package
    missing = sorted({package for program, package in wanted.items() if not find_program(program)})
    if not missing:
        return
    if not allow_install:
        sys.exit("match: missing packages %s (run without --no-install, as root)" % " ".join(missing))
    print("match: installing %s" % " ".join(missing), flush=True)
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update"], check=True, env=env, stdout=subprocess.DEVNULL)
    # XBoard's recommendations are its fonts; the engines' and Polyglot's would pull in a
    # chess database with a TeX installation.
    install = sudo + ["apt-get", "install", "-y"]
    if "xboard" in missing:
        subprocess.run(install + ["xboard"], check=True, env=env, stdout=subprocess.DEVNULL)
    rest = [p for p in missing if p != "xboard"]
    if rest:
        subprocess.run(install + ["--no-install-recommends"] + rest, check=True, env=env,
                       stdout=subprocess.DEVNULL)


def opponent_arguments(args, polyglot):
    """XBoard's options for the second engine."""
    if args.opponent_cmd:
        command, uci = args.opponent_cmd, args.opponent_uci
    elif args.opponent in OPPONENTS:
        _, program, uci = OPPONENTS[args.opponent]
        command = find_program(program) or program
    else:
        sys.exit("match: unknown opponent %r (known: %s; or give --opponent-cmd)"
                 % (args.opponent, ", ".join(sorted(OPPONENTS))))
    words = shlex.split(command)
    directory = os.path.dirname(words[0]) or "."
    if not args.opponent_cmd and args.opponent in ADDRESS_DEPENDENT and shutil.which("setarch"):
        command = "setarch -R " + command
    result = ["-scp", command, "-sd", directory]
    if uci:
        # XBoard's default adapter line finds polyglot on PATH, which lacks /usr/games.
        result += ["-sUCI", "-adapterCommand",
                   '%s -noini -ec "%%fcp" -ed "%%fd"' % polyglot]
    return result


def xboard_command(args, polyglot, xboard):
    engine_words = shlex.split(args.engine)
    engine_dir = os.path.dirname(os.path.abspath(engine_words[0]))
    first = '%s -noini -log true -lf polyglot-engine.log -ec "%s" -ed "%s"' % (
        polyglot, args.engine, engine_dir)
    base = "%d:%02d" % divmod(args.tc, 60)
    # xvfb-run -a takes the first free display from its start number on; a random start keeps
    # matches that begin at the same moment off each other's display.
    return ["xvfb-run", "-a", "-n", str(random.randint(100, 30000)), "-e", "xvfb-errors.txt", xboard, "-noGUI", "-xexit", "-saveSettingsOnExit", "false",
            "-soundProgram", "", "-fcp", first] + \
        opponent_arguments(args, polyglot) + \
        (["-depth", str(args.depth)] if args.depth else []) + \
        ["-mg", str(args.games), "-tc", base, "-inc", "%g" % args.inc, "-xponder",
         "-autoCallFlag", "true", "-matchPause", "100", "-testLegality", "true",
         "-testClaims", "true", "-checkMates", "true", "-materialDraws", "true",
         "-egtFormats", "", "-saveGameFile", "games.pgn", "-debug",
         "-nameOfDebugFile", "xboard-debug.txt", "-reuseFirst", "false",
         "-reuseSecond", "false"]


@dataclass
class Game:
    number: int
    zantor_white: bool
    result: str = "*"
    reason: str = ""
    crash: bool = False
    disconnect: bool = False
    opponent_lost: bool = False
    quit_sent: bool = False

    def zantor_points(self):
        if self.result == "1/2-1/2":
            return 0.5
        if self.result in ("1-0", "0-1"):
            return 1.0 if (self.result == "1-0") == self.zantor_white else 0.0
        return None

    def loser_is_zantor(self):
        return self.zantor_points() == 0.0

    def loser_is_opponent(self):
        return self.zantor_points() == 1.0


@dataclass
class Report:
    games: list = field(default_factory=list)
    pgn_games: int = 0
    disconnect_lines: list = field(default_factory=list)
    opponent_lost_lines: list = field(default_factory=list)
    opponent_faults: int = 0

    def count(self, kind):
        return sum(1 for g in self.games if classify(g) == kind)


ILLEGAL = re.compile(r"illegal|false .*claim|claim.* false", re.I)
ON_TIME = re.compile(r"on time|time forfeit|flag", re.I)
CHILD_EXIT = re.compile(r"child exited with status (\d+)")
CHILD_SIGNAL = re.compile(r"child terminated with signal (\d+)")
NEW_GAME = re.compile(r"^New game \((\d+)\): .* \(([wb])\)\s*$")
RESULT = re.compile(r"^\d+ >(?:first |second): result (1-0|0-1|1/2-1/2|\*)\s*(?:\{(.*)\})?")
DISCONNECT = re.compile(r"(exited unexpectedly|Error reading from|Error writing to) first", re.I)
OPPONENT_LOST = re.compile(r"(exited unexpectedly|Error reading from|Error writing to) second",
                           re.I)


def classify(game):
    """What ended a game that Zantor lost abnormally, or None for a normal end."""
    if game.crash:
        return "crash"
    # An unfinished game is Zantor's fault unless XBoard said it lost the opponent.
    if game.disconnect or (game.result == "*" and not game.opponent_lost):
        return "disconnect"
    if game.loser_is_zantor():
        if ILLEGAL.search(game.reason):
            return "illegal"
        if ON_TIME.search(game.reason):
            return "time"
    return None


def parse_debug(path, console_text):
    """Games, their results and Zantor's faults from XBoard's debug file: it holds every game,
    also one that ended before a move (those are missing from the PGN)."""
    report = Report()
    current = None
    with open(path, encoding="utf-8", errors="replace") as debug:
        for line in debug:
            line = line.rstrip("\n")
            m = NEW_GAME.match(line)
            if m:
                current = Game(int(m.group(1)), m.group(2) == "w")
                report.games.append(current)
                continue
            if current is None:
                if DISCONNECT.search(line):
                    report.disconnect_lines.append(line)
                if OPPONENT_LOST.search(line):
                    report.opponent_lost_lines.append(line)
                continue
            m = RESULT.match(line)
            if m and current.result == "*" and not current.reason:
                current.result = m.group(1)
                current.reason = m.group(2) or ""
                continue
            if re.match(r"^\d+ >first : quit", line):
                current.quit_sent = True
                continue
            # Polyglot tells XBoard when Zantor's process ends; after "quit" an exit with
            # status 0 or 1 is the normal end of the process.
            if "<first" in line:
                exited = CHILD_EXIT.search(line)
                if exited and (not current.quit_sent or int(exited.group(1)) not in (0, 1)):
                    current.crash = True
                if CHILD_SIGNAL.search(line):
                    current.crash = True
            elif "<second" in line and (CHILD_EXIT.search(line) or CHILD_SIGNAL.search(line)):
                report.opponent_faults += 1
            if DISCONNECT.search(line):
                current.disconnect = True
            if OPPONENT_LOST.search(line):
                current.opponent_lost = True
    # Lost before any game began: XBoard may say so only on its console.
    if not report.disconnect_lines and not any(g.disconnect for g in report.games):
        report.disconnect_lines = [l for l in console_text.splitlines() if DISCONNECT.search(l)]
    if not report.opponent_lost_lines and not any(g.opponent_lost for g in report.games):
        report.opponent_lost_lines = [l for l in console_text.splitlines()
                                      if OPPONENT_LOST.search(l)]
    return report


def unplayed_fault(report):
    """Whose fault the games XBoard never began are: it stops the match when it loses an
    engine. The opponent's only when XBoard said it lost the opponent and never Zantor."""
    opponent = report.opponent_lost_lines or any(g.opponent_lost for g in report.games)
    zantor = report.disconnect_lines or any(g.disconnect or g.crash for g in report.games)
    return "opponent" if opponent and not zantor else "zantor"


def count_pgn_games(path):
    if not os.path.exists(path):
        return 0
    with open(path, encoding="utf-8", errors="replace") as pgn:
        return sum(1 for line in pgn if line.startswith("[Result "))


def elo_from_score(score):
    if score <= 0.0:
        return -math.inf
    if score >= 1.0:
        return math.inf
    return -400.0 * math.log10(1.0 / score - 1.0)


def elo_estimate(wins, draws, losses):
    """Elo difference and its 95% interval: a Wilson score interval built on the per-game
    score's own variance (draws narrow it), which stays inside (0, 1) even when every game
    went one way, so the bounds stay finite."""
    n = wins + draws + losses
    if n == 0:
        return None
    score = (wins + 0.5 * draws) / n
    variance = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2 + losses * score ** 2) / n
    z = 1.96
    centre = score + z * z / (2 * n)
    half = z * math.sqrt(variance / n + z * z / (4 * n * n))
    low, high = (centre - half) / (1 + z * z / n), (centre + half) / (1 + z * z / n)
    return score, elo_from_score(score), elo_from_score(low), elo_from_score(high)


def format_elo(value):
    if math.isinf(value):
        return "+inf" if value > 0 else "-inf"
    return "%+d" % round(value)


def summarise(report, requested, opponent):
    finished = [g for g in report.games if g.zantor_points() is not None]
    wins = sum(1 for g in finished if g.zantor_points() == 1.0)
    draws = sum(1 for g in finished if g.zantor_points() == 0.5)
    losses = sum(1 for g in finished if g.zantor_points() == 0.0)
    counts = {kind: report.count(kind) for kind in ("illegal", "time", "crash", "disconnect")}
    # The games XBoard never began count as disconnects of the engine it lost; a lost engine
    # without such games counts once.
    unplayed = max(0, requested - len(report.games))
    blamed = unplayed_fault(report)
    lost_lines = report.disconnect_lines if blamed == "zantor" else report.opponent_lost_lines
    lost_between_games = unplayed or min(1, len(lost_lines))
    opponent_disconnects = sum(1 for g in report.games if g.opponent_lost)
    if blamed == "zantor":
        counts["disconnect"] += lost_between_games
    else:
        opponent_disconnects += lost_between_games
    lines = ["Zantor vs %s: %d games requested, %d played, %d in the PGN"
             % (opponent, requested, len(report.games), report.pgn_games),
             "Zantor: +%d =%d -%d" % (wins, draws, losses)]
    estimate = elo_estimate(wins, draws, losses)
    if estimate:
        score, elo, low, high = estimate
        lines.append("Score: %.1f/%d (%.1f%%), Elo %s [%s, %s] (95%%)"
                     % (wins + 0.5 * draws, wins + draws + losses, 100 * score,
                        format_elo(elo), format_elo(low), format_elo(high)))
    lines.append("Zantor's illegal moves: %d, time forfeits: %d, crashes: %d, disconnects: %d"
                 % (counts["illegal"], counts["time"], counts["crash"], counts["disconnect"]))
    opponent_losses = sum(1 for g in report.games
                          if g.loser_is_opponent() and (ILLEGAL.search(g.reason)
                                                        or ON_TIME.search(g.reason)))
    lines.append("Opponent's illegal moves or time forfeits: %d, crashes: %d, disconnects: %d"
                 % (opponent_losses, report.opponent_faults, opponent_disconnects))
    if unplayed:
        lines.append("Games not played: %d, after XBoard lost %s"
                     % (unplayed, "the opponent" if blamed == "opponent" else "Zantor"))
    for g in report.games:
        kind = classify(g)
        if kind:
            lines.append("  game %d (Zantor %s): %s %s {%s}"
                         % (g.number, "white" if g.zantor_white else "black", kind,
                            g.result, g.reason))
    for line in report.disconnect_lines + report.opponent_lost_lines:
        lines.append("  " + line)
    # Unplayed games fail the match whoever lost an engine; Zantor's are already counted.
    return "\n".join(lines), sum(counts.values()) + (unplayed if blamed == "opponent" else 0)


def default_engine():
    for folder in ("build-match", "build"):
        path = os.path.join(REPO, folder, "zantor")
        if os.access(path, os.X_OK):
            return path
    return os.path.join(REPO, "build", "zantor")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--opponent", default="fairymax",
                        help="Debian engine: %s" % ", ".join(sorted(OPPONENTS)))
    parser.add_argument("--opponent-cmd", help="command of any other engine (then name it with --opponent)")
    parser.add_argument("--opponent-uci", action="store_true", help="--opponent-cmd speaks UCI")
    parser.add_argument("--games", type=int, default=20)
    parser.add_argument("--tc", type=parse_base, default=parse_base("0:10"),
                        help="base time per side, min:sec or seconds (default 0:10)")
    parser.add_argument("--inc", type=float, default=0.1, help="increment per move in seconds")
    parser.add_argument("--depth", type=int, default=0,
                        help="also limit both engines' search depth, so the games are quick and "
                             "the clocks never run low (default: no limit)")
    parser.add_argument("--out", help="output folder (default match-OPPONENT-DATE)")
    parser.add_argument("--engine", default=default_engine(),
                        help="Zantor's program, or a command line that starts it")
    parser.add_argument("--no-install", action="store_true", help="never call apt-get")
    args = parser.parse_args()
    if args.games < 1:
        parser.error("--games must be at least 1")
    if args.depth < 0:
        parser.error("--depth must not be negative")

    install_missing(None if args.opponent_cmd else args.opponent, not args.no_install)
    polyglot, xboard = find_program("polyglot"), find_program("xboard")
    engine_words = shlex.split(args.engine)
    # Polyglot starts the engine from the output folder: relative paths must not change meaning.
    engine_words = [os.path.abspath(w) if os.path.exists(w) else w for w in engine_words]
    if not os.access(engine_words[0], os.X_OK):
        sys.exit("match: no engine at %s (build it first)" % engine_words[0])
    args.engine = " ".join(shlex.quote(w) for w in engine_words)

    out = os.path.abspath(args.out or "match-%s-%s" % (args.opponent, time.strftime("%Y%m%d-%H%M%S")))
    os.makedirs(os.path.join(out, "home"), exist_ok=True)
    for stale in ("games.pgn", "xboard-debug.txt", "polyglot-engine.log"):
        if os.path.exists(os.path.join(out, stale)):
            os.remove(os.path.join(out, stale))

    command = xboard_command(args, polyglot, xboard)
    with open(os.path.join(out, "command.txt"), "w") as f:
        f.write(" ".join(shlex.quote(w) for w in command) + "\n")
    # A private HOME keeps the user's XBoard and Polyglot settings out of the match.
    env = dict(os.environ, HOME=os.path.join(out, "home"),
               PATH=os.environ.get("PATH", "/usr/bin:/bin") + ":" + GAMES_DIR)
    # No game can outlast both clocks plus a long game's increments; the rest is start-up.
    per_game = 2 * (args.tc + 300 * args.inc) + 30
    limit = args.games * per_game + 60
    print("match: %d games against %s at %s+%g in %s"
          % (args.games, args.opponent, "%d:%02d" % divmod(args.tc, 60), args.inc, out), flush=True)
    with open(os.path.join(out, "xboard-output.txt"), "w") as console:
        process = subprocess.Popen(command, cwd=out, env=env, stdin=subprocess.DEVNULL,
                                   stdout=console, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            process.wait(timeout=limit)
            hung = False
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            hung = True
    with open(os.path.join(out, "xboard-output.txt"), encoding="utf-8", errors="replace") as f:
        console_text = f.read()
    debug_path = os.path.join(out, "xboard-debug.txt")
    if not os.path.exists(debug_path):
        sys.exit("match: XBoard wrote no debug file; its output:\n" + console_text)
    report = parse_debug(debug_path, console_text)
    report.pgn_games = count_pgn_games(os.path.join(out, "games.pgn"))
    text, faults = summarise(report, args.games, args.opponent)
    if hung:
        text += "\nThe match did not end within %d s and was stopped." % limit
        faults += 1
    print(text)
    with open(os.path.join(out, "summary.txt"), "w") as f:
        f.write(text + "\n")
    print("PGN: %s" % os.path.join(out, "games.pgn"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
