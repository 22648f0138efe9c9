#!/usr/bin/env python3
"""The release's table: each file of dist/ and the CTest suites that ran its programs.

  release_table.py BUILD DIST --planned   the suites BUILD's CTest will run on each file (what
                                          tools/release.sh knows before the tests)
  release_table.py BUILD DIST             what BUILD's last CTest run did: each suite passed,
                                          failed, skipped (and why) or not run
  release_table.py BUILD DIST --publish   the same, and exit status 1 unless every suite of
                                          every file ran and passed
  release_table.py --pattern              the regular expression for ctest -R that selects
                                          every suite of the table

The results are CTest's JUnit file, BUILD/ctest-results.xml (ctest --output-junit
ctest-results.xml, as ./test.sh runs it); results from a run that started before DIST was
written do not describe its files and count as not run.
"""
import json
import os
import re
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

RESULTS = "ctest-results.xml"
VERSION = r"[0-9][0-9.]*"

# Each release file (a pattern of its name) and its suites: the CTest tests named SUITE or
# SUITE.<test>. A launcher of the protocol suite is named for the build it starts; the release.*
# groups are tests/release/release_test.py's. The Windows launchers run the build's programs,
# which release.Zips proves are the zipped ones byte for byte.
FILES = [
    (r"zantor_%s_amd64\.deb" % VERSION, ["deb", "release.Debian", "release.XBoardEntry"]),
    (r"zantor-%s-linux-x86-64\.tar\.gz" % VERSION, ["tarball", "release.Tarballs"]),
    (r"zantor-%s-linux-x86-64-v3\.tar\.gz" % VERSION, ["tarball_v3", "release.Tarballs"]),
    (r"zantor-%s-linux-arm64\.tar\.gz" % VERSION, ["arm64", "release.Tarballs"]),
    (r"zantor-%s-linux-armhf\.tar\.gz" % VERSION, ["armhf", "release.Tarballs"]),
    (r"zantor-%s-windows-x86-64\.zip" % VERSION, ["windows64", "release.Zips"]),
    (r"zantor-%s-windows-x86\.zip" % VERSION, ["windows32", "release.Zips"]),
    (r"zantor-%s\.tgz" % VERSION, ["npm", "release.Npm"]),
    (r"SHA256SUMS", ["release.Checksums"]),
]

PASSED, FAILED, SKIPPED, NOT_RUN = "passed", "FAILED", "SKIPPED", "NOT RUN"


def suites_of(name):
    for pattern, suites in FILES:
        if re.fullmatch(pattern, name):
            return suites
    return []


def in_suite(test, suite):
    return test == suite or test.startswith(suite + ".")


def launcher_runner(build, suite):
    """How a launcher starts its engine ("natively", "under qemu-x86_64 -cpu max", ...), from
    the launcher file CMake wrote, or None for a suite that is no launcher."""
    path = os.path.join(build, "launchers", suite + ".txt")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        words = [line.split(" ", 1)[1].rstrip("\n") for line in f if line.startswith("engine ")]
    # The runner is every word before the program; an environment set by env is left out.
    runner = [w if w.startswith("-") else os.path.basename(w) for w in words[:-1]
              if "=" not in w and os.path.basename(w) != "env"]
    return "under " + " ".join(runner) if runner else "natively"


def checked_folder(build):
    """The release folder BUILD's release tests check (its ZANTOR_DIST), or None."""
    path = os.path.join(build, "CMakeCache.txt")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        found = re.search(r"^ZANTOR_DIST:PATH=(.*)$", f.read(), re.M)
    return os.path.realpath(found.group(1)) if found else None


def planned_tests(build):
    """{test name: announced skip reason or None} of BUILD's CTest."""
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if listing.returncode != 0:
        sys.exit("release_table.py: ctest --show-only failed in %s:\n%s"
                 % (build, listing.stderr.decode(errors="replace")))
    tests = {}
    for test in json.loads(listing.stdout)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        reason = None
        # A launcher that cannot run here is one test that echoes why and is reported skipped.
        if "SKIP_REGULAR_EXPRESSION" in properties:
            said = " ".join(test.get("command") or [])
            found = re.search(r"SKIPPED: (.*)", said)
            reason = found.group(1) if found else None
        tests[test["name"]] = reason
    return tests


