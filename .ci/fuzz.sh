#!/usr/bin/env bash
# Builds the libFuzzer targets with the fuzz preset (clang, ASan+UBSan), against
# image libraries built with the same coverage instrumentation
# (.ci/fuzz-libraries.sh), and runs each for a bounded time from its seeds;
# fails on any finding.
#
#   FUZZ_SECONDS        seconds per target (default 60)
#   FUZZ_TOTAL_SECONDS  cap on all targets together (default 600); the time
#                       per target is lowered to fit under it
#   FUZZ_TARGETS        space-separated names to run (default: all built)
#
# A finding is left in build/fuzz/fuzz/work/<target>/findings/. Once fixed,
# copy it to tests/data/fuzz-regressions/<target>/ so the ordinary test suite
# replays it for good.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
total=${FUZZ_TOTAL_SECONDS:-600}

tools/install-deps.sh
# The image libraries with the fuzzers' instrumentation, kept in build/ once
# built. Where they cannot be had (no source packages), the fuzzers still run,
# on the system's libraries, seeing only our own code's edges.
if ! .ci/fuzz-libraries.sh; then
  echo "fuzz.sh: the instrumented image libraries were not built; fuzzing with the system's" >&2
fi

# Afresh: a cache made before those libraries were built would keep the system's.
cmake --fresh --preset fuzz >/dev/null
cmake --build --preset fuzz --target mosslet_fuzzers

bin=build/fuzz/fuzz
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  targets=()
  for program in "$bin"/fuzz_*; do
    [ -x "$program" ] && targets+=("$(basename "$program" | sed 's/^fuzz_//')")
  done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzz targets were built" >&2
  exit 1
fi
if [ $((seconds * ${#targets[@]})) -gt "$total" ]; then
  seconds=$((total / ${#targets[@]}))
  [ "$seconds" -ge 1 ] || seconds=1
fi

failed=()
summary=()
for target in "${targets[@]}"; do
  work="$bin/work/$target"
  mkdir -p "$work/corpus" "$work/findings"
  log="$work/last-run.log"
  echo "== fuzz_$target: $seconds s"
  status=0
  "$bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=128 \
    -print_final_stats=1 -artifact_prefix="$work/findings/" \
    "$work/corpus" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  summary+=("$(printf '%-16s %10s runs %8s runs/s %6s edges' "$target" "${runs:-?}" "${rate:-?}" \
    "${edges:-?}")")
  if [ "$status" -ne 0 ]; then
    failed+=("$target")
    echo "fuzz_$target found a fault (exit $status); its report:" >&2
    grep -E "ERROR|SUMMARY|fuzz check failed|Test unit written" "$log" >&2 || tail -20 "$log" >&2
  fi
done

echo "== fuzzing summary ($seconds s per target)"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in: ${failed[*]} (see $bin/work/<target>/findings/)" >&2
  exit 1
fi
