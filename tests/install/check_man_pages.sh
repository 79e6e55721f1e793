#!/usr/bin/env bash
# Renders each manual page given with man -l and fails on any warning of the
# formatter, or on a page that renders to nothing.
set -uo pipefail

command -v man >/dev/null || {
  echo "check_man_pages: man is missing: install man-db and groff-base (tools/install-deps.sh)" >&2
  exit 1
}
status=0
for page in "$@"; do
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null </dev/null)
  text=$(man -l "$page" 2>/dev/null </dev/null)
  if [[ -n $warnings ]]; then
    echo "$page: warnings:" >&2
    echo "$warnings" >&2
    status=1
  elif [[ $text != *NAME* ]]; then
    echo "$page: renders without a NAME section" >&2
    status=1
  fi
done
exit $status
