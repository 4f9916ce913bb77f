#!/usr/bin/env bash
# The writer and the programs against their peers, side by side on this machine:
#   bench/compare.sh [ROUNDS] [WORKLOAD...]
# - "big" (2,000 pages) and "sheet" (one page, two JPEGs) drawn by our writer
#   (bench/WriterWorkload) and by libharu (the peer program in BENCH_PEERS):
#   time, and peak memory (largest resident size, GNU time) for "big"; the
#   sheet also with the C++ runtime linked into the program;
# - valorix-sheet writing a result sheet (with a plain name, with a name
#   that needs the embedded font, and --pdfa) against a bare offscreen
#   QGuiApplication that starts and ends;
# - valorix from its start to its main window mapped, and to its first frame
#   painted, against an empty QWidget window, on a private Xvfb, timed by
#   bench/tools/mapwatch.c (MapNotify, then the window's first DAMAGE report);
#   also against a window showing one line of text, which pays Qt's text
#   set-up as every window with text does.
# WORKLOAD (big, sheet, tool, window) runs only those, for instance while
# working on one of them; without it every workload runs and the table has
# the four ratios. Each round runs the pairs back to back (hyperfine for the
# times), so that a slow moment of the machine weighs on both sides. Installs what only this
# needs (libharu, hyperfine, ImageMagick for the peer's JPEGs); the tests and
# the program never need any of it.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
shift $(( $# > 0 ? 1 : 0 ))
build=$(realpath -m "${VALORIX_BUILD_DIR:-build}")
peers=${BENCH_PEERS:-../shared/bench-peers}
# A private scratch folder for this run (VALORIX_BENCH_DIR, when given, is
# used as it is and kept): a fixed name under /tmp would be shared with
# other users' runs, and could be theirs.
if [ -n "${VALORIX_BENCH_DIR:-}" ]; then
  scratch=$(realpath -m "$VALORIX_BENCH_DIR")
  keep_scratch=1
else
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/valorix-bench.XXXXXX")
  keep_scratch=0
fi
trap '[ "$keep_scratch" = 1 ] || rm -rf "$scratch"' EXIT

packages=(libhpdf-dev hyperfine imagemagick qpdf poppler-utils python3 libx11-dev libxdamage-dev xvfb xauth time)
scripts/apt-install.sh "${packages[@]}"

# The peer is read-only where it lives: build a copy.
mkdir -p "$scratch"
rm -rf "$scratch/peer"
cp -r "$peers" "$scratch/peer"
chmod -R u+w "$scratch/peer"
make -s -C "$scratch/peer" >/dev/null
gcc -O2 -Wall -o "$scratch/mapwatch" bench/tools/mapwatch.c -lX11 -lXdamage

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target WriterWorkload WriterWorkloadStaticRuntime QtGuiStart EmptyWindow LabelWindow valorix valorix-sheet >/dev/null

# A private X server for the window timings. Two runs started together can
# pick the same free display number; the second server then fails, and its
# run used to time against the first run's server until that one ended with
# its run (mapwatch then found no display and exited with 2). The server's
# lock file holds the process id of the server that owns the display: only
# a display whose lock holds our server's is used, otherwise the next one.
display=
xvfb=
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true; [ "$keep_scratch" = 1 ] || rm -rf "$scratch"' EXIT
for n in $(seq 90 140); do
  if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then continue; fi
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    kill -0 "$xvfb" 2>/dev/null || break  # another server holds the display
    if [ "$({ tr -d ' \n' <"/tmp/.X$n-lock"; } 2>/dev/null)" = "$xvfb" ] && [ -S "/tmp/.X11-unix/X$n" ]; then
      display=:$n
      break
    fi
    sleep 0.1
  done
  [ -z "$display" ] || break
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=
done
[ -n "$display" ] || { echo "compare: no X display could be started" >&2; exit 1; }

python3 bench/compare.py --rounds "$rounds" --build "$build" --scratch "$scratch" --display "$display" "$@"
