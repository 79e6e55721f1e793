#!/usr/bin/env bash
# Makes docs/chafa-preview.png, the README's picture of a RIP file previewed in
# a terminal: xterm under Xvfb shows the command and chafa's output for the
# sample picture, and ImageMagick's import captures the window.
# Needs xvfb, xterm, chafa, imagemagick and fonts-dejavu-core (not part of the
# build or the tests). Run from a release build:
#   tools/make-preview-screenshot.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
out=$PWD/docs/chafa-preview.png
work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

cd "$work"
"$build/tools/sample_picture" sample.bmp
"$build/app/mosslet/mosslet" sample.bmp sample.rip /S4 /PAL >/dev/null
command='rip2png sample.rip - | chafa -'
cat >show.sh <<SHOW
printf '\$ %s\n' '$command'
"$build/app/rip2png/rip2png" sample.rip - | chafa --format=symbols --colors=full --size=80x22 -
touch drawn
sleep 30
SHOW

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
COLORTERM=truecolor xterm -display "$display" -title preview -geometry 80x24+0+0 \
  -fa 'DejaVu Sans Mono' -fs 10 -bg '#101010' -fg '#d0d0d0' -b 8 \
  -xrm 'XTerm*directColor: true' -e bash show.sh &
pids+=($!)
for _ in $(seq 50); do [[ -e drawn ]] && break; sleep 0.2; done
sleep 0.5
window=$(DISPLAY=$display xdotool search --name '^preview$' | head -n 1)
import -display "$display" -window "$window" "$work/shot.png"
convert "$work/shot.png" -strip -define png:compression-level=9 "$out"
echo "wrote $out"
