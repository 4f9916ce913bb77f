#!/usr/bin/env bash
# Fails when clang-format-14 with the repository's .clang-format would change
# any tracked C++ file (*.h, *.cpp), and lists those files with the number of
# lines that would move; `scripts/check-format.sh --diff` prints the
# differences themselves. Looks at the files as they are in the working tree.
# Another clang-format version writes some constructs differently, so only
# 14 is used: where the release does not package it (Debian 13), the check
# is skipped, saying so, and exits 0.
#
#   scripts/check-format.sh            check
#   scripts/check-format.sh --diff     check and show what would change
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/apt-install.sh 'clang-format-14?'
if ! command -v clang-format-14 >/dev/null; then
  release=$(. /etc/os-release 2>/dev/null && echo "${PRETTY_NAME:-}")
  echo "format: skipped: clang-format-14, the version .clang-format is checked with, is not packaged for ${release:-this release} (Debian 12 has it)"
  exit 0
fi
show_diff=false
[ "${1:-}" = "--diff" ] && show_diff=true

formatted=$(mktemp)
trap 'rm -f "$formatted"' EXIT
changed=0
checked=0
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue  # deleted in the working tree
  checked=$((checked + 1))
  if ! clang-format-14 --style=file "$file" >"$formatted"; then
    echo "format: clang-format-14 failed on $file" >&2
    exit 2
  fi
  if ! difference=$(diff -u --label "$file" --label "$file (formatted)" "$file" "$formatted"); then
    changed=$((changed + 1))
    echo "format: $file ($(printf '%s\n' "$difference" | grep -c '^[-+][^-+]' || true) lines)"
    if $show_diff; then printf '%s\n' "$difference"; fi
  fi
done < <(git ls-files -z -- '*.h' '*.cpp')

if [ "$changed" -ne 0 ]; then
  echo "format: $changed of $checked files differ from .clang-format (clang-format-14 -i FILE)"
  exit 1
fi
echo "format: $checked files as .clang-format writes them"
