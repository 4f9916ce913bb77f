#!/usr/bin/env bash
# Prints the start examination through a CUPS server of its own (as the
# printing test does; needs root) and saves the page the printer queue
# received as docs/printed-report.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-test-deps.sh
build=${VALORIX_BUILD_DIR:-build}
cmake --build "$build" --target app_CupsPrint >/dev/null
VALORIX_PRINTED_PAGE=$PWD/docs/printed-report.png \
  tests/app/cups-print.sh "$build/tests/app/app_CupsPrint"
