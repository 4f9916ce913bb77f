#!/usr/bin/env bash
# check-fhir.sh VALORIX-SHEET LAB-FIXTURES
# The Bundles valorix-sheet --fhir writes are valid FHIR R4 for the `fhir`
# validator of the npm registry: an imported panel, one whose estimates are
# not calculable and carry alerts, and one without identity or verdict.
# Skipped (77) when the validator is not installed.
set -uo pipefail
sheet=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
node_dir=${VALORIX_NODE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/valorix/node}
if ! command -v node >/dev/null || [ ! -d "$node_dir/node_modules/fhir" ]; then
  echo "the FHIR validator is not installed (scripts/install-test-deps.sh)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail=0
run() { "$sheet" "$@" >/dev/null || { echo "FAIL: valorix-sheet $*"; fail=1; }; }
run --import "$data/lefevre.hpr" -o a.pdf --fhir a.json
run --import "$data/mueller.hl7" --apob 0,95 -o b.pdf --fhir b.json
run --ct 2,50 --hdl 2,60 --tg 9,00 --apob 1,10 --nom Martin --sexe Masculin -o c.pdf --fhir c.json
run --ct 2,30 --hdl 0,45 --tg 1,25 --apob 0,95 -o d.pdf --fhir d.json
NODE_PATH="$node_dir/node_modules" node "$here/validate-fhir.js" a.json b.json c.json d.json || fail=1
exit $fail
