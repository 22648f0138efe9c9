#!/usr/bin/env bash
# Builds every file a user downloads into dist/, each from a build folder of its own under
# build-release/ (both emptied first, so the result never depends on an earlier build):
#   zantor_VERSION_amd64.deb                 Debian/Ubuntu package (dynamically linked)
#   zantor-VERSION-linux-x86-64.tar.gz       static x86-64 programs, baseline instruction set
#   zantor-VERSION-linux-x86-64-v3.tar.gz    the same for x86-64-v3 processors (AVX2, BMI2)
#   zantor-VERSION-linux-arm64.tar.gz        static 64-bit ARM programs, plain ARMv8-A
#   zantor-VERSION-linux-armhf.tar.gz        static 32-bit ARM programs, ARMv7-A with VFP
#   zantor-VERSION-windows-x86-64.zip        64-bit Windows programs
#   zantor-VERSION-windows-x86.zip           32-bit Windows programs
#   zantor-VERSION.tgz                       npm package of web/, when web/package.json exists
#   SHA256SUMS                               checksums of all of the above
# Every download carries the licence (LICENSE; in the .deb, its copyright file).
# The version is the CMake project's. Needs: cmake, a host C++ compiler, g++-aarch64-linux-gnu,
# g++-arm-linux-gnueabihf, g++-mingw-w64-x86-64, g++-mingw-w64-i686, dpkg-dev, zip; Emscripten,
# Node.js and npm for the web package.
# ZANTOR_TESTED_BUILD names a native build folder configured with -DZANTOR_WINDOWS=ON and
# -DZANTOR_WEB=ON and built (./test.sh passes its own): the Windows programs it cross-built and
# the web package it built into web/ are packed as they are, not built a second time, so the
# release holds the very files its tests run.
# It ends with a table of each file and the suites of that build's CTest that will run its
# programs (tools/release_table.py; ./test.sh prints it again after the tests, with each suite's
# result). With --publish it then runs those suites itself and refuses (status 1) unless every
# suite of every file ran and passed: a skipped suite is a file nobody tested.
set -euo pipefail
publish=false
case "${1:-}" in
  --publish) publish=true ;;
  "") ;;
  *)
    echo "usage: tools/release.sh [--publish]" >&2
    exit 2
    ;;
esac
umask 022
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
tested=${ZANTOR_TESTED_BUILD:+$(cd "$ZANTOR_TESTED_BUILD" && pwd)}
work=$root/build-release
dist=$root/dist

if $publish && [ -z "$tested" ]; then
  echo "release.sh: --publish needs ZANTOR_TESTED_BUILD, a build configured with" \
    "-DZANTOR_WINDOWS=ON -DZANTOR_I686=ON -DZANTOR_WEB=ON -DZANTOR_RELEASE_TESTS=ON and built" >&2
  exit 2
fi

