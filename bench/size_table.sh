#!/usr/bin/env bash
# File sizes of the four scan types, of /SMALL and of /SMALL /TERM=RIPTERM on
# the benchmark pictures and the shared fixture pictures, the ratio of each
# /SMALL file to the smallest of the four, the display time of the /SMALL
# and the /TERM=RIPTERM file at 2,400, 14,400 and 33,600 bit/s (bytes x 10 /
# bit rate: a start bit, 8 data bits and a stop bit a byte), and for the
# benchmark pictures the time of a /SMALL and a /TERM=RIPTERM run beside the
# floor (reading the picture and writing as many bytes) and their peak memory.
# Prints a Markdown table.
#
#   bench/size_table.sh [> bench/SIZES.md]
#
# BUILD_DIR (default build/release) is configured and built as Release.
# RUNS (default 5) runs of each timed program, the best counted.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
runs=${RUNS:-5}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOSSLET_BUILD_BENCH=ON \
  > /dev/null
cmake --build "$build" --target mosslet bench_make_pictures bench_floor bench_time > /dev/null
mosslet=$build/app/mosslet/mosslet
bench=$build/bench
work=$bench/sizes
mkdir -p "$work"
"$bench/bench_make_pictures" "$work" > /dev/null

peak_kb() {  # the peak resident size of one run, in kilobytes
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -v "$@" 2>&1 > /dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
  else
    "$bench/bench_time" 1 "$@" | cut -d' ' -f2
  fi
}

# One row: NAME PICTURE TIMED [SCREEN SWITCH]
row() {
  local name=$1 picture=$2 timed=$3
  shift 3
  local sizes=() best=0
  for scan in 1 2 3 4; do
    local switch=()
    [ "$scan" != 1 ] && switch=("/S$scan")
    local out=$work/out-s$scan.rip
    if ! "$mosslet" "$picture" "$out" "$@" "${switch[@]}" > /dev/null 2>&1; then
      return 0  # not a picture the converter takes
    fi
    local bytes
    bytes=$(stat -c %s "$out")
    sizes+=("$bytes")
    if [ "$best" = 0 ] || [ "$bytes" -lt "$best" ]; then best=$bytes; fi
  done
  local out=$work/out-small.rip
  "$mosslet" "$picture" "$out" "$@" /SMALL > /dev/null
  local small
  small=$(stat -c %s "$out")
  local term=$work/out-ripterm.rip
  "$mosslet" "$picture" "$term" "$@" /SMALL /TERM=RIPTERM > /dev/null
  local ripterm
  ripterm=$(stat -c %s "$term")
  local ms="" floor="" times="" peak="" rms="" rtimes="" rpeak=""
  if [ "$timed" = 1 ]; then
    ms=$("$bench/bench_time" "$runs" "$mosslet" "$picture" "$out" "$@" /SMALL | cut -d' ' -f1)
    floor=$("$bench/bench_time" "$runs" "$bench/bench_floor" "$picture" "$work/floor.out" "$small" |
      cut -d' ' -f1)
    times=$(awk -v a="$ms" -v b="$floor" 'BEGIN {printf "%.1f", a / b}')
    peak=$(awk -v k="$(peak_kb "$mosslet" "$picture" "$out" "$@" /SMALL)" 'BEGIN {printf "%.1f", k / 1024}')
    rms=$("$bench/bench_time" "$runs" "$mosslet" "$picture" "$term" "$@" /SMALL /TERM=RIPTERM |
      cut -d' ' -f1)
    rtimes=$(awk -v a="$rms" -v b="$floor" 'BEGIN {printf "%.1f", a / b}')
    rpeak=$(awk -v k="$(peak_kb "$mosslet" "$picture" "$term" "$@" /SMALL /TERM=RIPTERM)" \
      'BEGIN {printf "%.1f", k / 1024}')
  fi
  awk -v name="$name" -v s1="${sizes[0]}" -v s2="${sizes[1]}" -v s3="${sizes[2]}" \
    -v s4="${sizes[3]}" -v small="$small" -v best="$best" -v ms="$ms" -v floor="$floor" \
    -v times="$times" -v peak="$peak" -v rip="$ripterm" -v rms="$rms" -v rtimes="$rtimes" \
    -v rpeak="$rpeak" 'BEGIN {
      printf "| %s | %d | %d | %d | %d | %d | %.3f | %.1f | %.1f | %.1f | %d | %.3f | %.1f | %.1f | %.1f | %s | %s | %s | %s | %s | %s | %s |\n",
        name, s1, s2, s3, s4, small, small / best, small * 10 / 2400, small * 10 / 14400,
        small * 10 / 33600, rip, rip / best, rip * 10 / 2400, rip * 10 / 14400,
        rip * 10 / 33600, ms, floor, times, peak, rms, rtimes, rpeak
    }'
}

echo "| picture | scan 1 | scan 2 | scan 3 | scan 4 | /SMALL | /SMALL / best | s at 2400 | s at 14400 | s at 33600 | /TERM=RIPTERM | RIPTERM / best | s at 2400 | s at 14400 | s at 33600 | /SMALL ms | floor ms | x floor | peak MB | RIPTERM ms | x floor | peak MB |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for picture in "$work"/*.bmp; do
  name=$(basename "$picture" .bmp)
  screen=()
  case $name in *x480) screen=(/M3) ;; esac
  row "$name" "$picture" 1 "${screen[@]}"
done
# The fixtures on the screen that holds them whole where one does: 640 x 480
# for pictures taller than 350 rows.
fixtures=$root/tests/data/fixtures
python3 - "$fixtures/MANIFEST.json" <<'EOF' | while read -r file height; do
import json, sys
for entry in json.load(open(sys.argv[1])):
    if entry["expect"] == "accepted":
        print(entry["path"], entry.get("height") or 0)
EOF
  screen=()
  [ "$height" -gt 350 ] && screen=(/M3)
  row "fixture $file" "$fixtures/$file" 0 "${screen[@]}"
done
echo
echo "Bytes of whole files (\`mosslet IN OUT [/M3] [/S2|/S3|/S4|/SMALL [/TERM=RIPTERM]]\`, /M3 for pictures taller than 350 rows); best: the smallest of scan types 1-4; display times of the /SMALL and the /TERM=RIPTERM file at 10 bits a byte. ms: best of $runs whole runs; floor: best of $runs runs of a program that reads the picture and writes as many bytes; peak MB: the run's peak resident size."
