#!/usr/bin/env bash
# Takes the screenshots in docs/ on a virtual X server (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-test-deps.sh
build=${VALORIX_BUILD_DIR:-build}
cmake --build "$build" --target valorix-screenshot >/dev/null
display=:97
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -wr >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/tests/app/valorix-screenshot" docs
echo "screenshots: docs/main-window.png docs/about.png docs/ldl-alerts.png"