def run_results(build, dist):
    """{test name: (status, detail)} of BUILD's last CTest run, and a note on the run, or
    ({}, why) when there are no results that describe DIST's files."""
    path = os.path.join(build, RESULTS)
    if not os.path.exists(path):
        return {}, "no CTest results in %s (ctest --output-junit %s)" % (path, RESULTS)
    suite = ElementTree.parse(path).getroot()
    started = time.mktime(time.strptime(suite.get("timestamp"), "%Y-%m-%dT%H:%M:%S"))
    written = os.path.getmtime(os.path.join(dist, "SHA256SUMS"))
    when = suite.get("timestamp").replace("T", " ")
    if started < int(written):
        return {}, "the CTest run of %s started before %s was written" % (when, dist)
    results = {}
    for case in suite.iter("testcase"):
        output = (case.findtext("system-out") or "").strip()
        if case.get("status") == "run":
            results[case.get("name")] = (PASSED, "")
        elif case.get("status") == "fail":
            results[case.get("name")] = (FAILED, "")
        else:
            skipped = case.find("skipped")
            said = re.search(r"SKIPPED: (.*)", output)
            results[case.get("name")] = (SKIPPED if said else NOT_RUN,
                                         said.group(1) if said else
                                         (skipped.get("message") if skipped is not None else ""))
    return results, "CTest run of %s (%s)" % (when, path)


def planned_row(tests, suite):
    names = [t for t in tests if in_suite(t, suite)]
    if not names:
        return NOT_RUN, "no such test in this build's CTest"
    reasons = [tests[t] for t in names if tests[t]]
    if reasons:
        return "will skip", reasons[0]
    return "to run", "%d test%s" % (len(names), "" if len(names) == 1 else "s")


def result_row(results, suite):
    names = [t for t in results if in_suite(t, suite)]
    if not names:
        return NOT_RUN, "no such test in this CTest run"
    failed = [t for t in names if results[t][0] == FAILED]
    unrun = [t for t in names if results[t][0] == NOT_RUN]
    skipped = [t for t in names if results[t][0] == SKIPPED]
    if failed:
        return FAILED, "%d of %d: %s" % (len(failed), len(names), ", ".join(failed[:3]))
    if unrun:
        return NOT_RUN, "%d of %d (%s): %s" % (len(unrun), len(names), results[unrun[0]][1],
                                              ", ".join(unrun[:3]))
    if skipped:
        part = "" if len(skipped) == len(names) else "%d of %d: " % (len(skipped), len(names))
        return SKIPPED, part + results[skipped[0]][1]
    return PASSED, "%d test%s" % (len(names), "" if len(names) == 1 else "s")


def main(argv):
    if argv[1:] == ["--pattern"]:
        suites = sorted({s for _pattern, names in FILES for s in names})
        print("^(%s)(\\.|$)" % "|".join(re.escape(s) for s in suites))
        return 0
    words = [a for a in argv[1:] if not a.startswith("--")]
    options = {a for a in argv[1:] if a.startswith("--")}
    if len(words) != 2 or not options <= {"--planned", "--publish"} or len(options) > 1:
        sys.exit(__doc__)
    build, dist = words
    checked = checked_folder(build)
    if checked != os.path.realpath(dist):
        # Its suites check another folder (or none): they say nothing of these files.
        heading = "Each file of %s: %s's release tests check %s instead" % (dist, build, checked)
        row = lambda suite: (NOT_RUN, "no suite of %s checks this folder" % build)  # noqa: E731
    elif "--planned" in options:
        tests = planned_tests(build)
        heading = "The suites %s's CTest will run on each file of %s" % (build, dist)
        row = lambda suite: planned_row(tests, suite)  # noqa: E731
    else:
        results, note = run_results(build, dist)
        heading = "Each file of %s and the suites that ran its programs: %s" % (dist, note)
        row = lambda suite: result_row(results, suite)  # noqa: E731
    rows = []
    for name in sorted(os.listdir(dist)):
        suites = suites_of(name)
        if not suites:
            rows.append((name, "-", NOT_RUN, "no suite checks this file"))
        for suite in suites:
            status, detail = row(suite)
            runner = launcher_runner(build, suite)
            if runner and status not in (NOT_RUN,):
                detail += ", " + runner
            rows.append((name, suite, status, detail))
    print(heading)
    widths = [max(len(r[i]) for r in rows) for i in range(3)]
    shown = None
    for name, suite, status, detail in rows:
        print("  %-*s  %-*s  %-*s  %s" % (widths[0], "" if name == shown else name, widths[1],
                                          suite, widths[2], status, detail))
        shown = name
    lacking = sorted({r[0] for r in rows if r[2] in (FAILED, SKIPPED, NOT_RUN)})
    if "--planned" in options:
        return 0
    if lacking:
        print("Not every suite ran and passed for: %s" % ", ".join(lacking))
    else:
        print("Every file's suites ran and passed.")
    return 1 if lacking and "--publish" in options else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
