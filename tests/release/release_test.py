#!/usr/bin/env python3
"""Checks the files tools/release.sh wrote into dist/ as a user meets them.

The .deb is only unpacked into a scratch folder, never installed. The baseline x86-64 programs
also run under an emulated Core 2, which lacks popcnt, BMI and AVX; the x86-64-v3 ones under
qemu-x86_64 -cpu max, the emulator their launcher of the protocol suite falls back on where the
processor lacks AVX2; the ARM ones under qemu-user. Run by CTest (label "release") with the
environment:
  ZANTOR_SOURCE    the project's folder (for README.md and web/)
  ZANTOR_DIST      the release folder
  ZANTOR_UNPACKED  where tests/release/unpack.cmake unpacked it
  ZANTOR_VERSION   the CMake project's version
  ZANTOR_WINDOWS_BUILD  a build folder configured with -DZANTOR_WINDOWS=ON whose Windows suite
                   has run (optional: without it the zips are not matched with those programs)
  ZANTOR_EXPECTED_VALUES  the program that prints the suites' expected replies and bench
                   signature (tests/expected_values.cpp), their one home being
                   tests/expected_output.h; tests/expected_values.py reads it
Arguments select test classes or methods as for unittest (e.g. Debian, Tarballs.test_contents).
"""

import gzip
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import unittest
import zipfile

# No __pycache__ left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import expected_values  # noqa: E402

SOURCE = os.environ.get("ZANTOR_SOURCE", "")
DIST = os.environ.get("ZANTOR_DIST", "")
UNPACKED = os.environ.get("ZANTOR_UNPACKED", "")
VERSION = os.environ.get("ZANTOR_VERSION", "")
WINDOWS_BUILD = os.environ.get("ZANTOR_WINDOWS_BUILD", "")

PROGRAMS = ["zantor", "zantor-perft", "zantor-bench", "zantor-annotate"]


EXPECTED = expected_values.replies()
BENCH_SIGNATURE = int(EXPECTED["bench_signature"])
UCI_REPLY = EXPECTED["uci_reply"]
READY_REPLY = EXPECTED["ready"]
# What the engine writes for each input, and its exit status: 0 at the end of input, 1 on quit.
ENGINE_CASES = [
    (b"uci\n", UCI_REPLY, 0),
    (b"uci\nisready\n", UCI_REPLY + READY_REPLY, 0),
    (b"isready\nquit\nisready\n", READY_REPLY, 1),
]
# Emulation is slow; these bounds only catch a program that hangs.
TIMEOUT = 600
# An x86-64 processor without popcnt, BMI or AVX, as qemu-x86_64 emulates it.
OLD_CPU = "core2duo"
# An emulated x86-64 processor with every extension QEMU knows, AVX2 and BMI2 among them.
NEW_CPU = ["qemu-x86_64", "-cpu", "max"]

# Tarballs: the name after zantor-VERSION-, readelf's machine, and the command that runs them
# on any x86-64 machine.
TARBALLS = [
    ("linux-x86-64", "Advanced Micro Devices X86-64", []),
    ("linux-x86-64-v3", "Advanced Micro Devices X86-64", NEW_CPU),
    ("linux-arm64", "AArch64", ["qemu-aarch64"]),
    ("linux-armhf", "ARM", ["qemu-arm"]),
]
# Windows zips: the name after zantor-VERSION-, the PE header's machine field, the MinGW-w64
# target whose programs the Windows suite builds in the folder windows-<target cpu>, and the
# launcher that runs those programs through the protocol suite.
ZIPS = [
    ("windows-x86-64", 0x8664, "x86_64", "windows64"),
    ("windows-x86", 0x014C, "i686", "windows32"),
]
PE_CONSOLE_SUBSYSTEM = 3


def pe_header(image):
    """The offset of a Windows program's PE signature."""
    return struct.unpack_from("<I", image, 0x3C)[0]


def without_link_stamp(image):
    """The program with its link time and checksum zeroed: the only bytes two links differ in."""
    pe = pe_header(image)
    image = bytearray(image)
    image[pe + 8:pe + 12] = bytes(4)
    image[pe + 24 + 64:pe + 24 + 68] = bytes(4)
    return bytes(image)


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def run(command, stdin=b""):
    return subprocess.run(command, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=TIMEOUT, check=False)


