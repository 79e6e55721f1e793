#!/usr/bin/env bash
# Runs the completion functions of mosslet and rip2png on a table of command
# lines in a folder of sample files, once with bash-completion's helpers loaded
# (as an installed system has them) and once without, and compares the offered
# words.
set -uo pipefail

script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir sub
touch a.PCX b.bmp c.png d.Jpeg e.gif f.ico g.webp h.TIFF i.cur notes.txt scene.rip old.RIP x.PNG noext

# command line (the last word is the one being completed) | expected words
cases=(
  'mosslet |a.PCX b.bmp c.png d.Jpeg e.gif f.ico g.webp h.TIFF i.cur sub x.PNG'
  'mosslet b|b.bmp'
  'mosslet --h|--help'
  'mosslet a.PCX |old.RIP scene.rip sub'
  'mosslet a.PCX out.rip |/BUDGET= /DITHER /FIT /LINE= /M2 /M3 /MAP /PAL /S2 /S3 /S4 /SMALL /TERM= /XOFF= /YOFF='
  'mosslet a.PCX out.rip /b|/BUDGET='
  'mosslet a.PCX out.rip /SMALL /t|/TERM='
  'mosslet a.PCX out.rip /p|/PAL'
  'mosslet a.PCX out.rip /s|/S2 /S3 /S4 /SMALL'
  'mosslet a.PCX out.rip /sm|/SMALL'
  'mosslet a.PCX out.rip /li|/LINE='
  'mosslet a.PCX out.rip /LINE=80 /x|/XOFF='
  'mosslet a.PCX out.rip /S4 /m|/M2 /M3 /MAP'
  'mosslet a.PCX out.rip /Q|'
  'rip2png |old.RIP scene.rip sub'
  'rip2png scene.rip |c.png sub x.PNG'
  'rip2png scene.rip out.png /|/M2 /M3'
  'rip2png scene.rip out.png |--aspect --help --icons --strict --time-limit --version -d /M2 /M3'
  'rip2png scene.rip out.png --ST|--strict'
  'rip2png scene.rip out.png --i|--icons'
  'rip2png --icons |sub'
  'rip2png -d |sub'
  'rip2png -d sub |old.RIP scene.rip sub'
  'rip2png --|--aspect --help --icons --strict --time-limit --version'
)

run_cases() {
  local mode=$1 failures=0 entry line expected got
  for entry in "${cases[@]}"; do
    line=${entry%%|*}
    expected=${entry#*|}
    got=$(bash --norc --noprofile -c '
      mode=$1 script=$2 line=$3
      if [[ $mode == bash-completion ]]; then
        source /usr/share/bash-completion/bash_completion || exit 2
      fi
      source "$script"
      read -ra COMP_WORDS <<<"$line"
      [[ $line == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMP_LINE=$line COMP_POINT=${#line}
      COMPREPLY=()
      "$(complete -p "${COMP_WORDS[0]}" | sed -E "s/.*-F ([^ ]+).*/\1/")" 2>/dev/null
      printf "%s\n" "${COMPREPLY[@]}" | sed "s|/$||" | LC_ALL=C sort | tr "\n" " "
    ' _ "$mode" "$script" "$line")
    got=${got% }
    if [[ $got != "$expected" ]]; then
      echo "[$mode] '$line': offered '$got', expected '$expected'" >&2
      failures=1
    fi
  done
  return $failures
}

status=0
run_cases plain || status=1
if [[ -r /usr/share/bash-completion/bash_completion ]]; then
  run_cases bash-completion || status=1
else
  echo "completion_test: bash-completion is not installed; only the plain mode ran" >&2
  status=1
fi
exit $status
