#!/usr/bin/env bash
# Runs the release's clang-tidy (14 on Debian 12, 19 on Debian 13; the
# baseline holds for both) with the repository's .clang-tidy over every layer
# (platform, assessment, pdf, report, app with its sub-folders) and fails on
# any finding that is not in scripts/tidy-baseline.txt, the findings accepted
# for now. A finding is compared without its line and column, so edits
# elsewhere in a file do not disturb the baseline. A false finding is
# silenced on its line with NOLINT and a reason; only one that cannot carry
# a NOLINT (it lies in a library's header) goes into the baseline, under a
# comment line that gives its reason.
#
#   scripts/tidy.sh                 check
#   scripts/tidy.sh --update        write today's findings as the baseline
#                                   (this version's: keep by hand an entry
#                                   only the other version finds)
#
# Uses $VALORIX_BUILD_DIR (default build) for compile_commands.json and
# configures it when the file is missing. The tests are not looked at.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${VALORIX_BUILD_DIR:-build}
baseline=scripts/tidy-baseline.txt
jobs=${VALORIX_TIDY_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}

scripts/apt-install.sh clang-tidy
version=$(clang-tidy --version | sed -n 's/.*LLVM version \([0-9][0-9.]*\).*/clang-tidy \1/p' | head -n 1)
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi

out=$(mktemp)
trap 'rm -f "$out"' EXIT
# run-clang-tidy keeps each file's output together (in colour, taken off
# here); its own exit status only says that some file had findings.
# The headers of the layers too, not those the build writes (moc, resources).
run-clang-tidy -clang-tidy-binary clang-tidy -p "$build" -j "$jobs" -quiet \
  -header-filter "^$root/(platform|assessment|pdf|report|app)/.+\.h$" \
  "^$root/(platform|assessment|pdf|report|app)/.+\.cpp$" 2>/dev/null \
  | sed -E 's/\x1b\[[0-9;]*m//g' >"$out" || true

# path: message [check], once per place (a header's finding can come from
# several files), sorted; the same message twice in a file counts twice.
findings=$(grep -E '^/.*: (warning|error): ' "$out" | LC_ALL=C sort -u \
  | sed -E "s|^$root/||; s#^([^:]+):[0-9]+:[0-9]+: (warning|error): #\1: #" \
  | LC_ALL=C sort || true)

# The baseline's entries; a line starting with # is the reason of the entry
# below it (or a remark), and --update keeps the reasons of the entries that
# stay.
accepted=$(grep -v '^#' "$baseline" | sed '/^$/d' | LC_ALL=C sort || true)

if [ "${1:-}" = "--update" ]; then
  updated=$(printf '%s\n' "$findings" | sed '/^$/d' | awk -v old="$baseline" '
    BEGIN { while ((getline line < old) > 0) {
              if (line ~ /^#/) { notes = notes line "\n"; continue }
              if (line != "") { reason[line] = notes; notes = "" } } }
    { printf "%s%s\n", reason[$0], $0 }')
  printf '%s\n' "$updated" | sed '/^$/d' >"$baseline"
  echo "tidy: $(grep -vc '^#' "$baseline" || true) findings written to $baseline"
  exit 0
fi

new=$(LC_ALL=C comm -23 <(printf '%s\n' "$findings" | sed '/^$/d') <(printf '%s\n' "$accepted" | sed '/^$/d'))
gone=$(LC_ALL=C comm -13 <(printf '%s\n' "$findings" | sed '/^$/d') <(printf '%s\n' "$accepted" | sed '/^$/d'))
# The baseline holds for clang-tidy 14 and 19: an entry this version does
# not find may be found by the other, and leaves only when neither does.
if [ -n "$gone" ]; then
  echo "tidy: not found by $version; can leave $baseline if the other version does not find it either:"
  printf '%s\n' "$gone" | sed 's/^/  /'
fi
if [ -n "$new" ]; then
  echo "tidy: new findings (fix them, or NOLINT with a reason):"
  printf '%s\n' "$new" | sed 's/^/  /'
  echo "  at:"
  grep -E '^/.*: (warning|error): ' "$out" | sed "s|^$root/||" | while IFS= read -r line; do
    key=$(printf '%s' "$line" | sed -E 's#^([^:]+):[0-9]+:[0-9]+: (warning|error): #\1: #')
    if printf '%s\n' "$new" | grep -qxF -- "$key"; then printf '    %s\n' "$line"; fi
  done | LC_ALL=C sort -u
  exit 1
fi
echo "tidy: no new findings by $version ($(printf '%s\n' "$accepted" | grep -c . || true) accepted in $baseline)"