def bench_total(command):
    """The bench's total node count, or None with its output when there is none."""
    result = run(command)
    match = re.search(rb"^total nodes (\d+)$", result.stdout, re.M)
    return (int(match.group(1)) if match and result.returncode == 0 else None), result


def folder_of(name):
    return "zantor-%s-%s" % (VERSION, name)


def launcher_not_run(build, launcher):
    """Why BUILD's CTest does not run LAUNCHER's protocol suite, or None when it does: no test
    of that name, or one that announces its skip (the launcher's <name>.not_run test)."""
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1", "-R",
                              "^%s\\." % re.escape(launcher)],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    tests = json.loads(listing.stdout)["tests"]
    if not tests:
        return "%s has no %s tests" % (build, launcher)
    for test in tests:
        said = re.search(r"SKIPPED: (.*)", " ".join(test.get("command") or []))
        if said:
            return said.group(1)
    return None


class EngineChecks:
    """Checks shared by every folder of Linux programs."""

    def check_engine_answers(self, runner, engine):
        for stdin, expected, status in ENGINE_CASES:
            with self.subTest(engine=engine, stdin=stdin):
                result = run(runner + [engine], stdin)
                self.assertEqual(result.stdout, expected)
                self.assertEqual(result.returncode, status, result.stderr)

    def check_bench_signature(self, command):
        total, result = bench_total(command)
        self.assertEqual(total, BENCH_SIGNATURE,
                         "%s: status %d\n%s%s" % (command, result.returncode,
                                                  result.stdout.decode(errors="replace")[-500:],
                                                  result.stderr.decode(errors="replace")))


