#!/usr/bin/env bash
# Every switch a program's parser compares with is described in its manual
# page and offered by the bash completion: a new switch cannot be left out of
# either by accident.
#   switches_documented_test.sh SOURCE_DIR
set -uo pipefail

source_dir=$1
completion=$source_dir/completion/mosslet
status=0

# program | parser source | manual page | completion function
programs=(
  "mosslet|src/driver/options.cpp|docs/man/mosslet.1|_mosslet"
  "rip2png|app/rip2png/rip2png_run.cpp|docs/man/rip2png.1|_rip2png"
)
for entry in "${programs[@]}"; do
  IFS='|' read -r program parser page function <<<"$entry"
  # The parsers compare the upper-cased argument with literals such as "/PAL",
  # "/LINE=" or "--STRICT".
  # A bare "--" (the end of the options) is no switch.
  switches=$(grep -o '"/[A-Z0-9][A-Z0-9]*=\?"\|"--[A-Z][A-Z-]*"' "$source_dir/$parser" | tr -d '"' | sort -u)
  if [[ -z $switches ]]; then
    echo "$program: no switches found in $parser" >&2
    status=1
    continue
  fi
  offered=$(sed -n "/^$function()/,/^}/p" "$completion" | grep "_mosslet_switches" | tr '[:lower:]' '[:upper:]')
  text=$(man -l "$source_dir/$page" 2>/dev/null </dev/null | tr '[:lower:]' '[:upper:]')
  for switch in $switches; do
    if [[ " ${offered//\'/ } " != *" $switch "* ]]; then
      echo "$program: $switch is not offered by $function in completion/mosslet" >&2
      status=1
    fi
    if ! grep -qF -- "$switch" <<<"$text"; then
      echo "$program: $switch is not described in $page" >&2
      status=1
    fi
  done
done
exit $status
