#!/usr/bin/env bash
# The notice's last line sends the user to a manual page: it must be one that
# the project writes and installs.
set -uo pipefail

mosslet=$1
man_dir=$2
notice=$("$mosslet" </dev/null)
last=$(printf '%s\n' "$notice" | tail -n 1)
if [[ ! $last =~ man\ ([A-Za-z0-9_.-]+) ]]; then
  echo "notice_test: the notice's last line names no manual page: '$last'" >&2
  exit 1
fi
page=${BASH_REMATCH[1]}
if [[ ! -f $man_dir/$page.1 ]]; then
  echo "notice_test: the notice names 'man $page', but $man_dir has no $page.1" >&2
  exit 1
fi