class Debian(unittest.TestCase, EngineChecks):
    def setUp(self):
        self.deb = os.path.join(DIST, "zantor_%s_amd64.deb" % VERSION)
        self.root = os.path.join(UNPACKED, "deb")
        self.games = os.path.join(self.root, "usr", "games")

    def control(self):
        text = run(["dpkg-deb", "-f", self.deb]).stdout.decode()
        fields = {}
        for line in text.splitlines():
            if line and not line[0].isspace():
                key, _, value = line.partition(":")
                fields[key] = value.strip()
        return fields

    def test_control_fields(self):
        fields = self.control()
        expected = [
            ("Package", "zantor"),
            ("Version", VERSION),
            ("Architecture", "amd64"),
            ("Section", "games"),
            ("Priority", "optional"),
        ]
        for key, value in expected:
            with self.subTest(field=key):
                self.assertEqual(fields.get(key), value)
        self.assertRegex(fields.get("Maintainer", ""), r"^[^<>]+ <[^<>@]+@[^<>@]+>$")
        self.assertRegex(fields.get("Description", ""), r"chess engine")
        self.assertRegex(fields.get("Installed-Size", ""), r"^[1-9][0-9]*$")

    def test_depends_names_the_package_of_every_library_and_no_other(self):
        depends = self.control().get("Depends", "")
        depended = {entry.split()[0] for entry in depends.split(",") if entry.strip()}
        needed = set()
        for program in PROGRAMS:
            dynamic = run(["readelf", "-d", os.path.join(self.games, program)]).stdout.decode()
            for soname in re.findall(r"\(NEEDED\).*\[(.+)\]", dynamic):
                # The amd64 package that holds the library where the loader looks for it.
                owners = run(["dpkg", "-S", "*/x86_64-linux-gnu/" + soname]).stdout.decode()
                packages = {line.split(":")[0] for line in owners.splitlines()
                            if line.split(": ")[0].endswith(":amd64")
                            and line.endswith("/x86_64-linux-gnu/" + soname)}
                self.assertEqual(len(packages), 1, "packages holding %s: %s" % (soname, owners))
                needed |= packages
        self.assertTrue(needed, "the .deb's programs are meant to be linked dynamically")
        self.assertEqual(depended, needed, "Depends: " + depends)
        # Computed dependencies carry the lowest version that has every symbol used.
        for entry in depends.split(","):
            with self.subTest(entry=entry):
                self.assertRegex(entry.strip(), r"^\S+ \(>= [^)]+\)$")

    def test_file_list(self):
        listing = run(["dpkg-deb", "-c", self.deb]).stdout.decode().splitlines()
        entries = {}
        for line in listing:
            mode, owner, _size, _day, _time, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", line)
            if not mode.startswith("d"):
                entries[path] = mode
        programs = {"./usr/games/" + p: "-rwxr-xr-x" for p in PROGRAMS}
        documents = {
            "./usr/share/man/man6/zantor.6.gz": "-rw-r--r--",
            "./usr/share/doc/zantor/README.md": "-rw-r--r--",
            "./usr/share/doc/zantor/annotate.md": "-rw-r--r--",
            "./usr/share/doc/zantor/copyright": "-rw-r--r--",
            "./usr/share/doc/zantor/changelog.gz": "-rw-r--r--",
            "./usr/share/games/plugins/uci/zantor.eng": "-rw-r--r--",
            "./usr/share/games/plugins/logos/zantor.png": "-rw-r--r--",
        }
        # The tools' man pages lead to the engine's, which describes them.
        links = {"./usr/share/man/man6/%s.6.gz -> zantor.6.gz" % p: "lrwxrwxrwx"
                 for p in PROGRAMS[1:]}
        self.assertEqual(entries, {**programs, **documents, **links})

    def test_documents(self):
        docs = os.path.join(self.root, "usr", "share", "doc", "zantor")
        self.assertEqual(read_file(os.path.join(docs, "README.md")),
                         read_file(os.path.join(SOURCE, "README.md")))
        with gzip.open(os.path.join(docs, "changelog.gz"), "rt") as f:
            self.assertEqual(f.readline().split()[:2], ["zantor", "(%s)" % VERSION])
        self.assertEqual(read_file(os.path.join(docs, "copyright")),
                         read_file(os.path.join(SOURCE, "packaging", "copyright")))

    def test_copyright_holds_the_licence_of_the_source(self):
        # Debian's machine-readable form: a Files paragraph naming the licence, and the licence
        # text in a paragraph of its own, each line indented, empty lines written as " .".
        text = read_file(os.path.join(self.root, "usr", "share", "doc", "zantor",
                                      "copyright")).decode()
        paragraphs = text.split("\n\n")
        self.assertRegex(paragraphs[0], r"^Format: https://www\.debian\.org/doc/packaging-manuals/"
                         r"copyright-format/1\.0/\n")
        licence = read_file(os.path.join(SOURCE, "LICENSE")).decode()
        holder = re.search(r"(?m)^Copyright \(c\) (.+)$", licence).group(1)
        files = [p for p in paragraphs if p.startswith("Files: *\n")]
        self.assertEqual(len(files), 1, text)
        self.assertIn("\nCopyright: %s\n" % holder, files[0] + "\n")
        name = re.search(r"(?m)^License: (\S+)$", files[0]).group(1)
        standalone = [p for p in paragraphs if p.startswith("License: %s\n" % name)]
        self.assertEqual(len(standalone), 1, text)
        body = "\n".join(line[1:] if line != " ." else ""
                         for line in standalone[0].rstrip("\n").splitlines()[1:])
        # The MIT text after its title and copyright line.
        self.assertEqual(body, licence[licence.index("Permission"):].rstrip("\n"))

    def test_lintian_reports_no_error_or_warning(self):
        result = run(["lintian", "--allow-root", self.deb])
        report = result.stdout.decode() + result.stderr.decode()
        self.assertNotRegex(report, r"(?m)^[EW]: ")
        self.assertEqual(result.returncode, 0, report)

    def test_engine_answers_uci(self):
        self.check_engine_answers([], os.path.join(self.games, "zantor"))

    def test_bench_signature(self):
        self.check_bench_signature([os.path.join(self.games, "zantor-bench")])

    def test_man_pages_render(self):
        man6 = os.path.join(self.root, "usr", "share", "man", "man6")
        sections = ["NAME", "SYNOPSIS", "UCI COMMANDS", "USING ZANTOR FROM A GUI", "TOOLS"]
        for program in PROGRAMS:
            with self.subTest(page=program):
                result = subprocess.run(
                    ["man", "--warnings", "-l", os.path.join(man6, program + ".6.gz")],
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT,
                    env=dict(os.environ, MANWIDTH="80", MAN_DISABLE_SECCOMP="1",
                             LC_ALL="C.UTF-8"), check=False)
                page = result.stdout.decode()
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertEqual(result.stderr.decode(), "")
                for section in sections:
                    self.assertRegex(page, r"(?m)^%s$" % section)
                for word in PROGRAMS + ["isready", "polyglot", "Hash"]:
                    self.assertIn(word, page)


