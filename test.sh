#!/usr/bin/env bash
# Builds Valorix and runs every test; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/install-test-deps.sh
build=${VALORIX_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALORIX_WERROR=ON -DVALORIX_TESTS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure --no-tests=error --parallel "$(nproc)" --timeout 600
