#!/usr/bin/env bash
# Runs every fuzz target of a VALORIX_FUZZ build for a bounded time:
#   scripts/fuzz.sh BUILD_DIR SECONDS_PER_TARGET
# Each target starts from its seeds (fuzz/corpus/NAME) and the inputs that
# once broke it (fuzz/regressions/NAME), working on a scratch copy so the
# tree stays as it is. A broken property, a crash or a leak fails the run;
# the input that did it is kept under the scratch folder and named here.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder of a -DVALORIX_FUZZ=ON build}
seconds=${2:?seconds per target}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/valorix-fuzz-XXXXXX")
status=0
start=$(date +%s)
# Blocks that fontconfig keeps for the whole process are no leak of ours.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/.ci/lsan-suppressions.txt}
for exe in "$build"/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=${exe##*/fuzz_}
  mkdir -p "$scratch/$name/corpus" "$scratch/$name/found"
  seeds=()
  for kind in corpus regressions; do
    [ -d "fuzz/$kind/$name" ] && seeds+=("fuzz/$kind/$name")
  done
  log=$scratch/$name/log
  if "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
       -artifact_prefix="$scratch/$name/found/" "$scratch/$name/corpus" "${seeds[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "fuzz $name: ${runs:-?} executions in ${seconds} s, nothing found"
  else
    status=1
    echo "fuzz $name: FAILED, input kept in $scratch/$name/found/"
    grep -E "broken property|ERROR|SUMMARY" "$log" | head -5 || true
  fi
done
echo "fuzz: $(( $(date +%s) - start )) s in all"
[ $status -eq 0 ] && rm -rf "$scratch"
exit $status
