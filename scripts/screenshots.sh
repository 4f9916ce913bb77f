#!/usr/bin/env bash
# Takes the screenshots in docs/ on a virtual X server (Xvfb), at the
# screen's own scale, and the main window once more at twice that scale
# (QT_SCALE_FACTOR=2, on a screen twice as large) for docs/main-window-2x.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-test-deps.sh
build=${VALORIX_BUILD_DIR:-build}
cmake --build "$build" --target valorix-screenshot >/dev/null
# Two free display numbers, so that two runs (or another test's Xvfb) never
# share a server.
free_display() {
  local n=$1
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo ":$n"
}
display=$(free_display 97)
display2x=$(free_display $((${display#:} + 1)))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -wr >/dev/null 2>&1 &
xvfb=$!
Xvfb "$display2x" -screen 0 2560x1600x24 -nolisten tcp -wr >/dev/null 2>&1 &
xvfb2x=$!
twice=$(mktemp -d)
trap 'kill "$xvfb" "$xvfb2x" 2>/dev/null || true; rm -rf "$twice"' EXIT
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/tests/app/valorix-screenshot" docs
DISPLAY=$display2x QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 "$build/tests/app/valorix-screenshot" "$twice"
cp "$twice/main-window.png" docs/main-window-2x.png
echo "screenshots: docs/main-window.png docs/about.png docs/ldl-alerts.png docs/ldl-goal.png docs/main-window-2x.png"