version=$(sed -n 's/^project(Zantor VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
if [ -z "$version" ]; then
  echo "release.sh: no 'project(Zantor VERSION x.y.z' line in CMakeLists.txt" >&2
  exit 1
fi
# Archive times and the package's changelog date come from the last commit, so that building
# the same commit twice gives the same archives.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}

rm -rf "$work" "$dist"
mkdir -p "$work" "$dist"

programs=(zantor zantor-perft zantor-bench zantor-annotate)

# Configures and builds the programs in build-release/NAME; extra arguments go to cmake.
build() {
  local name=$1
  shift
  echo "== building $name"
  cmake -S "$root" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@" >/dev/null
  cmake --build "$work/$name" -j"$jobs" --target "${programs[@]}" >/dev/null
}

# Copies the programs of build-release/NAME (with SUFFIX, e.g. .exe) into STAGE, stripped.
stage_programs() {
  local name=$1 suffix=$2 strip=$3 stage=$4
  mkdir -p "$stage"
  for program in "${programs[@]}"; do
    install -m 0755 "$work/$name/$program$suffix" "$stage/$program$suffix"
    "$strip" --remove-section=.comment "$stage/$program$suffix"
  done
}

# A tarball with fixed owners, order and times: FOLDER (below PARENT) into ARCHIVE.
make_tarball() {
  local parent=$1 folder=$2 archive=$3
  tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
    -C "$parent" -cf - "$folder" | gzip -9n >"$archive"
}

# Static Linux programs run on any distribution of their processor family. x86-64 is built for
# the baseline instruction set (every 64-bit x86 processor), not for this machine's. Linked
# stripped (-s): the linker then takes the build ID from the programs' code alone, not from the
# link-time optimiser's temporary names, which differ from one build to the next.
build linux-x86-64 -DZANTOR_NATIVE=OFF -DCMAKE_CXX_FLAGS=-march=x86-64 \
  -DCMAKE_EXE_LINKER_FLAGS="-static -s"
# Beside it, a build for x86-64-v3 processors (AVX2, BMI2; Intel Haswell, AMD Zen and newer):
# its bench runs in about 0.87 of the baseline build's time.
build linux-x86-64-v3 -DZANTOR_NATIVE=OFF -DCMAKE_CXX_FLAGS=-march=x86-64-v3 \
  -DCMAKE_EXE_LINKER_FLAGS="-static -s"
build linux-arm64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake"
build linux-armhf -DCMAKE_TOOLCHAIN_FILE="$root/cmake/arm-linux-gnueabihf.cmake"
for target in linux-x86-64:strip linux-x86-64-v3:strip linux-arm64:aarch64-linux-gnu-strip \
  linux-armhf:arm-linux-gnueabihf-strip; do
  name=${target%%:*}
  folder=zantor-$version-$name
  stage_programs "$name" "" "${target#*:}" "$work/stage/$folder"
  install -m 0644 README.md LICENSE "$work/stage/$folder/"
  make_tarball "$work/stage" "$folder" "$dist/$folder.tar.gz"
done

# Windows: static .exe programs (nothing but Windows' own DLLs needed) and the README with
# Windows line ends, so that Notepad shows it as it should.
for target in x86_64:x86-64 i686:x86; do
  arch=${target%%:*}
  name=windows-${target#*:}
  folder=zantor-$version-$name
  if [ -n "$tested" ]; then
    echo "== taking $name from $tested/windows-$arch"
    ln -s "$tested/windows-$arch" "$work/$name"
  else
    build "$name" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$arch.cmake"
  fi
  stage_programs "$name" .exe "$arch-w64-mingw32-strip" "$work/stage/$folder"
  sed 's/\r*$/\r/' README.md >"$work/stage/$folder/README.txt"
  sed 's/\r*$/\r/' LICENSE >"$work/stage/$folder/LICENSE.txt"
  touch -d "@$SOURCE_DATE_EPOCH" "$work/stage/$folder" "$work/stage/$folder"/*
  (cd "$work/stage" && TZ=UTC zip -q -X -r "$dist/$folder.zip" "$folder")
done

# The Debian package: dynamically linked against the system's C++ library as Debian's own
# engine packages are, with Debian's hardening flags, position-independent (as lintian wants),
# baseline x86-64. The build's install rules lay out the files (the engine and its tools in
# /usr/games, the man page and the README); Debian wants the man pages compressed, and the
# licence only in its copyright file.
deb_flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
deb_cxxflags="$(deb_flags CPPFLAGS) $(deb_flags CXXFLAGS | sed 's/-g //; s/-O2 //')"
build deb -DZANTOR_NATIVE=OFF -DZANTOR_POSITION_DEPENDENT=OFF \
  -DCMAKE_CXX_FLAGS="-march=x86-64 -fPIE $deb_cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(deb_flags LDFLAGS) -pie -s" -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_BINDIR=games
echo "== packaging zantor_${version}_amd64.deb"
maintainer='Zantor maintainers <maintainers@users.noreply.c-seed-334f4944.example>'
package=$work/deb-package
docs=$package/usr/share/doc/zantor
DESTDIR=$package cmake --install "$work/deb" >/dev/null
for program in "${programs[@]}"; do
  strip --remove-section=.comment --remove-section=.note "$package/usr/games/$program"
done
man6=$package/usr/share/man/man6
gzip -9n "$man6/zantor.6"
for tool in zantor-perft zantor-bench zantor-annotate; do
  ln -sf zantor.6.gz "$man6/$tool.6.gz"
  rm "$man6/$tool.6"
done
rm "$docs/LICENSE"
# XBoard's engine list: a UCI engine's plugin file (the command, found on PATH as Debian's engine
# packages do, then the variants) and its logo, which XBoard picks up by the engine's name.
plugins=$package/usr/share/games/plugins
install -D -m 0644 packaging/zantor.eng "$plugins/uci/zantor.eng"
install -D -m 0644 packaging/zantor.png "$plugins/logos/zantor.png"
install -m 0644 packaging/copyright "$docs/copyright"
printf 'zantor (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- %s  %s\n' \
  "$version" "$version" "$maintainer" "$(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")" |
  gzip -9n >"$docs/changelog.gz"
chmod 0644 "$docs/changelog.gz"
mkdir -p "$package/DEBIAN"
# dpkg-shlibdeps computes Depends from the libraries the programs load; it wants a debian/control.
mkdir -p "$work/shlibdeps/debian"
printf 'Source: zantor\n\nPackage: zantor\nArchitecture: amd64\n' >"$work/shlibdeps/debian/control"
depends=$(cd "$work/shlibdeps" && dpkg-shlibdeps -O "$package"/usr/games/* |
  sed -n 's/^shlibs:Depends=//p')
if [ -z "$depends" ]; then
  echo "release.sh: dpkg-shlibdeps found no libraries for the .deb's programs" >&2
  exit 1
fi
cat >"$package/DEBIAN/control" <<CONTROL
Package: zantor
Version: $version
Architecture: amd64
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$package" | cut -f1)
Depends: $depends
Section: games
Priority: optional
Description: chess engine for UCI graphical interfaces
 Zantor is a chess engine that speaks the Universal Chess Interface (UCI).
 A chess GUI such as Cute Chess, Arena or XBoard (through Polyglot) starts
 it and drives it over standard input and output. It searches with
 iterative deepening alpha-beta over bitboards on a single thread.
 .
 zantor-annotate reviews PGN games with the engine, as a review on a chess
 server does: each move's evaluation, its inaccuracies, mistakes and
 blunders with the better line, and each side's accuracy, on every core
 and with the same result on every machine.
 .
 The package also holds two developer tools: zantor-perft counts the leaf
 positions of the move generator to a given depth, and zantor-bench
 searches a fixed suite of positions and prints the nodes and the speed.
CONTROL
(cd "$package" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 0644 "$package/DEBIAN/control" "$package/DEBIAN/md5sums"
dpkg-deb --root-owner-group -Zxz --build "$package" "$dist/zantor_${version}_amd64.deb" >/dev/null

# The npm package of web/ (WebAssembly), built by its own build script with the WebAssembly
# build folder under build-release/ (or as ZANTOR_TESTED_BUILD built it), then packed by npm.
# Its version must be the release's.
if [ -f web/package.json ]; then
  echo "== building and packing web/"
  web_version=$(node -p 'require("./web/package.json").version')
  if [ "$web_version" != "$version" ]; then
    echo "release.sh: web/package.json has version $web_version, CMakeLists.txt $version" >&2
    exit 1
  fi
  if [ -z "$tested" ]; then
    ZANTOR_WASM_BUILD_DIR=$work/wasm ZANTOR_JOBS=$jobs npm --prefix web run build >/dev/null
  fi
  (cd web && npm pack --pack-destination "$dist" >/dev/null)
fi

(cd "$dist" && sha256sum -- * >SHA256SUMS)
echo "== dist/"
ls -l "$dist"

table=$root/tools/release_table.py
if [ -z "$tested" ]; then
  echo "== no ZANTOR_TESTED_BUILD: no suite is known to run these files' programs"
elif ! $publish; then
  "$table" "$tested" "$dist" --planned
else
  echo "== running every file's suites in $tested"
  # The table, not CTest's status, decides: it also refuses a suite that was skipped.
  ctest --test-dir "$tested" --output-on-failure -j"$jobs" --output-junit ctest-results.xml \
    -R "$("$table" --pattern)" || true
  if ! "$table" "$tested" "$dist" --publish; then
    echo "release.sh --publish: not ready to publish: a file above was not fully tested" >&2
    exit 1
  fi
  echo "== dist/ is tested and ready to publish"
fi