class XBoardEntry(unittest.TestCase):
    """The .deb's entry in XBoard's engine list: XBoard started with it plays Zantor."""

    def setUp(self):
        self.root = os.path.join(UNPACKED, "deb")
        self.plugins = os.path.join(self.root, "usr", "share", "games", "plugins")

    def test_logo_is_a_png_of_the_plugin_logo_size(self):
        image = read_file(os.path.join(self.plugins, "logos", "zantor.png"))
        self.assertEqual(image[:8], b"\x89PNG\r\n\x1a\n")
        # Debian's engine logos are 100 by 50 pixels, the size XBoard shows beside its clocks.
        self.assertEqual(struct.unpack(">II", image[16:24]), (100, 50))

    def test_entry_plays_a_game(self):
        # XBoard reads a plugin file of the uci folder as: the `plugin spec` version line, the
        # engine's command, its variants; the engine list line it makes of it is the command
        # with -fUCI, which has XBoard start the engine through Polyglot.
        lines = read_file(os.path.join(self.plugins, "uci", "zantor.eng")).decode().split("\n")
        self.assertRegex(lines[0], r"^plugin spec \d+\.\d+$")
        command, variants = lines[1], lines[2]
        self.assertIn("chess", variants.split(","))
        work = os.path.join(UNPACKED, "xboard")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        # As on an installed system, where the command is found in /usr/games.
        games = os.path.join(self.root, "usr", "games")
        env = dict(os.environ, HOME=work,
                   PATH=os.pathsep.join([games, "/usr/games", os.environ.get("PATH", "")]))
        xboard = ["xvfb-run", "-a", "-n", str(random.randint(100, 30000)), "xboard", "-noGUI",
                  "-xexit", "-saveSettingsOnExit", "false", "-soundProgram", "",
                  "-fcp", command, "-fUCI", "-scp", command, "-sUCI",
                  "-depth", "3", "-mg", "1", "-tc", "5:00", "-xponder", "-autoCallFlag", "true",
                  "-matchPause", "100", "-testLegality", "true", "-checkMates", "true",
                  "-materialDraws", "true", "-egtFormats", "", "-saveGameFile", "games.pgn",
                  "-reuseFirst", "false", "-reuseSecond", "false", "-debug",
                  "-nameOfDebugFile", "xboard-debug.txt"]
        result = subprocess.run(xboard, cwd=work, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=TIMEOUT, check=False)
        output = result.stdout.decode(errors="replace")
        self.assertEqual(result.returncode, 0, output)
        pgn = read_file(os.path.join(work, "games.pgn")).decode(errors="replace")
        games_played = re.findall(r'\[White "([^"]*)"\]\s*\[Black "([^"]*)"\]', pgn)
        # One game of the entry against itself: Zantor (named by the engine itself through
        # Polyglot) on both sides. (Fairy-Max as the opponent at depth 3 now and then never
        # answered a first move here, and lost on time.)
        self.assertEqual(games_played, [("Zantor", "Zantor")], pgn)
        # Played out by moves, not lost by a crash, an illegal move or the clock.
        self.assertNotRegex(pgn, r"illegal|on time|disconnect|exited|crash", pgn)
        self.assertGreaterEqual(len(re.findall(r"\b\d+\. ", pgn)), 10, pgn)


