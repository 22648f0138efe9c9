"""The expected values of the tests written in Python, from their one home: the replies and the
bench signature of tests/expected_output.h, as the zantor-expected-values program prints them
(CTest names it in ZANTOR_EXPECTED_VALUES), and the perft counts of tests/data/classic.epd."""
import os
import subprocess
import sys

CLASSIC_POSITIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data",
                                 "classic.epd")
START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"


def replies():
    """{name: bytes} of tests/expected_output.h; bench_signature is its digits."""
    program = os.environ.get("ZANTOR_EXPECTED_VALUES", "")
    if not program:
        sys.exit("ZANTOR_EXPECTED_VALUES names no program (CTest sets it)")
    output = subprocess.run([program], capture_output=True, check=True, timeout=60).stdout
    return {name.decode(): bytes.fromhex(value.decode())
            for name, value in (line.split(b" ", 1) for line in output.splitlines())}


def perft_counts(fen):
    """The published counts of a classic position at depth 1, 2, ..."""
    with open(CLASSIC_POSITIONS) as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            if fields[0] == fen:
                return [int(depth.split()[1]) for depth in fields[1:]]
    sys.exit("%s has no line for %s" % (CLASSIC_POSITIONS, fen))
