#!/usr/bin/env bash
# Valorix's batch against the batch peers, in one table:
#   bench/batch/peers.sh [ROWS] [ROUNDS]
# Each run writes ROWS one-page sheets (default 10,000) into a new folder, on
# the same 4 cores (taskset -c 0-3; BENCH_CPUS="" for no pinning):
# - valorix-sheet --lot --taches 4, with the image chart and with
#   --graphique vectoriel (the rows of bench/batch/make-panels.sh), both
#   again with every surname in the embedded font (make-panels.sh's
#   "embedded" names, the other columns the same);
# - libharu, 4 processes, each file written in place, and again through a
#   temporary file, fsync and rename (bench/batch/hpdf_batch.c);
# - ReportLab from Debian, 4 processes (bench/batch/reportlab_batch.py);
# then, per sheet in one thread, the two chart forms (ChartKindsBench).
# The peers draw the page of ../shared/bench-peers (40 labels, 3 rectangles,
# two JPEGs verbatim, no compression). Rounds (default 3) run every program
# once each, in a rotating order, so that a slow moment of this shared
# machine weighs on all of them. Installs what only this needs (libharu,
# ImageMagick for the peer's JPEGs, ReportLab, GNU time); nothing is
# deleted before the last run (see bench.sh on file systems that look past
# freed inodes), and the private scratch folder goes at the end
# (BENCH_DIR, when given, is used and kept).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
rows=${1:-10000}
rounds=${2:-3}
build=$(realpath -m "${VALORIX_BUILD_DIR:-$root/build}")
peers=${BENCH_PEERS:-$root/../shared/bench-peers}
cpus=${BENCH_CPUS-0-3}

packages=(libhpdf-dev imagemagick python3-reportlab time)
"$root/scripts/apt-install.sh" "${packages[@]}"

if [ -n "${BENCH_DIR:-}" ]; then
  scratch=$(realpath -m "$BENCH_DIR"); mkdir -p "$scratch"
else
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/valorix-peers.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
fi

# The peer is read-only where it lives: build a copy.
cp -r "$peers" "$scratch/peer"
chmod -R u+w "$scratch/peer"
make -s -C "$scratch/peer" >/dev/null
gcc -O2 -Wall -I"$scratch/peer" -DIMG_DIR="\"$scratch/peer/img/\"" -o "$scratch/hpdf_batch" "$here/hpdf_batch.c" -lhpdf

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target valorix-sheet ChartKindsBench >/dev/null
"$here/make-panels.sh" "$rows" "$scratch/panels.csv"
"$here/make-panels.sh" "$rows" "$scratch/panels-embedded.csv" 16 embedded

echo "== machine: $(nproc) cores, $(uptime | sed 's/.*load average/load average/'); $(df -T "$scratch" | awk 'NR == 2 { print $2 }') under $scratch"
python3 "$here/peers.py" --rows "$rows" --rounds "$rounds" --cpus "$cpus" --sheet "$build/app/valorix-sheet" \
  --panels "$scratch/panels.csv" --embedded-panels "$scratch/panels-embedded.csv" --peer "$scratch/peer" --hpdf-batch "$scratch/hpdf_batch" \
  --reportlab-batch "$here/reportlab_batch.py" --python /usr/bin/python3 --scratch "$scratch/runs"

# Where the chart's two forms differ, per sheet in one thread (no save).
if [ -x "$build/bench/ChartKindsBench" ]; then
  echo
  echo "== one sheet in memory, image chart (/0) and vector chart (/1): time, CPU, iterations"
  "$build/bench/ChartKindsBench" --benchmark_format=console 2>/dev/null | grep -E '^[A-Z][A-Za-z]+/' | sed 's/^/  /'
fi
