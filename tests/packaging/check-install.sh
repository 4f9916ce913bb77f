#!/usr/bin/env bash
# check-install.sh BUILD-FOLDER STAGING-FOLDER APP-ID
# `cmake --install` into a staging folder lays out what a desktop and man
# need, under the names the desktop entry and the AppStream data give.
set -uo pipefail
build=$1 stage=$2 id=$3
fail=0
bad() { echo "FAIL: $*"; fail=1; }

rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr > /dev/null || { bad "cmake --install"; exit 1; }
usr=$stage/usr

for program in valorix valorix-sheet; do
  [ -x "$usr/bin/$program" ] || bad "bin/$program not installed"
done

# The printing module lies where the installed program looks for it (the
# path relative to bin/ that it carries), and holds the printing libraries
# that the program itself does not link.
relative=$(LC_ALL=C grep -a -o '[[:graph:]]*/libvalorix-print\.so' "$usr/bin/valorix" | grep -v '^/' | head -n 1)
if [ -z "$relative" ]; then
  bad "bin/valorix names no printing module beside it"
elif [ ! -f "$usr/bin/$relative" ]; then
  bad "no printing module at bin/$relative"
else
  needed=$(objdump -p "$usr/bin/$relative" | awk '/NEEDED/ { print $2 }')
  grep -q '^libcups\.so' <<< "$needed" || bad "the printing module does not link libcups"
  grep -q '^libQt6PrintSupport\.so' <<< "$needed" || bad "the printing module does not link Qt PrintSupport"
fi
if objdump -p "$usr/bin/valorix" | awk '/NEEDED/ { print $2 }' | grep -E -q '^(libcups|libQt6PrintSupport)\.so'; then
  bad "bin/valorix links the printing libraries itself"
fi

desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || bad "no desktop entry $id.desktop"
[ -f "$metainfo" ] || bad "no AppStream data $id.metainfo.xml"
[ -f "$usr/share/mime/packages/$id.xml" ] || bad "no laboratory file types mime/packages/$id.xml"
grep -q "<id>$id</id>" "$metainfo" || bad "the AppStream id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  bad "the AppStream data does not launch $id.desktop"

icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || bad "no scalable icon $icon.svg"
for size in 16 22 24 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
  if [ ! -f "$png" ]; then
    bad "no ${size}x${size} icon"
    continue
  fi
  # Width and height of the PNG: two big-endian words at byte 16.
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  [ "$width $height" = "$size $size" ] || bad "the ${size}x${size} icon is ${width}x${height}"
done

for page in valorix valorix-sheet; do
  for dir in man1 fr/man1; do
    gz=$usr/share/man/$dir/$page.1.gz
    if [ ! -f "$gz" ]; then bad "no $dir/$page.1.gz"; continue; fi
    gzip -t "$gz" || bad "$dir/$page.1.gz is not gzip"
    # English where man looks by default, French under fr/.
    heading=NAME
    [ "$dir" = fr/man1 ] && heading=NOM
    gzip -dc "$gz" | grep -qx "\.SH $heading" || bad "$dir/$page.1.gz has no section $heading"
  done
done
[ -f "$usr/share/bash-completion/completions/valorix-sheet" ] || bad "no bash completion of valorix-sheet"
[ -f "$usr/share/doc/valorix/copyright" ] || bad "no share/doc/valorix/copyright"
exit $fail
