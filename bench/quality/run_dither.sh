#!/bin/sh
# The error diffusion of /DITHER and /PAL /DITHER judged by the blurred CIELAB
# score (scielab.py: linear light, a Gaussian of sigma 1 pixel, mean CIE76),
# beside ImageMagick's Floyd-Steinberg to the same 16 colours. Writes the
# table to DITHER.md (or $2).
#
#   bench/quality/run_dither.sh [BUILD_DIR] [DITHER.md]
#
# Needs the bench packages (tools/install-deps.sh --bench: ImageMagick 6 and
# Python 3 with numpy, scipy, Pillow and scikit-image, whose sample photos are
# the real pictures) and in BUILD_DIR mosslet and rip2png.
#
# Every picture is cut to 4:3 and resized to the 640 x 350 screen, so the
# converter draws it whole without /FIT. The terminal's picture is the RIP file
# replayed by rip2png. ImageMagick's palettes: the 16 standard colours, and
# for /PAL the 16 colours that the converter's |Q chose (the palette of
# rip2png's screen).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/dev}" && pwd)
results=${2:-$here/DITHER.md}
case $results in /*) ;; *) results=$PWD/$results ;; esac
convert=${CONVERT:-/usr/bin/convert}
python=${PYTHON:-/usr/bin/python3}
mosslet=$build/app/mosslet/mosslet
rip2png=$build/app/rip2png/rip2png

for tool in "$convert" "$python" "$mosslet" "$rip2png"; do
  [ -x "$tool" ] || { echo "missing $tool" >&2; exit 1; }
done
"$python" -c 'import numpy, scipy, skimage, PIL' ||
  { echo "$python lacks numpy, scipy, scikit-image or Pillow" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The project's own synthetic pictures, from ImageMagick's built-in ones.
"$convert" -seed 7 -size 800x600 plasma:fractal -strip PNG24:plasma.png
"$convert" rose: -filter Lanczos -resize 1000% -strip PNG24:rose.png
"$convert" wizard: -strip PNG24:wizard.png
"$convert" netscape: -strip PNG24:netscape.png
"$convert" logo: -strip PNG24:imagemagick-logo.png
"$python" "$here/make_photos.py" pictures plasma.png rose.png wizard.png netscape.png \
  imagemagick-logo.png

# palette.py SCREEN.png PALETTE.png: the 16 colours of rip2png's screen, one pixel each.
cat >palette.py <<'PY'
import sys
from PIL import Image
screen = Image.open(sys.argv[1])
colours = screen.getpalette()[:48]
palette = Image.new("RGB", (16, 1))
palette.putdata([tuple(colours[i:i + 3]) for i in range(0, 48, 3)])
palette.save(sys.argv[2])
PY

score() {  # score SHOWN.png: the blurred difference from the picture
  "$python" "$here/scielab.py" "$picture" "$1"
}

ours() {  # ours NAME SWITCHES...: the converter, then the screen as rip2png shows it
  name=$1
  shift
  "$mosslet" "$picture" "$name.rip" "$@" >/dev/null
  "$rip2png" "$name.rip" "$name.png" >/dev/null
  echo "$(score "$name.png") $(wc -c <"$name.rip")"
}

theirs() {  # theirs PALETTE.png: ImageMagick's Floyd-Steinberg to those colours
  "$convert" "$picture" -dither FloydSteinberg -remap "$1" -strip PNG24:theirs.png
  score theirs.png
}

{
  echo "# Error diffusion by the blurred score"
  echo
  echo "Written by \`bench/quality/run_dither.sh\`. Each figure is the mean CIE76 ΔE"
  echo "between the picture and what is shown, both in linear light blurred by a"
  echo "Gaussian of σ = 1 pixel, then in CIELAB (D65) (\`scielab.py\`): what an eye"
  echo "averages, so that a fine dither is judged by the colour it makes. Lower is"
  echo "better. The pictures are scikit-image's sample photos and the synthetic ones"
  echo "of \`run_quality.sh\`, cut to 4:3 and resized to 640 × 350. mosslet: the RIP"
  echo "file replayed by rip2png. ImageMagick ($("$convert" -version | head -1 | cut -d' ' -f2-3)):"
  echo "\`convert P -dither FloydSteinberg -remap PALETTE.png\`, to the 16 standard"
  echo "colours, and for /PAL to the 16 colours the converter chose for that picture."
  echo "Nearest colours (no /DITHER) for comparison, and the dither's scores before"
  echo "it was carried in linear light (\`dither-before.txt\`)."
  echo
  echo "| picture | nearest | /DITHER before | /DITHER | IM FS | /PAL | /PAL /DITHER before | /PAL /DITHER | IM FS to /PAL's colours | /DITHER, /PAL /DITHER bytes |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---|"
} >"$results.tmp"

# shellcheck disable=SC2046,SC2086  # ours prints two words (the score and the bytes), $before two scores
for picture in pictures/*.png; do
  name=$(basename "$picture" .png)
  set -- $(ours plain); plain=$1
  "$python" palette.py plain.png standard.png
  set -- $(ours dither /DITHER); dither=$1; ditherBytes=$2
  set -- $(ours pal /PAL); pal=$1
  set -- $(ours pal-dither /PAL /DITHER); palDither=$1; palDitherBytes=$2
  "$python" palette.py pal-dither.png chosen.png
  imDither=$(theirs standard.png)
  imPalDither=$(theirs chosen.png)
  before=$(awk -v name="$name" '$1 == name { print $2, $3 }' "$here/dither-before.txt")
  set -- ${before:-- -}
  echo "| $name | $plain | $1 | $dither | $imDither | $pal | $2 | $palDither | $imPalDither | $ditherBytes, $palDitherBytes |" >>"$results.tmp"
done
mv "$results.tmp" "$results"
cat "$results"