class Tarballs(unittest.TestCase, EngineChecks):
    def folder(self, name):
        return os.path.join(UNPACKED, folder_of(name))

    def test_contents(self):
        for name, _machine, _runner in TARBALLS:
            with self.subTest(tarball=name):
                top = folder_of(name)
                with tarfile.open(os.path.join(DIST, top + ".tar.gz")) as tar:
                    members = {m.name: m for m in tar.getmembers()}
                    self.assertEqual(set(members), {top} | {top + "/" + f for f in
                                                            PROGRAMS + ["README.md", "LICENSE"]})
                    for program in PROGRAMS:
                        self.assertEqual(members[top + "/" + program].mode, 0o755)
                    for document in ["README.md", "LICENSE"]:
                        self.assertEqual(tar.extractfile(top + "/" + document).read(),
                                         read_file(os.path.join(SOURCE, document)))

    def test_programs_are_static_for_their_processor(self):
        for name, machine, _runner in TARBALLS:
            for program in PROGRAMS:
                with self.subTest(tarball=name, program=program):
                    path = os.path.join(self.folder(name), program)
                    header = run(["readelf", "-h", "-l", "-d", path]).stdout.decode()
                    self.assertRegex(header, r"Machine:\s+%s\n" % re.escape(machine))
                    # A program that needs a loader or a shared library is not static.
                    self.assertNotIn("INTERP", header)
                    self.assertNotIn("(NEEDED)", header)

    def test_engine_answers_uci(self):
        for name, _machine, runner in TARBALLS:
            with self.subTest(tarball=name):
                self.check_engine_answers(runner, os.path.join(self.folder(name), "zantor"))

    def test_x86_64_v3_bench_signature_under_the_emulator(self):
        # Where the processor lacks AVX2 the tarball_v3 launcher runs the whole protocol suite
        # under this emulator: it must search as the processor does, here too.
        self.check_bench_signature(NEW_CPU + [os.path.join(self.folder("linux-x86-64-v3"),
                                                           "zantor-bench")])

    def test_baseline_programs_run_on_an_old_processor(self):
        folder = self.folder("linux-x86-64")
        runner = ["qemu-x86_64", "-cpu", OLD_CPU]
        self.check_engine_answers(runner, os.path.join(folder, "zantor"))
        self.check_bench_signature(runner + [os.path.join(folder, "zantor-bench")])
        perft = run(runner + [os.path.join(folder, "zantor-perft"), expected_values.START, "4"])
        self.assertEqual(perft.returncode, 0, perft.stderr)
        self.assertEqual(perft.stdout.decode().splitlines()[-1:],
                         [str(expected_values.perft_counts(expected_values.START)[3])])

    def test_old_processor_refuses_newer_instructions(self):
        # Without this the test above would prove nothing: the emulated Core 2 must reject the
        # instructions the baseline build leaves out.
        result = run(["qemu-x86_64", "-cpu", OLD_CPU,
                      os.path.join(self.folder("linux-x86-64-v3"), "zantor-bench"), "1"])
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(b"Illegal instruction", result.stderr)


class Zips(unittest.TestCase):
    def test_contents(self):
        for name, _machine, _cpu, _launcher in ZIPS:
            with self.subTest(zip=name):
                top = folder_of(name)
                with zipfile.ZipFile(os.path.join(DIST, top + ".zip")) as archive:
                    files = {n for n in archive.namelist() if not n.endswith("/")}
                    self.assertEqual(files, {top + "/" + p + ".exe" for p in PROGRAMS} |
                                     {top + "/README.txt", top + "/LICENSE.txt"})
                    # Windows line ends, so that Notepad shows them as they should.
                    for document, source in [("README.txt", "README.md"),
                                             ("LICENSE.txt", "LICENSE")]:
                        text = archive.read(top + "/" + document)
                        self.assertIsNone(re.search(rb"(^|[^\r])\n", text),
                                          document + " has a line end without a carriage return")
                        self.assertEqual(text.replace(b"\r\n", b"\n"),
                                         read_file(os.path.join(SOURCE, source)))

    def test_programs_are_console_programs_of_their_width(self):
        for name, machine, _cpu, _launcher in ZIPS:
            for program in PROGRAMS:
                with self.subTest(zip=name, program=program):
                    image = read_file(os.path.join(UNPACKED, folder_of(name), program + ".exe"))
                    self.assertEqual(image[:2], b"MZ")
                    pe = pe_header(image)
                    self.assertEqual(image[pe:pe + 4], b"PE\0\0")
                    self.assertEqual(struct.unpack_from("<H", image, pe + 4)[0], machine)
                    # The subsystem sits 68 bytes into the optional header for both widths.
                    self.assertEqual(struct.unpack_from("<H", image, pe + 24 + 68)[0],
                                     PE_CONSOLE_SUBSYSTEM)

    def test_programs_are_the_ones_the_windows_suite_checked(self):
        # The zips' programs are built apart from the Windows suite's; byte for byte (after the
        # same stripping, link stamps aside) they must be the programs that suite ran and checked.
        # Where a zip's launcher cannot run, its programs are still the build's, but nothing ran
        # them: that zip is reported skipped, with the reason.
        if not WINDOWS_BUILD:
            self.skipTest("no ZANTOR_WINDOWS_BUILD folder given")
        for name, _machine, cpu, launcher in ZIPS:
            for program in PROGRAMS:
                with self.subTest(zip=name, program=program):
                    checked = os.path.join(WINDOWS_BUILD, "windows-" + cpu, program + ".exe")
                    stripped = os.path.join(UNPACKED, "%s-%s.exe" % (cpu, program))
                    result = run(["%s-w64-mingw32-strip" % cpu, "--remove-section=.comment",
                                  "-o", stripped, checked])
                    self.assertEqual(result.returncode, 0, result.stderr.decode())
                    zipped = os.path.join(UNPACKED, folder_of(name), program + ".exe")
                    self.assertTrue(without_link_stamp(read_file(stripped)) ==
                                    without_link_stamp(read_file(zipped)),
                                    "%s differs from %s" % (zipped, checked))
            unrun = launcher_not_run(WINDOWS_BUILD, launcher)
            if unrun:
                with self.subTest(zip=name, launcher=launcher):
                    self.skipTest("%s holds the programs of %s, but its %s suite does not run "
                                  "them: %s" % (folder_of(name) + ".zip", WINDOWS_BUILD, launcher,
                                                unrun))


