#!/usr/bin/env bash
# Builds and runs every test. First it installs the Debian packages the tests need and the
# machine lacks (as root; otherwise it says what to run). Each thing is built once:
#   build           the optimised engine (clang) with every test program, the Windows programs
#                   (MinGW-w64) and the WebAssembly package; tools/release.sh packs those as
#                   they are, and CTest then runs every suite of the folder, the release files'
#                   included
#   build-sanitize  the same engine and suites under AddressSanitizer and UndefinedBehaviorSanitizer,
#                   built by g++ so that both compilers see the suite
#   build-fuzz      the libFuzzer targets
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

tests/install_packages.sh

# One native folder with every suite. A new launcher of the protocol suite (another build, an
# emulator, a browser) joins with a zantor_launcher(...) call or a test of its own in
# CMakeLists.txt, behind an option that is switched on here; it then runs in the ctest below
# with nothing more in this script. Labels pick a part: ctest --test-dir build -L windows,
# -LE 'client|release', ...
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZANTOR_WINDOWS=ON -DZANTOR_I686=ON \
  -DZANTOR_WEB=ON -DZANTOR_RELEASE_TESTS=ON
cmake --build build -j"$jobs"

# Release: every download into dist/ (the .deb, the static Linux tarballs, the Windows zips,
# the npm package, SHA256SUMS). The zips and the npm package hold what build/ made above; the
# release tests (labels "release", "arm64" and "armhf") check each file as a user meets it, each
# download's programs through the whole protocol suite, and so do the Windows launchers for the
# zips' programs. It ends with a table of the suites that will run each file's programs.
ZANTOR_TESTED_BUILD=build tools/release.sh

# Every suite of the folder: the engine's parts and whole searches (label "native"), the
# protocol suite through each launcher ("linux", "windows" under Wine, "web" under Node.js,
# "windows32" under wine32 where the kernel runs 32-bit code, "i686" under qemu-i386, and each
# download: "tarball", "tarball_v3" (natively, or under qemu-x86_64 -cpu max without AVX2),
# "deb", "npm", and "arm64" and "armhf" under qemu-user), the Windows imports, the WebAssembly
# package's API, pack, server and page in Chromium, Firefox ESR and WebKit, each behind its
# server and a plain static one ("web"), XBoard and Polyglot driving the engine ("client"), and
# the release.
status=0
ctest --test-dir build --output-on-failure -j"$jobs" --output-junit ctest-results.xml || status=$?
# The release's table once more, now from the results: which suites ran each file's programs,
# and whether they passed, failed or were skipped (and why).
tools/release_table.py build dist
[ "$status" -eq 0 ] || exit "$status"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANTOR_SANITIZE=ON \
  -DCMAKE_CXX_COMPILER=g++
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

# Fuzzing: each libFuzzer target runs for a bounded time from the seed corpus under
# AddressSanitizer and UndefinedBehaviorSanitizer, the three side by side; a crash, a sanitizer
# report, a leak or an input that runs past the timeout fails the run and leaves the input in
# build-fuzz/artifacts.
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DZANTOR_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j"$jobs" --target fuzz-commands fuzz-position_search fuzz-pgn_reader
mkdir -p build-fuzz/artifacts
fuzzers=()
for target in commands position_search pgn_reader; do
  work=build-fuzz/corpus-$target
  mkdir -p "$work"
  case $target in
    pgn_reader) dict=tests/fuzz/pgn.dict ;;
    *) dict=tests/fuzz/uci.dict ;;
  esac
  build-fuzz/fuzz-$target -max_total_time=30 -timeout=10 -rss_limit_mb=2048 \
    -dict=$dict -artifact_prefix=build-fuzz/artifacts/$target- \
    "$work" tests/fuzz/corpus/$target >build-fuzz/$target.log 2>&1 &
  fuzzers+=("$target:$!")
done
failed=0
for fuzzer in "${fuzzers[@]}"; do
  target=${fuzzer%%:*}
  if wait "${fuzzer#*:}"; then
    echo "fuzz-$target: $(tail -n 1 "build-fuzz/$target.log")"
  else
    echo "fuzz-$target failed; its log:" >&2
    cat "build-fuzz/$target.log" >&2
    failed=1
  fi
done
exit $failed
