#!/usr/bin/env bash
# Builds Valorix and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
build=${VALORIX_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target valorix
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Valorix est un programme graphique : aucun écran n'est disponible (DISPLAY et WAYLAND_DISPLAY sont vides)." >&2
  echo "Valorix needs a desktop session (no DISPLAY or WAYLAND_DISPLAY is set). For a PDF result sheet without a display, use $build/app/valorix-sheet --help." >&2
  exit 1
fi
exec "$build/app/valorix" "$@"
