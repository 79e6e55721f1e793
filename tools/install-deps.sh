#!/usr/bin/env bash
# Installs the Debian packages that building, testing and fuzzing Mosslet need,
# and says which ones it installs. Does nothing when they are all there.
# The one list of the project's packages: CI and the README's commands use it.
#
#   tools/install-deps.sh [--bench] [--fonts]
#
# --bench adds what only the quality benchmarks need (bench/quality), --fonts
# what only the stroke-font generator needs (tools/fonts): CI's build and tests
# never use these.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  libpng-dev libgif-dev libjpeg-dev zlib1g-dev libwebp-dev libtiff-dev libexif-dev
  # tests, benchmarks, memcheck
  libgtest-dev libgmock-dev libbenchmark-dev valgrind
  # the Debian package and what it ships: dpkg-shlibdeps and file for its
  # dependencies, man for the manual pages, bash-completion for its test
  dpkg-dev file man-db groff-base bash-completion
  # fuzzers, tidiness
  clang libclang-rt-14-dev clang-format clang-tidy
)
bench_packages=(
  # bench/quality: ImageMagick for the pictures and the mapping compared with,
  # Python's numpy and scipy for the blurred score, Pillow to read the pictures,
  # scikit-image for its sample photos
  imagemagick python3-numpy python3-scipy python3-pil python3-skimage
)
font_packages=(
  # the sources of rip2png's stroke-font table (tools/fonts/make_stroke_fonts.py)
  hershey-fonts-data fonts-roboto-unhinted python3-fonttools
)
for option in "$@"; do
  case "$option" in
    --bench) packages+=("${bench_packages[@]}") ;;
    --fonts) packages+=("${font_packages[@]}") ;;
    *)
      echo "usage: tools/install-deps.sh [--bench] [--fonts]" >&2
      exit 2
      ;;
  esac
done

need=()
for pkg in "${packages[@]}"; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${need[*]}" >&2
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || {
    echo "install-deps: these Debian packages are missing: ${need[*]}; install them as root" >&2
    exit 1
  }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq "${need[@]}" >/dev/null
echo "install-deps: done" >&2
