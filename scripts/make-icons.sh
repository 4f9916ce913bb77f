#!/usr/bin/env bash
# Renders the program's icon, resources/icons/org.example.Valorix.svg, to
# the PNG sizes of the hicolor theme: resources/icons/<size>/org.example.Valorix.png.
# The PNGs are committed, so building never needs the renderer; run this
# again after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/apt-install.sh librsvg2-bin
icon=resources/icons/org.example.Valorix
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "resources/icons/$size"
  rsvg-convert -w "$size" -h "$size" -o "resources/icons/$size/org.example.Valorix.png" "$icon.svg"
done
echo "icons: resources/icons/*/org.example.Valorix.png"
