#!/usr/bin/env bash
# Builds and runs every test: the optimised build, then the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets. First it installs the
# Debian packages the tests need and the machine lacks (as root; otherwise it says what to run).
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

tests/install_packages.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The optimised build above prefers clang; this one is g++, so that both compilers see the suite.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANTOR_SANITIZE=ON \
  -DCMAKE_CXX_COMPILER=g++
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

# Fuzzing: each libFuzzer target runs for a bounded time from the seed corpus under
# AddressSanitizer and UndefinedBehaviorSanitizer; a crash, a sanitizer report, a leak or an
# input that runs past the timeout fails the run and leaves the input in build-fuzz/artifacts.
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DZANTOR_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j"$jobs" --target fuzz-commands fuzz-position_search
mkdir -p build-fuzz/artifacts
for target in commands position_search; do
  work=build-fuzz/corpus-$target
  mkdir -p "$work"
  build-fuzz/fuzz-$target -max_total_time=30 -timeout=10 -rss_limit_mb=2048 \
    -dict=tests/fuzz/uci.dict -artifact_prefix=build-fuzz/artifacts/$target- \
    "$work" tests/fuzz/corpus/$target
done

# Windows: the engine and its tools cross-built with MinGW-w64, 64-bit and 32-bit, and the
# protocol suite run against the 64-bit programs under Wine, zantor.exe behind a relay that
# gives it a real Windows pipe (CTest label "windows"). A build folder of its own, so the suites
# above do not run twice; its Linux engine only gives the transcripts to compare with, so it
# skips the slow optimisations.
cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=Release -DZANTOR_WINDOWS=ON -DZANTOR_LTO=OFF
cmake --build build-windows -j"$jobs" --target zantor-windows-tests
ctest --test-dir build-windows -L windows --output-on-failure -j"$jobs"

# WebAssembly and Node.js: the npm package in web/ built with Emscripten, then its console
# programs through the protocol suite, its module API, its tarball installed into an empty folder,
# its page server and the page in headless Chromium (CTest label "web"). A build folder of its
# own; its Linux engine only gives the transcripts to compare with, so it skips the slow
# optimisations.
cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DZANTOR_WEB=ON -DZANTOR_LTO=OFF
cmake --build build-web -j"$jobs" --target zantor-protocol-tests zantor-web
ctest --test-dir build-web -L web --output-on-failure -j"$jobs"

# Release: tools/release.sh builds every download into dist/ (the .deb, the static Linux
# tarballs for x86-64 and ARM64, the Windows zips, SHA256SUMS), then the release tests check
# each file as a user meets it (CTest label "release"; the .deb is unpacked, never installed):
# the zips' programs must be the ones the Windows step above checked, and the ARM64 tarball's
# go through the protocol suite under qemu-user (label "arm64").
tools/release.sh
cmake -S . -B build-release-tests -DCMAKE_BUILD_TYPE=Release -DZANTOR_RELEASE_TESTS=ON \
  -DZANTOR_WINDOWS_BUILD="$PWD/build-windows" -DZANTOR_LTO=OFF
cmake --build build-release-tests -j"$jobs" --target zantor-protocol-tests
ctest --test-dir build-release-tests -L 'release|arm64' --output-on-failure -j"$jobs"
