#!/usr/bin/env python3
"""tools/release_table.py on a small release folder and CTest results written here: what it says
of each file, and that --publish refuses a release with a suite skipped, failed or not run."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                     "release_table.py")
FILES = ["zantor-1.0.0-linux-x86-64-v3.tar.gz", "zantor-1.0.0-windows-x86.zip", "SHA256SUMS"]
SKIP_REASON = "the 32-bit Windows programs cannot run here: this kernel runs no 32-bit x86 code"


def testcase(name, status, output=""):
    skipped = '<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>' if status == "notrun" else ""
    failure = '<failure message=""/>' if status == "fail" else ""
    return ('<testcase name="%s" classname="%s" time="1" status="%s">%s%s'
            '<system-out>%s</system-out></testcase>' % (name, name, status, skipped, failure,
                                                        output))


# Every suite of the three files above passing: tarball_v3's two tests, windows32's, and the
# release groups.
PASSING = {
    "tarball_v3.Replies.Uci": "run",
    "tarball_v3.Tools.Bench": "run",
    "windows32.wine_prefix": "run",
    "windows32.Replies.Uci": "run",
    "release.Tarballs": "run",
    "release.Zips": "run",
    "release.Checksums": "run",
}


class ReleaseTable(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.build = os.path.join(self.work.name, "build")
        self.dist = os.path.join(self.work.name, "dist")
        os.makedirs(os.path.join(self.build, "launchers"))
        os.makedirs(self.dist)
        for name in FILES:
            open(os.path.join(self.dist, name), "w").close()
        with open(os.path.join(self.build, "CMakeCache.txt"), "w") as f:
            f.write("ZANTOR_DIST:PATH=%s\n" % self.dist)
        with open(os.path.join(self.build, "launchers", "tarball_v3.txt"), "w") as f:
            f.write("name tarball_v3\nengine /usr/bin/qemu-x86_64\nengine -cpu\nengine max\n"
                    "engine %s/zantor\n" % self.work.name)

    def tearDown(self):
        self.work.cleanup()

    def table(self, tests, option=None, started=None):
        """(exit status, output) of the table over TESTS, {name: status}, run at STARTED."""
        cases = "".join(testcase(name, status, "SKIPPED: " + SKIP_REASON if status == "notrun"
                                 else "")
                        for name, status in tests.items())
        stamp = time.strftime("%Y-%m-%dT%H:%M:%S", time.localtime(started or time.time() + 5))
        with open(os.path.join(self.build, "ctest-results.xml"), "w") as f:
            f.write('<?xml version="1.0"?><testsuite timestamp="%s">%s</testsuite>'
                    % (stamp, cases))
        command = [sys.executable, TABLE, self.build, self.dist] + ([option] if option else [])
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True, check=False)
        return result.returncode, result.stdout

    def row(self, output, file, suite):
        """The status and detail the table gives FILE's SUITE."""
        current = None
        for line in output.splitlines()[1:]:
            words = line.split()
            if len(words) >= 3 and words[0] in FILES:
                current, words = words[0], words[1:]
            if current == file and words and words[0] == suite:
                return " ".join(words[1:])
        self.fail("no row for %s %s in:\n%s" % (file, suite, output))

    def test_each_file_with_what_its_suites_did(self):
        windows32 = {n: s for n, s in PASSING.items() if not n.startswith("windows32.")}
        # The suite, the results, the row the table gives the file's suite, and whether
        # --publish accepts the release.
        cases = [
            ("all passed", PASSING, FILES[1], "windows32", "passed 2 tests", True),
            ("emulated v3", PASSING, FILES[0], "tarball_v3",
             "passed 2 tests, under qemu-x86_64 -cpu max", True),
            ("windows32 skipped", dict(windows32, **{"windows32.not_run": "notrun"}), FILES[1],
             "windows32", "SKIPPED " + SKIP_REASON, False),
            ("some cases skipped", dict(PASSING, **{"tarball_v3.Tools.Bench": "notrun"}),
             FILES[0], "tarball_v3", "SKIPPED 1 of 2: " + SKIP_REASON, False),
            ("a failure", dict(PASSING, **{"tarball_v3.Tools.Bench": "fail"}), FILES[0],
             "tarball_v3", "FAILED 1 of 2: tarball_v3.Tools.Bench", False),
            ("a suite missing", windows32, FILES[1], "windows32",
             "NOT RUN no such test in this CTest run", False),
        ]
        for name, tests, file, suite, row, accepted in cases:
            with self.subTest(name):
                status, output = self.table(tests)
                self.assertEqual(status, 0, output)
                self.assertTrue(self.row(output, file, suite).startswith(row), output)
                status, output = self.table(tests, "--publish")
                self.assertEqual(status, 0 if accepted else 1, output)

    def test_results_older_than_the_release_describe_nothing(self):
        status, output = self.table(PASSING, "--publish", started=time.time() - 3600)
        self.assertEqual(status, 1, output)
        self.assertIn("started before", output)
        self.assertTrue(self.row(output, FILES[0], "tarball_v3").startswith("NOT RUN"), output)


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    unittest.main(verbosity=2)
