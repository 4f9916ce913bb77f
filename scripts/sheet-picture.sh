#!/usr/bin/env bash
# Writes the sample patient's result sheet with valorix-sheet and renders it
# for the README: docs/result-sheet.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-test-deps.sh
build=${VALORIX_BUILD_DIR:-build}
cmake --build "$build" --target valorix-sheet >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/app/valorix-sheet" --ct 2,15 --hdl 0,45 --tg 1,25 --apob 0,95 --nom Durand --prenom Claire \
  --naissance 12/09/1974 --sexe Féminin --examen 15/12/2025 -o "$tmp/fiche.pdf" >/dev/null
pdftoppm -png -r 72 -singlefile "$tmp/fiche.pdf" docs/result-sheet
echo "sheet picture: docs/result-sheet.png"
