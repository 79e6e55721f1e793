#!/usr/bin/env bash
# Times the converter on the benchmark pictures, each scan type beside the
# floor (reading the same picture and writing as many bytes), and scan type 4
# beside the tests' literal reference; prints a Markdown table.
#
#   bench/run_bench.sh [> bench/RESULTS.md]
#
# BUILD_DIR (default build/release) is configured and built as Release.
# RUNS (default 5) runs of each fast program, the best counted; the literal
# reference runs once, or best of 3 where one run takes under 5 s. LITERAL=0
# leaves the literal reference out (it takes minutes on the noisy pictures).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
runs=${RUNS:-5}
literal=${LITERAL:-1}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOSSLET_BUILD_BENCH=ON \
  > /dev/null
cmake --build "$build" --target bench_make_pictures bench_floor bench_encode bench_time > /dev/null
mosslet=$build/app/mosslet/mosslet
standIn=0
if ! cmake --build "$build" --target mosslet > /dev/null 2>&1 || [ ! -x "$mosslet" ]; then
  standIn=1
fi

bench=$build/bench
work=$bench/run
mkdir -p "$work"
"$bench/bench_make_pictures" "$work" > /dev/null
# The pictures were just written: let the disk settle before the first timing.
sync
sleep 2

peak_kb() {  # the peak resident size of one run, in kilobytes
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -v "$@" 2>&1 > /dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
  else
    "$bench/bench_time" 1 "$@" | cut -d' ' -f2
  fi
}

echo "| picture | scan | output bytes | floor ms | mosslet ms | x floor | peak MB | literal ms | literal / mosslet |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|"
for picture in "$work"/*.bmp; do
  name=$(basename "$picture" .bmp)
  mode=()
  case $name in *x480) mode=(/M3) ;; esac
  for scan in 1 2 3 4; do
    switch=()
    [ "$scan" != 1 ] && switch=("/S$scan")
    out=$work/$name-s$scan.rip
    if [ "$standIn" = 0 ]; then
      command=("$mosslet" "$picture" "$out" "${mode[@]}" "${switch[@]}")
    else
      command=("$bench/bench_encode" "$picture" "$out" "$scan")
    fi
    ms=$("$bench/bench_time" "$runs" "${command[@]}" | cut -d' ' -f1)
    bytes=$(stat -c %s "$out")
    floor=$("$bench/bench_time" "$runs" "$bench/bench_floor" "$picture" "$work/floor.out" "$bytes" | cut -d' ' -f1)
    peak=$(peak_kb "${command[@]}")
    ratio=$(awk -v a="$ms" -v b="$floor" 'BEGIN {printf "%.1f", a / b}')
    peakMb=$(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}')
    lit="" litRatio=""
    if [ "$scan" = 4 ] && [ "$literal" = 1 ]; then
      lit=$("$bench/bench_time" 1 "$bench/bench_encode" "$picture" "$work/literal.txt" 4 literal | cut -d' ' -f1)
      # A literal run under 5 s is cheap to repeat: best of 3, as the others.
      if awk -v t="$lit" 'BEGIN {exit !(t < 5000)}'; then
        again=$("$bench/bench_time" 2 "$bench/bench_encode" "$picture" "$work/literal.txt" 4 literal | cut -d' ' -f1)
        lit=$(awk -v a="$lit" -v b="$again" 'BEGIN {print (b < a) ? b : a}')
      fi
      litRatio=$(awk -v a="$lit" -v b="$ms" 'BEGIN {printf "%.0f", a / b}')
    fi
    echo "| $name | $scan | $bytes | $floor | $ms | $ratio | $peakMb | $lit | $litRatio |"
  done
done
echo
if [ "$standIn" = 0 ]; then
  echo "mosslet: \`${mosslet#"$root"/} IN OUT [/M3] [/S2|/S3|/S4]\`, best of $runs runs; floor: best of $runs; literal: the tests' reference encoder in-process (read, encode, write the texts), best of 3 where a run takes under 5 s, else one run."
else
  echo "The converter did not build: the mosslet column is bench_encode writing through the RIP file writer in-process (stand-in), best of $runs runs."
fi
echo "Machine: $(nproc) cores, $(uname -sr); $(date -u +%Y-%m-%d)."
