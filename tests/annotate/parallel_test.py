#!/usr/bin/env python3
"""The GNU parallel lines of docs/annotate.md, run as written, on this machine.

The lines are taken from the document, with this machine (GNU parallel's ":") for the hosts,
a small depth and four shares. One share fails on the first run (its output's path is taken by
a folder); the same line run again redoes that share alone, and the merge is byte for byte a
single run's file.

  parallel_test.py ZANTOR_ANNOTATE

Needs GNU parallel (tests/install_packages.sh installs it); without it it fails and says so.
zantor-annotate finds its engine beside itself.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DOC = os.path.join(REPO, "docs", "annotate.md")
GAMES = os.path.join(REPO, "tests", "annotate", "data", "classics.pgn")
ANNOTATE = None

DEPTH = 2
SHARES = 4
FAILING_SHARE = 3
# The document's words, each replaced once: its hosts, its depth and its number of shares.
REPLACEMENTS = [
    ("--sshlogin host1,host2,host3", "--sshlogin :"),
    ("--depth 14", "--depth %d" % DEPTH),
    ("{}/12", "{}/%d" % SHARES),
    ("$(seq 12)", "$(seq %d)" % SHARES),
]
# Bounds far above what each line takes (seconds).
RUN_WITHIN = 300


def documented_lines():
    """The parallel line and the merge line of the document's GNU parallel section."""
    with open(DOC, encoding="utf-8") as f:
        text = f.read()
    section = text.split("### GNU parallel over ssh", 1)
    if len(section) != 2:
        raise AssertionError("%s has no section 'GNU parallel over ssh'" % DOC)
    block = re.search(r"```sh\n(.*?)```", section[1], re.S)
    if not block:
        raise AssertionError("the GNU parallel section of %s has no sh block" % DOC)
    script = block.group(1).replace("\\\n", " ")
    for old, new in REPLACEMENTS:
        if script.count(old) != 1:
            raise AssertionError("the documented lines should hold %r once:\n%s" % (old, script))
        script = script.replace(old, new)
    lines = [line for line in script.splitlines() if line.strip()]
    if len(lines) != 2 or not lines[0].startswith("parallel ") or "--merge" not in lines[1]:
        raise AssertionError("expected a parallel line and a merge line:\n%s" % script)
    return lines


class DocumentedParallelLines(unittest.TestCase):
    def setUp(self):
        # moreutils has a parallel of its own.
        version = subprocess.run(["parallel", "--version"], capture_output=True, text=True,
                                 stdin=subprocess.DEVNULL) if shutil.which("parallel") else None
        if version is None or "GNU parallel" not in version.stdout:
            self.fail("GNU parallel is not installed: tests/install_packages.sh installs it")
        self.folder = tempfile.mkdtemp(prefix="zantor-parallel-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        shutil.copy(GAMES, os.path.join(self.folder, "games.pgn"))
        # The programs by their names, as on the document's machines; parallel's own files
        # (its citation notice's mark) in the scratch folder, not the user's home.
        self.env = dict(os.environ, HOME=self.folder,
                        PATH=os.path.dirname(ANNOTATE) + os.pathsep + os.environ["PATH"])

    def run_line(self, line):
        return subprocess.run(["bash", "-c", line], cwd=self.folder, env=self.env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=RUN_WITHIN)

    def joblog(self):
        with open(os.path.join(self.folder, "shards.log"), encoding="utf-8") as f:
            rows = [line.rstrip("\n").split("\t") for line in f][1:]
        # Each run of a share: its number and its exit status.
        return [(int(row[0]), int(row[6])) for row in rows]

    def test_a_failed_share_runs_again_alone_and_the_merge_is_a_single_runs_file(self):
        run, merge = documented_lines()
        taken = os.path.join(self.folder, "shard-%d.pgn" % FAILING_SHARE)
        os.mkdir(taken)
        first = self.run_line(run)
        self.assertEqual(first.returncode, 1, first.stderr)
        self.assertEqual(sorted(self.joblog()),
                         [(share, 2 if share == FAILING_SHARE else 0)
                          for share in range(1, SHARES + 1)])
        os.rmdir(taken)
        done = {}
        for share in range(1, SHARES + 1):
            if share != FAILING_SHARE:
                with open(os.path.join(self.folder, "shard-%d.pgn" % share), "rb") as f:
                    done[share] = f.read()

        again = self.run_line(run)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(self.joblog()[SHARES:], [(FAILING_SHARE, 0)])
        for share, content in done.items():
            with open(os.path.join(self.folder, "shard-%d.pgn" % share), "rb") as f:
                self.assertEqual(f.read(), content, "share %d was written again" % share)

        merged = self.run_line(merge)
        self.assertEqual(merged.returncode, 0, merged.stderr)
        single = subprocess.run([ANNOTATE, "--quiet", "--depth", str(DEPTH), "games.pgn"],
                                cwd=self.folder, capture_output=True, timeout=RUN_WITHIN)
        self.assertEqual(single.returncode, 0, single.stderr)
        with open(os.path.join(self.folder, "annotated.pgn"), "rb") as f:
            self.assertEqual(f.read(), single.stdout)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: parallel_test.py ZANTOR_ANNOTATE")
    ANNOTATE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
