#!/usr/bin/env bash
# Builds the image libraries that the decoders call (libpng, giflib,
# libjpeg-turbo, libwebp, libtiff, libexif) from Debian's source packages with
# the fuzzers' instrumentation (coverage and ASan), as static archives in
# build/fuzz-libs/prefix, so that the fuzz targets see the parsers' own edges
# and not only our glue. The fuzz preset finds them there before the system's.
#
# The build is kept: a second run with the same source versions does nothing.
#   FUZZ_LIBS_JOBS   parallel compile jobs (default: the processor count)
set -euo pipefail
cd "$(dirname "$0")/.."

root=$PWD/build/fuzz-libs
prefix=$root/prefix
jobs=${FUZZ_LIBS_JOBS:-$(nproc)}
packages=(libpng1.6 giflib libjpeg-turbo libwebp tiff libexif)

# UBSan stays out: the libraries' own harmless shifts would bury our findings.
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address -fsanitize=fuzzer-no-link"
export CC=clang CXX=clang++ CFLAGS="$flags" CXXFLAGS="$flags" LDFLAGS="-fsanitize=address -fsanitize=fuzzer-no-link"

sources_list=/etc/apt/sources.list.d/mosslet-fuzz-src.sources
if ! apt-get source --print-uris -qq "${packages[0]}" >/dev/null 2>&1; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm" \
    "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
    "${sudo[@]}" tee "$sources_list" >/dev/null
  "${sudo[@]}" apt-get update -qq
fi

# The versions apt would fetch now; a kept build of other versions is redone.
versions=$(for package in "${packages[@]}"; do
  apt-get source --print-uris -qq "$package" | grep -o "[^/']*\.dsc" | head -1
done)
if [ -f "$prefix/versions" ] && [ "$(cat "$prefix/versions")" = "$versions" ]; then
  echo "fuzz-libraries: kept build in $prefix"
  exit 0
fi

rm -rf "$root"
mkdir -p "$root/src" "$prefix/lib/pkgconfig" "$prefix/include"
cd "$root/src"
apt-get source -qq "${packages[@]}" >/dev/null 2>&1 || apt-get source "${packages[@]}"

cmake_build() {
  local source=$1
  shift
  cmake -S "$source" -B "$source/build" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" >/dev/null
  cmake --build "$source/build" -j "$jobs" >/dev/null
  cmake --install "$source/build" >/dev/null
}

echo "fuzz-libraries: libpng"
cmake_build libpng1.6-*/ -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF

echo "fuzz-libraries: giflib"
(cd giflib-*/ && make -j "$jobs" CC=clang CFLAGS="$flags -std=gnu99 -fPIC" libgif.a >/dev/null &&
  cp libgif.a "$prefix/lib/" && cp gif_lib.h "$prefix/include/")

echo "fuzz-libraries: libjpeg-turbo"
# Without SIMD: the plain C paths are what the fuzzer can see into.
cmake_build libjpeg-turbo-*/ -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF

echo "fuzz-libraries: libwebp"
cmake_build libwebp-*/ -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
  -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
  -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF -DWEBP_USE_THREAD=OFF

echo "fuzz-libraries: libtiff"
# The codecs of the libraries built here and zlib's; the others are left out.
cmake_build tiff-*/ -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dcxx=OFF \
  -Dzstd=OFF -Dlzma=OFF -Djbig=OFF -Dlerc=OFF -Dlibdeflate=OFF -Djpeg12=OFF -Dwebp=ON

echo "fuzz-libraries: libexif"
# Its source package has no configure script; the library is its C files.
(
  cd libexif-*/
  version=$(dpkg-parsechangelog -l debian/changelog -S Version | sed 's/-.*//')
  printf '%s\n' '#define HAVE_LOCALTIME_R 1' '#define GETTEXT_PACKAGE "libexif-12"' >config.h
  mkdir -p objects
  printf '%s\n' libexif/*.c libexif/*/*.c |
    xargs -P "$jobs" -I{} sh -c 'clang $0 -I. -c "$1" -o "objects/$(echo "$1" | tr / _).o"' \
      "$flags" {}
  ar rcs "$prefix/lib/libexif.a" objects/*.o
  mkdir -p "$prefix/include/libexif"
  cp libexif/*.h "$prefix/include/libexif/"
  printf '%s\n' "prefix=$prefix" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' '' \
    'Name: libexif' 'Description: EXIF library, instrumented for fuzzing' "Version: ${version:-0.6}" \
    'Libs: -L${libdir} -lexif' 'Libs.private: -lm' 'Cflags: -I${includedir}' \
    >"$prefix/lib/pkgconfig/libexif.pc"
)

echo "$versions" >"$prefix/versions"
echo "fuzz-libraries: built in $prefix"
