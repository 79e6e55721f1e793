#!/usr/bin/env bash
# Peak memory and time of rip2png on large hostile RIP files: memory must stay
# bounded by the screen and one command (under 64 MB) and time linear in the
# input, whatever the file holds. Prints a Markdown table.
#
#   bench/rip2png_memory.sh [> bench/RIP2PNG_MEMORY.md]
#
# BUILD_DIR (default build/release) is configured and built as Release.
# WORK (default a temporary folder) holds the generated files (about 600 MB).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target rip2png > /dev/null
rip2png=$build/app/rip2png/rip2png
work=${WORK:-$(mktemp -d)}
if [ -z "${WORK:-}" ]; then trap 'rm -rf "$work"' EXIT; fi

# NAME BYTES PREFIX UNIT [lines]: PREFIX then UNIT repeated up to BYTES in
# all; with "lines", each UNIT followed by an LF.
make_file() {
  local name=$1 bytes=$2 prefix=$3 unit=$4 keep=${5:-}
  local strip='\n'
  [ "$keep" = lines ] && strip=''
  # yes ends on a broken pipe once head has enough.
  { printf '%s' "$prefix"; yes "$unit" | tr -d "$strip" | head -c $((bytes - ${#prefix})); } \
    > "$work/$name.rip" || [ "$(stat -c %s "$work/$name.rip")" = "$bytes" ]
}
mb=$((1024 * 1024))
make_file bars-10MB $((10 * mb)) "" "|"
make_file bars-40MB $((40 * mb)) "" "|"
make_file bang-bars-40MB $((40 * mb)) "!" "|"
make_file pixels-250MB $((250 * mb)) "!" "|X"
make_file lines-250MB $((250 * mb)) "!" "|L0000HR9P"
make_file one-command-100MB $((100 * mb)) "!|T" "x"
make_file lf-lines-100MB $((100 * mb)) "" '!|c0F|L0000HR9P' lines

echo "| input | bytes | reading | exit | peak MB | seconds |"
echo "|---|---:|---|---:|---:|---:|"
for file in "$work"/*.rip; do
  for reading in lenient strict; do
    flags=()
    [ "$reading" = strict ] && flags=(--strict)
    report=$( { /usr/bin/time -v "$rip2png" "$file" "$work/out.png" "${flags[@]}" \
                  2> "$work/time.txt" > /dev/null; echo "exit $?"; } )
    peak=$(awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$work/time.txt")
    secs=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0;
             for (i = 1; i <= n; i++) s = s * 60 + t[i]; printf "%.2f", s}' "$work/time.txt")
    echo "| $(basename "$file" .rip) | $(stat -c %s "$file") | $reading | ${report#exit } | $peak | $secs |"
  done
done
# Under a 64 MB address-space limit nothing may abort: a clean exit 0 or 1.
limited=$( (ulimit -v 65536; "$rip2png" "$work/pixels-250MB.rip" "$work/out.png" 2>/dev/null; echo $?) )
echo
echo "Under \`ulimit -v 65536\`, pixels-250MB exits $limited."
