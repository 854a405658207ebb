#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as the repository's .clang-format says, without
# changing any: prints each difference and exits 1 when there is one.
# Needs clang-format (Debian 12's package: version 14; scripts/install-deps.sh installs it).
# Usage: scripts/check-format.sh [FILE...]     (default: every tracked .cpp and .h file)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || {
  echo "clang-format is not installed (scripts/install-deps.sh)" >&2
  exit 2
}
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi
[ ${#files[@]} -gt 0 ] || exit 0
if clang-format --style=file --dry-run --Werror "${files[@]}"; then
  echo "clang-format: ${#files[@]} files formatted"
else
  echo "clang-format: differences above; format with: clang-format -i FILE..." >&2
  exit 1
fi