class Npm(unittest.TestCase):
    """The npm package in dist/, as the registry would publish it."""

    def setUp(self):
        self.tarball = os.path.join(DIST, "zantor-%s.tgz" % VERSION)

    def member(self, name):
        with tarfile.open(self.tarball) as tar:
            return tar.extractfile("package/" + name).read()

    def test_licence(self):
        self.assertEqual(self.member("LICENSE"), read_file(os.path.join(SOURCE, "LICENSE")))
        manifest = json.loads(self.member("package.json"))
        self.assertEqual(manifest.get("license"), "MIT")
        self.assertEqual(manifest.get("version"), VERSION)

    def test_readme_types_and_keywords(self):
        # What the registry's page and an editor show: the package's README, its declarations.
        self.assertEqual(self.member("README.md"),
                         read_file(os.path.join(SOURCE, "web", "README.md")))
        manifest = json.loads(self.member("package.json"))
        self.assertEqual(self.member(manifest["types"].lstrip("./")),
                         read_file(os.path.join(SOURCE, "web", "lib", "zantor.d.ts")))
        self.assertIn("chess", manifest.get("keywords", []))
        self.assertIn("uci", manifest.get("keywords", []))


class Checksums(unittest.TestCase):
    def test_sums_cover_every_file(self):
        listed = [line.split(None, 1)[1].lstrip("*")
                  for line in read_file(os.path.join(DIST, "SHA256SUMS")).decode().splitlines()]
        present = set(os.listdir(DIST)) - {"SHA256SUMS"}
        self.assertEqual(sorted(listed), sorted(present))
        expected = {"zantor_%s_amd64.deb" % VERSION}
        expected |= {folder_of(name) + ".tar.gz" for name, _m, _r in TARBALLS}
        expected |= {folder_of(name) + ".zip" for name, _m, _c, _l in ZIPS}
        if os.path.exists(os.path.join(SOURCE, "web", "package.json")):
            expected.add("zantor-%s.tgz" % VERSION)
        self.assertEqual(sorted(present), sorted(expected))

    def test_sums_verify(self):
        result = subprocess.run(["sha256sum", "--check", "--strict", "SHA256SUMS"], cwd=DIST,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
        self.assertEqual(result.returncode, 0, result.stdout.decode())


if __name__ == "__main__":
    for name in ("ZANTOR_SOURCE", "ZANTOR_DIST", "ZANTOR_UNPACKED", "ZANTOR_VERSION"):
        if not os.environ.get(name):
            sys.exit("release_test.py: %s is not set (CTest sets it)" % name)
    unittest.main(verbosity=2)
