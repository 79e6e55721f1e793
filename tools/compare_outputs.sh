#!/usr/bin/env bash
# Converts every picture with two builds of mosslet under each set of
# switches and names every file in which they differ; exit 1 if any does.
# For a change that must leave what the converter writes byte for byte.
#
#   tools/compare_outputs.sh OLD_MOSSLET NEW_MOSSLET PICTURE_DIR... [-- "SWITCHES"...]
#
# Without sets after "--": none, /S2, /S3, /S4, /SMALL, "/SMALL /PAL",
# "/SMALL /XOFF=13 /YOFF=7", "/SMALL /LINE=20", "/S2 /PAL" and "/S3 /PAL".
# Each picture is converted on the default screen and with /M3.
set -uo pipefail

old=$1
new=$2
shift 2
dirs=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  dirs+=("$1")
  shift
done
[ $# -gt 0 ] && shift
sets=("$@")
if [ ${#sets[@]} -eq 0 ]; then
  sets=("" "/S2" "/S3" "/S4" "/SMALL" "/SMALL /PAL" "/SMALL /XOFF=13 /YOFF=7" "/SMALL /LINE=20"
    "/S2 /PAL" "/S3 /PAL")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
differ=0
compared=0
for dir in "${dirs[@]}"; do
  for picture in "$dir"/*; do
    [ -f "$picture" ] || continue
    for switches in "${sets[@]}"; do
      for screen in "" "/M3"; do
        # shellcheck disable=SC2086
        "$old" "$picture" "$work/old.rip" $switches $screen > "$work/old.out" 2>&1
        local_old=$?
        # shellcheck disable=SC2086
        "$new" "$picture" "$work/new.rip" $switches $screen > "$work/new.out" 2>&1
        local_new=$?
        compared=$((compared + 1))
        if [ "$local_old" != "$local_new" ] || ! cmp -s "$work/old.out" "$work/new.out"; then
          echo "differs (exit or messages): $picture $switches $screen"
          differ=1
        elif [ "$local_old" = 0 ] && ! cmp -s "$work/old.rip" "$work/new.rip"; then
          echo "differs: $picture $switches $screen ($(stat -c %s "$work/old.rip") -> $(stat -c %s "$work/new.rip") bytes)"
          differ=1
        fi
        rm -f "$work/old.rip" "$work/new.rip"
      done
    done
  done
done
echo "$compared conversions compared"
exit $differ
