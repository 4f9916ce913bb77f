#!/usr/bin/env bash
# Writes the name banners resources/images/banner.svg and about-banner.svg,
# their letters as Liberation Sans Bold Italic outlines (tests/e2e/BannerOutlines.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VALORIX_BUILD_DIR:-build}
cmake --build "$build" --target valorix-banner-outlines >/dev/null
QT_QPA_PLATFORM=offscreen "$build/tests/e2e/valorix-banner-outlines" resources/images
