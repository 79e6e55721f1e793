#!/usr/bin/env bash
# Fails when a tracked .cpp or .h file differs from what clang-format (the
# repository's .clang-format) makes of it. Fix with: clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || {
  echo "check-format: clang-format not found; tools/install-deps.sh installs it" >&2
  exit 1
}
git ls-files -z '*.cpp' '*.h' | xargs -0 -r -P "$(nproc)" -n 16 clang-format --dry-run -Werror
echo "check-format: clean"
