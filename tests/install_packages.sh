#!/usr/bin/env bash
# Installs the Debian packages that the test suite needs and this machine lacks, so that
# ./test.sh passes on a fresh Debian 12 machine. As root it runs apt-get itself; otherwise it
# prints the one apt-get line to run and fails, since a test group must never be skipped quietly.
set -euo pipefail

# Each entry: a file or command that proves the package is there, then the package.
# Installed with their recommendations: XBoard needs its fonts to start under Xvfb.
with_recommends=()
# Installed without: Polyglot's recommendations pull in other engines and a chess database
# with TeX, and the others need none of theirs.
without_recommends=()

have_command() { command -v "$1" >/dev/null 2>&1; }
have_glob() { compgen -G "$1" >/dev/null; }

# The build and the unit tests.
have_command cmake || with_recommends+=(cmake)
have_command g++ || with_recommends+=(g++)
[ -f /usr/include/gtest/gtest.h ] || with_recommends+=(libgtest-dev)
have_command python3 || without_recommends+=(python3)
# zantor-annotate's output read back by another PGN reader.
[ -x /usr/games/pgn-extract ] || without_recommends+=(pgn-extract)
# The fuzz targets: clang with its sanitizer and libFuzzer runtimes.
have_command clang++ || without_recommends+=(clang)
have_glob '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a' ||
  without_recommends+=(libclang-rt-dev)
# The real-client tests: XBoard and Polyglot under a virtual X server, Fairy-Max as opponent.
[ -x /usr/games/xboard ] || with_recommends+=(xboard)
[ -x /usr/games/polyglot ] || without_recommends+=(polyglot)
[ -x /usr/games/fairymax ] || without_recommends+=(fairymax)
have_command xvfb-run && have_command Xvfb || without_recommends+=(xvfb)
have_command xauth || without_recommends+=(xauth)
# The Windows build and its tests under Wine.
have_command x86_64-w64-mingw32-g++ || without_recommends+=(g++-mingw-w64-x86-64)
have_command i686-w64-mingw32-g++ || without_recommends+=(g++-mingw-w64-i686)
have_glob '/usr/lib/wine/wine64' || have_command wine64 || without_recommends+=(wine64)
# The WebAssembly build and its tests: Emscripten, Node.js with npm, and the page's three browser
# engines: Chromium (with fonts, so that the page's screenshot shows its text), Firefox ESR, and
# WebKitGTK's driver with its MiniBrowser (under Xvfb, above).
have_command emcc || without_recommends+=(emscripten)
have_command node || without_recommends+=(nodejs)
have_command npm || without_recommends+=(npm)
have_command chromium || without_recommends+=(chromium)
have_command firefox-esr || without_recommends+=(firefox-esr)
have_command WebKitWebDriver || without_recommends+=(webkit2gtk-driver)
[ -d /usr/share/fonts/truetype/dejavu ] || without_recommends+=(fonts-dejavu-core)
# The release (tools/release.sh) and its tests: the ARM64 cross compiler, qemu-user for the
# ARM64 programs and an emulated old x86-64 processor, the Debian packaging tools, lintian, man.
have_command aarch64-linux-gnu-g++ || without_recommends+=(g++-aarch64-linux-gnu)
have_command qemu-aarch64 && have_command qemu-x86_64 || without_recommends+=(qemu-user)
have_command dpkg-shlibdeps || without_recommends+=(dpkg-dev)
have_command lintian || without_recommends+=(lintian)
have_command man || without_recommends+=(man-db)
have_command zip || without_recommends+=(zip)
# The 32-bit programs: the armhf release and the i686 Linux build the tests run under qemu-user.
have_command arm-linux-gnueabihf-g++ || without_recommends+=(g++-arm-linux-gnueabihf)
have_command i686-linux-gnu-g++ || without_recommends+=(g++-i686-linux-gnu)
have_command qemu-arm && have_command qemu-i386 || without_recommends+=(qemu-user)
# zantor-annotate's cluster test: a real Slurm controller and node, and munge for their
# authentication.
have_command slurmctld && have_command slurmd || without_recommends+=(slurm-wlm)
have_command munged || without_recommends+=(munge)
# The GNU parallel lines of docs/annotate.md (moreutils has another parallel).
parallel --version 2>/dev/null | grep -q 'GNU parallel' || without_recommends+=(parallel)
# Another UCI engine driven by zantor-annotate --engine.
[ -x /usr/games/stockfish ] || without_recommends+=(stockfish)

# The 32-bit Windows programs run under wine32, which only works where the kernel runs 32-bit x86
# code. The probe: a static 32-bit program built by the i686 cross compiler (once it is there).
runs_32bit_code() {
  local probe status
  have_command i686-linux-gnu-g++ || return 1
  probe=$(mktemp -d)
  printf 'int main() { return 0; }\n' >"$probe/probe.cpp"
  status=1
  i686-linux-gnu-g++ -static -o "$probe/probe" "$probe/probe.cpp" 2>/dev/null &&
    "$probe/probe" 2>/dev/null && status=0
  rm -rf "$probe"
  return $status
}
wine32_lines=("dpkg --add-architecture i386" "apt-get update"
  "apt-get install -y --no-install-recommends wine32:i386")
install_wine32() {
  [ -x /usr/lib/wine/wine ] && return 0
  runs_32bit_code || return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "This machine runs 32-bit code: the 32-bit Windows tests need wine32. As root:" >&2
    printf '  %s\n' "${wine32_lines[@]}" >&2
    exit 1
  fi
  echo "Installing wine32 for the 32-bit Windows tests:"
  printf '  %s\n' "${wine32_lines[@]}"
  dpkg --add-architecture i386
  "${apt_get[@]}" update
  "${apt_get[@]}" install -y --no-install-recommends wine32:i386
}
export DEBIAN_FRONTEND=noninteractive
# Wait for another apt-get to finish instead of failing on its lock.
apt_get=(apt-get -o DPkg::Lock::Timeout=600)

if [ ${#with_recommends[@]} -eq 0 ] && [ ${#without_recommends[@]} -eq 0 ]; then
  install_wine32
  exit 0
fi

lines=()
[ ${#with_recommends[@]} -gt 0 ] && lines+=("apt-get install -y ${with_recommends[*]}")
[ ${#without_recommends[@]} -gt 0 ] &&
  lines+=("apt-get install -y --no-install-recommends ${without_recommends[*]}")

if [ "$(id -u)" -ne 0 ]; then
  echo "The tests need Debian packages that this machine lacks. Install them as root:" >&2
  echo "  apt-get update" >&2
  printf '  %s\n' "${lines[@]}" >&2
  exit 1
fi

echo "Installing the packages the tests need:"
printf '  %s\n' "${lines[@]}"
"${apt_get[@]}" update
[ ${#with_recommends[@]} -gt 0 ] && "${apt_get[@]}" install -y "${with_recommends[@]}"
[ ${#without_recommends[@]} -gt 0 ] &&
  "${apt_get[@]}" install -y --no-install-recommends "${without_recommends[@]}"
install_wine32
exit 0
