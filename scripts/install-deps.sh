#!/usr/bin/env bash
# Installs every Debian package that building and running Valorix need, on
# Debian 12 and Debian 13: where the two releases name a package
# differently, A|B takes the one the release has (scripts/apt-install.sh).
# What only the tests, benchmarks and screenshots need is installed by
# scripts/install-test-deps.sh, which ./test.sh calls.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkgconf
  # the program: Qt widgets, printing, SVG artwork
  qt6-base-dev libqt6printsupport6 qt6-svg-dev libqt6svg6
  # Qt's platform plugins (a desktop session, or offscreen)
  qt6-qpa-plugins
  # Qt's own texts in French (save dialog, replace question, field menus)
  qt6-translations-l10n
  # JPEG pictures
  libjpeg62-turbo-dev
  # handing the printed report to the CUPS queue and reading its refusals
  libcups2-dev
  # screen fonts: Arial and MS Sans Serif map to Liberation Sans 2
  # (fonts-liberation2 on Debian 12, whose fonts-liberation is 1.x;
  # fonts-liberation on Debian 13); DejaVu draws in the windows the scripts
  # Liberation lacks
  'fonts-liberation2|fonts-liberation' fonts-dejavu-core fontconfig
  # valorix-sheet sets up fontconfig for that one family
  libfontconfig-dev
  # the result sheet's embedded font subsets: reading the font, cutting the subset
  libfreetype-dev libharfbuzz-dev
  # the sRGB profile of archival (PDF/A) sheets
  icc-profiles-free
  # compressing the manual pages
  gzip
)
exec "$(dirname "$0")/apt-install.sh" "${packages[@]}"
