#!/usr/bin/env bash
# Time of rip2png's drawing: single commands in process (bench_replay), then
# whole files of pie slices of growing size, whose time must grow with the
# file and no faster. Prints Markdown tables.
#
#   bench/rip2png_speed.sh [> bench/RIP2PNG_SPEED.md]
#
# BUILD_DIR (default build/release) is configured and built as Release.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOSSLET_BUILD_BENCH=ON \
  > /dev/null
cmake --build "$build" --target rip2png bench_replay bench_time > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/bench_replay"

# 300 slices of the largest radius at angles that walk round the circle (about
# 4 KB), then that file 10 and 100 times over.
digits=0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ
mega() { printf '%s%s' "${digits:$(($1 / 36)):1}" "${digits:$(($1 % 36)):1}"; }
{
  printf '!'
  for i in $(seq 0 299); do
    x=$(( (i * 37) % 640 )); y=$(( (i * 53) % 350 ))
    a=$(( (i * 7) % 360 )); b=$(( (i * 13 + 90) % 360 ))
    if [ $((i % 2)) = 0 ]; then
      printf '|I%s%s%s%sZZ' "$(mega $x)" "$(mega $y)" "$(mega $a)" "$(mega $b)"
    else
      printf '|i%s%s%s%sZZ%s' "$(mega $x)" "$(mega $y)" "$(mega $a)" "$(mega $b)" "$(mega $((i * 4)))"
    fi
  done
  printf '\r\n'
} > "$work/slices-1.rip"
for n in 10 100; do
  for _ in $(seq $n); do cat "$work/slices-1.rip"; done > "$work/slices-$n.rip"
done
echo
echo "| file | bytes | slices | ms | ms a slice |"
echo "|---|---:|---:|---:|---:|"
for n in 1 10 100; do
  file=$work/slices-$n.rip
  ms=$("$build/bench/bench_time" 3 "$build/app/rip2png/rip2png" "$file" "$work/out.png" | cut -d' ' -f1)
  echo "| slices x $n | $(stat -c %s "$file") | $((300 * n)) | $ms | $(awk -v t="$ms" -v n=$((300 * n)) 'BEGIN {printf "%.3f", t / n}') |"
done
