#!/usr/bin/env bash
# check-mime.sh MIME-XML DESKTOP-ENTRY FORMAT-LIST
# The laboratory file types, held to the program's table of formats
# (FORMAT-LIST prints it: MIME type, globs, a fixture of the format): the
# shared-mime-info file builds a database that gives each format's type by
# content and by each of its names, it declares no type the table lacks,
# and the desktop entry opens exactly those types.
set -uo pipefail
xml=$1 desktop=$2 list=$3
fail=0
bad() { echo "FAIL: $*"; fail=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/share/mime/packages" "$work/files"
cp "$xml" "$work/share/mime/packages/"
update-mime-database "$work/share/mime" >/dev/null 2>&1 || bad "update-mime-database refuses $xml"

type_of() { XDG_DATA_DIRS="$work/share:/usr/share" gio info -a standard::content-type "$1" | sed -n 's/.*content-type: //p'; }
expect() { got=$(type_of "$1"); [ "$got" = "$2" ] || bad "${1##*/}: $got, not $2"; }

formats=$("$list" "$(cd "$(dirname "$0")/../lab/data" && pwd)") || bad "$list fails"
[ -n "$formats" ] || bad "no laboratory format listed"
n=0
# Split at each tab by hand: read would join two tabs around an empty
# field (a format that claims no file name).
while IFS= read -r line; do
  mime=${line%%$'\t'*} rest=${line#*$'\t'}
  globs=${rest%%$'\t'*} fixture=${rest#*$'\t'}
  n=$((n + 1))
  if [ "$fixture" = "-" ]; then
    bad "$mime: no fixture in tests/lab/data has this format's content"
  else
    # By content alone, then by each name with a content of no format.
    cp "$fixture" "$work/files/contenu-$n"
    expect "$work/files/contenu-$n" "$mime"
  fi
  for glob in $globs; do
    name=${glob/\*/resultat-$n}
    printf 'texte\n' >"$work/files/$name"
    expect "$work/files/$name" "$mime"
    upper=${glob/\*/RESULTAT-$n}
    upper=${upper^^}
    printf 'texte\n' >"$work/files/$upper"
    expect "$work/files/$upper" "$mime"
  done
done <<<"$formats"

table=$(cut -f1 <<<"$formats" | sort)
declared=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$xml" | sort)
opened=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)
[ "$declared" = "$table" ] || bad "the MIME file declares [$(echo $declared)], the table of formats [$(echo $table)]"
[ "$opened" = "$table" ] || bad "the desktop entry opens [$(echo $opened)], the table of formats [$(echo $table)]"
exit $fail
