#!/usr/bin/env bash
# Peak memory of the converter on small files that ask the full-colour
# decoders for much memory (bench/make_bombs.py writes them): every run must
# stay under 300 MB. Prints a Markdown table.
#
#   bench/decoder_memory.sh [> bench/DECODER_MEMORY.md]
#
# BUILD_DIR (default build/release) is configured and built as Release;
# MOSSLET, when set, is the program measured instead.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
if [ -z "${MOSSLET:-}" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
  cmake --build "$build" --target mosslet > /dev/null
  MOSSLET=$build/app/mosslet/mosslet
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$root/bench/make_bombs.py" "$work"

echo "| input | bytes | switches | exit | peak MB | seconds |"
echo "|---|---:|---|---:|---:|---:|"
for picture in "$work"/*; do
  for switches in "" "/FIT"; do
    stats=$work/stats
    status=0
    # shellcheck disable=SC2086 # no switch, or one
    /usr/bin/time -f "%M %e" -o "$stats" "$MOSSLET" "$picture" "$work/out.rip" $switches \
      > /dev/null 2>&1 || status=$?
    read -r kb seconds < <(tail -1 "$stats")
    printf '| %s | %d | %s | %d | %.1f | %.2f |\n' "$(basename "$picture")" \
      "$(stat -c %s "$picture")" "${switches:--}" "$status" "$(echo "$kb / 1024" | bc -l)" "$seconds"
  done
done
