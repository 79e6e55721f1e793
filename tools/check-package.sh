#!/usr/bin/env bash
# Builds the Debian package from the release build, unpacks it into a
# temporary root and uses it from there as an installed system would: its
# mosslet converts the sample picture, its rip2png replays the result, every
# manual page renders without a warning, and the library's example from
# mosslet-rip(3) compiles against the packaged headers, library and
# pkg-config file.
#   tools/check-package.sh [BUILD_DIR]   (default build/release, built first)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=${1:-build/release}

if [[ $build == build/release ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release
fi
build=$(realpath "$build")

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
  echo "check-package: $*" >&2
  exit 1
}

(cd "$build" && rm -f mosslet_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$build"/mosslet_*.deb)
echo "check-package: built $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libc6* ]] || fail "Depends is '$depends': the shared-library dependencies are missing"
echo "check-package: Depends: $depends"

dpkg-deb -x "$deb" "$root/fs"
usr=$root/fs/usr
for file in bin/mosslet bin/rip2png \
  share/man/man1/mosslet.1.gz share/man/man1/rip2png.1.gz share/man/man3/mosslet-rip.3.gz \
  include/mosslet/rip/save_object.h include/mosslet/rip/command_encoder.h \
  lib/libmosslet_rip.a lib/pkgconfig/mosslet-rip.pc lib/cmake/Mosslet/MossletConfig.cmake \
  share/bash-completion/completions/mosslet share/bash-completion/completions/rip2png \
  share/doc/mosslet/README.md share/doc/mosslet/LICENSE \
  share/doc/mosslet/LGPL-2.1.txt share/doc/mosslet/FPC-static-linking-exception.txt; do
  [[ -e $usr/$file ]] || fail "the package has no /usr/$file"
done

# The packaged programs on the sample picture.
cd "$root"
"$build/tools/sample_picture" sample.bmp
"$usr/bin/mosslet" sample.bmp sample.rip /S4 /PAL >notice.txt || fail "mosslet failed on the sample picture"
[[ -s sample.rip ]] || fail "mosslet wrote no RIP file"
"$build/app/mosslet/mosslet" sample.bmp built.rip /S4 /PAL >/dev/null
cmp -s sample.rip built.rip || fail "the packaged mosslet writes another file than the built one"
"$usr/bin/rip2png" sample.rip sample.png || fail "rip2png failed on the converted sample"
[[ $(head -c 8 sample.png | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "rip2png wrote no PNG"

# The manual pages as installed, and the one the notice points to.
for page in "$usr"/share/man/man*/*; do
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null </dev/null)
  [[ -z $warnings ]] || fail "man -l $page warns: $warnings"
done
named=$(sed -n 's/.*man \([A-Za-z0-9_-]*\).*/\1/p' notice.txt | tail -n 1)
[[ -n $named && -e $usr/share/man/man1/$named.1.gz ]] ||
  fail "the notice names 'man $named', which the package does not install"

# The library's example, compiled from the manual page against the package.
# The first example block of its EXAMPLES section, with the roff escapes undone.
zcat "$usr/share/man/man3/mosslet-rip.3.gz" |
  awk '/^\.SH EXAMPLES/ { examples = 1 } examples && /^\.EE/ { exit }
       copying { print } examples && /^\.EX/ { copying = 1 }' |
  sed -e 's/\\-/-/g' -e 's/\\e/\\/g' -e 's/\\&//g' >hello.cpp
grep -q 'int main' hello.cpp || fail "no example program found in mosslet-rip(3)"
export PKG_CONFIG_PATH=$usr/lib/pkgconfig
# shellcheck disable=SC2046
c++ -std=c++20 hello.cpp $(pkg-config --cflags --libs mosslet-rip) -o hello ||
  fail "the example of mosslet-rip(3) does not build against the package"
./hello || fail "the example of mosslet-rip(3) failed"
"$usr/bin/rip2png" hello.rip hello.png || fail "rip2png failed on the example's hello.rip"

echo "check-package: the package installs and works (mosslet, rip2png, manual pages, library)"
cd "$source_dir"
