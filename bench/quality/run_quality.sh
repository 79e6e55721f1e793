#!/bin/sh
# Quality of the full-colour mapping (PNG, JPEG, WebP, and BMP and PCX with
# /MAP), measured on pictures made from ImageMagick's built-in ones, beside
# ImageMagick's own mapping to the same colours. Writes the table to RESULTS.md
# (or $2) and a side-by-side picture.
#
#   bench/quality/run_quality.sh [BUILD_DIR] [RESULTS.md]
#
# Needs ImageMagick 6 (convert; tools/install-deps.sh --bench) and python3,
# and in BUILD_DIR the targets mosslet, rip2png, bench_modern_fitted,
# bench_delta_e, bench_modern_speed, bench_decode_only and (one folder up)
# bench_time.
#
# Every number is the mean CIE76 colour difference (CIELAB, D65) per pixel
# between the source as /FIT hands it to the mapping (over black, area
# averaged to the surface) and what is shown:
#   mosslet:     the RIP file replayed by rip2png on the 640 x 350 screen;
#   ImageMagick: convert -remap on that same fitted source.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/dev}" && pwd)
results=${2:-$here/RESULTS.md}
case $results in /*) ;; *) results=$PWD/$results ;; esac
convert=${CONVERT:-/usr/bin/convert}
mosslet=$build/app/mosslet/mosslet
rip2png=$build/app/rip2png/rip2png
fitted=$build/bench/quality/bench_modern_fitted
delta=$build/bench/quality/bench_delta_e
speed=$build/bench/quality/bench_modern_speed
decode=$build/bench/quality/bench_decode_only
timer=$build/bench/bench_time

for tool in "$convert" "$mosslet" "$rip2png" "$fitted" "$delta" "$speed" "$decode" "$timer"; do
  [ -x "$tool" ] || { echo "missing $tool" >&2; exit 1; }
done
"$convert" -version | grep -q ImageMagick || { echo "$convert is not ImageMagick" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The standard 16 colours and all 64 EGA colours, as the terminal shows them
# (6-bit levels 0, 21, 42, 63 are 0, 85, 170, 255).
python3 - <<'PY'
std = [(0,0,0),(0,0,170),(0,170,0),(0,170,170),(170,0,0),(170,0,170),(170,85,0),(170,170,170),
       (85,85,85),(85,85,255),(85,255,85),(85,255,255),(255,85,85),(255,85,255),(255,255,85),(255,255,255)]
def ega(v):
    lv = lambda a, b: ((v >> a) & 1) + 2 * ((v >> b) & 1)
    return (85 * lv(5, 2), 85 * lv(4, 1), 85 * lv(3, 0))
for name, colours in (("ega16.ppm", std), ("ega64.ppm", [ega(v) for v in range(64)])):
    with open(name, "wb") as f:
        f.write(b"P6\n%d 1\n255\n" % len(colours) + bytes(c for rgb in colours for c in rgb))
PY

# name | how it is made | what it is | the file converted: png (PNG24),
# bmp24 (24-bit BMP, /MAP), pcx256 (256-colour PCX, /MAP) or webp (lossy WebP)
pictures="rose|rose:|photograph|png
rose-large|rose: -filter Lanczos -resize 1000%|photograph enlarged ten times|png
plasma|-seed 7 -size 800x600 plasma:fractal|fractal clouds|png
logo|logo:|drawing|png
wizard|wizard:|drawing|png
netscape|netscape:|web colour chart|png
rose-large.bmp|rose: -filter Lanczos -resize 1000%|the enlarged photograph, 24-bit BMP with /MAP|bmp24
rose-large.pcx|rose: -filter Lanczos -resize 1000%|the enlarged photograph, 256-colour PCX with /MAP|pcx256
rose-large.webp|rose: -filter Lanczos -resize 1000%|the enlarged photograph, lossy WebP|webp
plasma.webp|-seed 7 -size 800x600 plasma:fractal|fractal clouds, lossy WebP|webp"

measure() {  # measure SHOWN.png: mean difference from the fitted source
  "$convert" "$1" -depth 8 shown.ppm
  "$delta" fitted.ppm shown.ppm
}

ours() {  # ours SWITCHES...: the converter, then the screen as rip2png shows it
  # shellcheck disable=SC2086  # $map is no switch or one
  "$mosslet" "$input" out.rip /FIT $map "$@" >/dev/null
  "$rip2png" out.rip screen.png >/dev/null
  echo "$(measure screen.png) $(wc -c <out.rip)"
}

theirs() {  # theirs PALETTE.ppm +dither|-dither FloydSteinberg
  palette=$1
  shift
  "$convert" fitted.ppm "$@" -remap "$palette" -depth 8 theirs.ppm
  "$delta" fitted.ppm theirs.ppm
}

{
  echo "# Quality of the full-colour mapping"
  echo
  echo "Written by \`bench/quality/run_quality.sh\`. Each figure is the mean CIE76 ΔE per"
  echo "pixel between the source as /FIT hands it to the mapping (composited over black,"
  echo "area averaged to the 640 × 350 surface) and what is shown: for mosslet, the RIP"
  echo "file replayed by rip2png; for ImageMagick ($("$convert" -version | head -1 | cut -d' ' -f2-3)),"
  echo "\`convert -remap\` of the same fitted source. Lower is better. The BMP, PCX and"
  echo "WebP rows convert that file (BMP and PCX with /MAP); their source is the file's"
  echo "own pixels as ImageMagick decodes them (the PCX's 256 colours, the WebP's loss)."
  echo
  echo "Default colours: the 16 standard colours (no /PAL). ImageMagick: \`+dither -remap\`"
  echo "and \`-dither FloydSteinberg -remap\` to those 16 colours."
  echo
  echo "EGA choice: mosslet /PAL picks 16 of the 64 EGA colours; ImageMagick picks 16"
  echo "colours with \`+dither -colors 16\`, each snapped to the nearest EGA colour, then"
  echo "\`-remap\`s the source to them without and with Floyd–Steinberg."
  echo
  echo "/DITHER chooses its dots by what the eye averages, so a pixel-by-pixel difference"
  echo "judges it harshly: its blurred difference against ImageMagick's is in DITHER.md."
  echo
  echo "| picture | default: mosslet | default: IM | /DITHER: mosslet | FS: IM | /PAL: mosslet | -colors 16: IM | /PAL /DITHER: mosslet | -colors 16 FS: IM | RIP bytes (plain, /DITHER, /PAL, /PAL /DITHER) |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---|"
} >"$results.tmp"

echo "$pictures" | while IFS='|' read -r name recipe what kind; do
  # shellcheck disable=SC2086  # the recipe is several arguments
  "$convert" $recipe -strip PNG24:source.png
  map=
  case $kind in
    png) input=source.png ;;
    bmp24) input=input.bmp; map=/MAP
      "$convert" source.png -type TrueColor BMP3:input.bmp ;;
    pcx256) input=input.pcx; map=/MAP
      "$convert" source.png -colors 256 -type Palette PCX:input.pcx
      "$convert" input.pcx -strip PNG24:source.png ;;
    webp) input=input.webp
      "$convert" source.png -quality 80 input.webp
      "$convert" input.webp -strip PNG24:source.png ;;
  esac
  set -- $("$fitted" source.png fitted.ppm)
  sizes="$("$convert" source.png -format '%w × %h' info:) → $1 × $2"

  set -- $(ours); plain=$1; plainBytes=$2
  set -- $(ours /DITHER); dither=$1; ditherBytes=$2
  set -- $(ours /PAL); pal=$1; palBytes=$2
  cp screen.png pal-screen.png
  set -- $(ours /PAL /DITHER); palDither=$1; palDitherBytes=$2
  cp screen.png pal-dither-screen.png

  imPlain=$(theirs ega16.ppm +dither)
  imDither=$(theirs ega16.ppm -dither FloydSteinberg)
  "$convert" fitted.ppm +dither -colors 16 -unique-colors +dither -remap ega64.ppm snapped.ppm
  imPal=$(theirs snapped.ppm +dither)
  imPalDither=$(theirs snapped.ppm -dither FloydSteinberg)

  echo "| $name ($what, $sizes) | $plain | $imPlain | $dither | $imDither | $pal | $imPal | $palDither | $imPalDither | $plainBytes, $ditherBytes, $palBytes, $palDitherBytes |" >>"$results.tmp"

  if [ "$name" = wizard ]; then
    size=$(head -2 fitted.ppm | tail -1 | tr ' ' x)  # the PPM's second line: width height
    "$convert" fitted.ppm \( pal-screen.png -crop "$size+0+0" \) \( pal-dither-screen.png -crop "$size+0+0" \) \
      +repage -background white -splice 8x0 +append -chop 8x0 -strip "$here/wizard-side-by-side.png"
  fi
done

{
  echo
  echo "\`wizard-side-by-side.png\`: the wizard as the source, with /PAL and with /PAL /DITHER."
  echo
  echo "## Speed"
  echo
  echo "\`bench_modern_speed\`, the whole of DrawModernPicture (read, decode, fit, choose"
  echo "colours, map, draw) on the 640 × 350 surface, median of 7 runs on this machine:"
  echo
  "$convert" -seed 7 -size 640x480 plasma:fractal -strip PNG24:plasma-640x480.png
  "$convert" plasma-640x480.png -quality 90 plasma-640x480.jpg
  "$convert" -seed 7 -size 2560x1920 plasma:fractal -quality 90 plasma-2560x1920.jpg
  "$speed" plasma-640x480.png plasma-640x480.jpg plasma-2560x1920.jpg
  echo
  echo "A 4000 × 3000 JPEG photo (plasma, quality 90) through the real program with"
  echo "/FIT (read, decode, shrink, map, encode with scan type 1, write the RIP file)"
  echo "against reading and decoding it alone with the same library (\`bench_decode_only\`),"
  echo "each the best of 5 runs of the program (\`bench_time\`); the target is under 10 times:"
  echo
  echo "| switches | decode alone ms | mosslet ms | x decode |"
  echo "|---|---:|---:|---:|"
  "$convert" -seed 7 -size 4000x3000 plasma:fractal -quality 90 photo-4000x3000.jpg
  set -- $("$timer" 5 "$decode" photo-4000x3000.jpg)
  alone=$1
  for switches in "/FIT" "/FIT /PAL" "/FIT /DITHER" "/FIT /PAL /DITHER"; do
    # shellcheck disable=SC2086  # the switches are several arguments
    set -- $("$timer" 5 "$mosslet" photo-4000x3000.jpg out.rip $switches)
    echo "| $switches | $alone | $1 | $(echo "$1 $alone" | awk '{printf "%.1f", $1 / $2}') |"
  done
} >>"$results.tmp"
mv "$results.tmp" "$results"
cat "$results"
