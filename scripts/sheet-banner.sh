#!/usr/bin/env bash
# Draws the side banner of the PDF result sheet: resources/sheet-banner.jpg.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VALORIX_BUILD_DIR:-build}
cmake --build "$build" --target valorix-sheet-banner >/dev/null
"$build/tests/e2e/valorix-sheet-banner" resources/sheet-banner.jpg
