#!/usr/bin/env python3
"""cmake --install of a build folder, as a user building from source does it.

Installs into a prefix of its own (as --prefix ~/.local would) and, as a package build does,
under DESTDIR with the prefix /usr; then runs the installed engine and reads its man pages.
  install_test.py BUILD_FOLDER SCRATCH_FOLDER
with ZANTOR_VERSION and ZANTOR_EXPECTED_VALUES set, as CTest does.
"""

import os
import shutil
import subprocess
import sys
import unittest

# No __pycache__ left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import expected_values  # noqa: E402

BUILD = ""
SCRATCH = ""
VERSION = os.environ.get("ZANTOR_VERSION", "")
REPLIES = {}
PROGRAMS = ["zantor", "zantor-perft", "zantor-bench", "zantor-annotate"]
TIMEOUT = 120
# Every file below the prefix: the programs, the man page with the tools' pages linked to it,
# and the documents.
EXPECTED = ({"bin/" + p for p in PROGRAMS} |
            {"share/man/man6/%s.6" % p for p in PROGRAMS} |
            {"share/doc/zantor/README.md", "share/doc/zantor/LICENSE",
             "share/doc/zantor/annotate.md"})


def run(command, **options):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=TIMEOUT, check=False, **options)


def files_below(root):
    found = set()
    for folder, _dirs, files in os.walk(root):
        for name in files:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


class Install(unittest.TestCase):
    def install(self, name, prefix, destdir=None):
        """Installs into SCRATCH/name and returns the folder that stands for the prefix."""
        root = os.path.join(SCRATCH, name)
        shutil.rmtree(root, ignore_errors=True)
        env = dict(os.environ)
        env.pop("DESTDIR", None)
        if destdir is not None:
            env["DESTDIR"] = os.path.join(root, destdir)
            installed = os.path.join(root, destdir) + prefix
        else:
            prefix = os.path.join(root, prefix)
            installed = prefix
        result = run(["cmake", "--install", BUILD, "--prefix", prefix], env=env)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        # Nothing lands outside the prefix.
        self.assertEqual(files_below(root), {os.path.relpath(os.path.join(installed, f), root)
                                             for f in EXPECTED})
        return installed

    def check_installed(self, installed):
        for program in PROGRAMS:
            path = os.path.join(installed, "bin", program)
            self.assertTrue(os.access(path, os.X_OK), path)
        version = run([os.path.join(installed, "bin", "zantor"), "--version"])
        self.assertEqual((version.returncode, version.stdout),
                         (0, ("Zantor %s\n" % VERSION).encode()), version.stderr)
        # The whole reply and the status: 0 at the end of input, 1 after quit.
        engine = os.path.join(installed, "bin", "zantor")
        for stdin, reply, status in [(b"uci\n", REPLIES["uci_reply"], 0),
                                     (b"uci\nisready\nquit\n",
                                      REPLIES["uci_reply"] + REPLIES["ready"], 1)]:
            with self.subTest(stdin=stdin):
                answer = run([engine], input=stdin)
                self.assertEqual((answer.returncode, answer.stdout), (status, reply),
                                 answer.stderr)
        perft = run([os.path.join(installed, "bin", "zantor-perft"), expected_values.START, "3"])
        self.assertEqual(perft.returncode, 0, perft.stderr)
        self.assertEqual(perft.stdout.decode().splitlines()[-1:],
                         [str(expected_values.perft_counts(expected_values.START)[2])])
        man6 = os.path.join(installed, "share", "man", "man6")
        for program in PROGRAMS[1:]:
            self.assertEqual(os.readlink(os.path.join(man6, program + ".6")), "zantor.6")
        # The man command finds the pages below the prefix, the tools' too.
        for program in PROGRAMS:
            page = run(["man", "--warnings", "-M", os.path.join(installed, "share", "man"),
                        "6", program],
                       env=dict(os.environ, MANWIDTH="80", MAN_DISABLE_SECCOMP="1",
                                LC_ALL="C.UTF-8", MANPAGER="cat", PAGER="cat"))
            self.assertEqual(page.returncode, 0, page.stderr.decode())
            self.assertIn(b"zantor-perft", page.stdout)

    def test_prefix(self):
        self.check_installed(self.install("prefix", "local"))

    def test_destdir(self):
        self.check_installed(self.install("destdir", "/usr", destdir="package"))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: install_test.py BUILD_FOLDER SCRATCH_FOLDER")
    BUILD, SCRATCH = sys.argv[1], sys.argv[2]
    if not VERSION:
        sys.exit("install_test.py: ZANTOR_VERSION is not set (CTest sets it)")
    REPLIES = expected_values.replies()
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
