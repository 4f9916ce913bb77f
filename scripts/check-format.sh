#!/usr/bin/env bash
# Fails when clang-format-14 with the repository's .clang-format would change
# any tracked C++ file (*.h, *.cpp), and lists those files with the number of
# lines that would move; `scripts/check-format.sh --diff` prints the
# differences themselves. Looks at the files as they are in the working tree.
#
#   scripts/check-format.sh            check
#   scripts/check-format.sh --diff     check and show what would change
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/apt-install.sh clang-format-14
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
