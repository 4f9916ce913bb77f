#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Valorix need.
# Idempotent: says nothing and changes nothing when all of them are present.
# With --fuzz, also what the fuzz targets need (clang and its libFuzzer).
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # a French C locale, to show that PDF numbers ignore it
  locales
  # the program: Qt widgets, printing, SVG artwork
  qt6-base-dev libqt6printsupport6 qt6-svg-dev libqt6svg6
  # Qt's own texts in French (save dialog, replace question, field menus)
  qt6-translations-l10n
  # JPEG pictures
  libjpeg62-turbo-dev
  # handing the printed report to the CUPS queue and reading its refusals
  libcups2-dev
  # screen fonts: Arial and MS Sans Serif map to Liberation Sans
  fonts-liberation2 fontconfig
  # checking PDF files with real readers
  qpdf poppler-utils
  # the printing test: a real CUPS server with a PDF queue
  cups cups-client cups-bsd printer-driver-cups-pdf
  # screenshots of the windows
  xvfb xauth x11-apps
)
if [ "${1:-}" = "--fuzz" ]; then
  # libFuzzer and the sanitizer runtimes of clang 14 come in libclang-rt-14-dev
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
# cupsd must not be started by the package scripts on machines without systemd
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"
