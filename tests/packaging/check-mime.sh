#!/usr/bin/env bash
# check-mime.sh MIME-XML DESKTOP-ENTRY LAB-FIXTURES
# The laboratory file types: the shared-mime-info file builds a database,
# laboratory files are told apart by it (by name and by content), and the
# desktop entry opens every type the file declares.
set -uo pipefail
xml=$1 desktop=$2 data=$3
fail=0
bad() { echo "FAIL: $*"; fail=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/share/mime/packages" "$work/files"
cp "$xml" "$work/share/mime/packages/"
update-mime-database "$work/share/mime" >/dev/null 2>&1 || bad "update-mime-database refuses $xml"

type_of() { XDG_DATA_DIRS="$work/share:/usr/share" gio info -a standard::content-type "$1" | sed -n 's/.*content-type: //p'; }
cp "$data/lefevre.hpr" "$work/files/RESULTAT.HPM1"
cp "$data/lefevre.hpr" "$work/files/labo.hpr"
cp "$data/mueller.hl7" "$work/files/message.hl7"
cp "$data/mueller.hl7" "$work/files/message-sans-extension"
cp "$data/dupont-bundle.json" "$work/files/bundle.fhir.json"
cp "$data/dupont-bundle.json" "$work/files/bundle-sans-extension"
while read -r file expected; do
  got=$(type_of "$work/files/$file")
  [ "$got" = "$expected" ] || bad "$file: $got, not $expected"
done <<'LIST'
labo.hpr application/x-hprim-sante
RESULTAT.HPM1 application/x-hprim-sante
message.hl7 application/x-hl7v2
message-sans-extension application/x-hl7v2
bundle.fhir.json application/fhir+json
bundle-sans-extension application/fhir+json
LIST

declared=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$xml" | sort)
opened=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)
[ "$declared" = "$opened" ] || bad "the desktop entry opens [$(echo $opened)], the MIME file declares [$(echo $declared)]"
exit $fail
