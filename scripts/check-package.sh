#!/usr/bin/env bash
# Checks the Debian package from scratch on each supported release (Debian 12
# "bookworm" and Debian 13 "trixie"), each on two bare systems of that
# release made with debootstrap (minbase plus git), as root on a Debian
# machine of either release:
#  1. the first clones this repository's committed HEAD and builds the
#     package with scripts/package-deb.sh alone, twice, from two checkouts
#     at two paths: both .deb must be the same bytes (sha256), and the
#     programs in it must hold neither path;
#  2. the second installs that package with apt-get and its dependencies,
#     then: valorix-sheet from PATH writes a sheet that qpdf and poppler read,
#     valorix starts offscreen and keeps running, and the desktop entry, the
#     icons, the AppStream data and the manual pages are in place.
#
# Usage: scripts/check-package.sh [--release bookworm|trixie] [work folder]
#   (default: both releases, in /var/tmp/valorix-check)
# Each release's bare system is made once and kept as <work>/<release>/base;
# the logs of both steps are <work>/<release>/build.log and install.log.
# Exit status 0 when every check passes on every release checked.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
release=""
if [ "${1:-}" = "--release" ]; then
  release=${2:-}
  shift 2 || shift $#
fi
work=${1:-/var/tmp/valorix-check}
jobs=${VALORIX_JOBS:-$(nproc)}

# Without --release, each release in turn, the second even when the first fails.
if [ -z "$release" ]; then
  failed=()
  for release in bookworm trixie; do
    "$repo/scripts/check-package.sh" --release "$release" "$work" || failed+=("$release")
    echo
  done
  if [ ${#failed[@]} -ne 0 ]; then
    echo "check-package: some checks FAILED on ${failed[*]} (see above)" >&2
    exit 1
  fi
  echo "check-package: every check passed on bookworm and trixie"
  exit 0
fi
case "$release" in
  bookworm) number=12 fonts=liberation2 ;;
  trixie) number=13 fonts=liberation ;;
  *) echo "check-package: --release bookworm or --release trixie" >&2; exit 2 ;;
esac

[ "$(id -u)" -eq 0 ] || { echo "check-package: debootstrap and chroot need root" >&2; exit 1; }
"$repo/scripts/apt-install.sh" debootstrap git

# The Debian mirror this machine already uses (deb822 or one-line sources).
mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
         awk '/^URIs:/ { for (i = 2; i <= NF; i++) print $i }
              /^deb / { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; break } }' |
         grep -E '/debian/?$' | head -n 1 || true)
mirror=${mirror:-http://deb.debian.org/debian}

mkdir -p "$work/$release"
work=$(cd "$work/$release" && pwd)
base=$work/base
mounted=()

unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[i]}" 2>/dev/null || umount -R -l "${mounted[i]}" 2>/dev/null || true
  done
  mounted=()
}
trap unmount_all EXIT

# A fresh copy of the bare system. An old copy is removed only when nothing
# is mounted under it, so that /dev of the machine is never touched.
fresh_root() {
  local root=$1
  if [ -e "$root" ]; then
    if findmnt -rn -o TARGET | grep -q -F "$root/"; then
      echo "check-package: something is still mounted under $root; not removing it" >&2
      exit 1
    fi
    rm -rf --one-file-system "$root"
  fi
  cp -a "$base" "$root"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # No service is started by package scripts inside the chroot.
  printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d"
  chmod +x "$root/usr/sbin/policy-rc.d"
  mount -t proc proc "$root/proc" && mounted+=("$root/proc")
  mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" && mounted+=("$root/dev")
}

in_root() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb VALORIX_JOBS="$jobs" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

if [ ! -e "$base/.valorix-base" ]; then
  echo "== debootstrap --variant=minbase --include=git $release ($mirror) =="
  rm -rf "$base.new"
  debootstrap --variant=minbase --include=git "$release" "$base.new" "$mirror" > "$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }
  touch "$base.new/.valorix-base"
  mv "$base.new" "$base"
fi

head=$(git -C "$repo" rev-parse HEAD)
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  echo "check-package: note: uncommitted changes are not checked, only HEAD $head"
fi

echo "== 1. bare Debian $number: git clone, scripts/package-deb.sh =="
builder=$work/build-root
fresh_root "$builder"
git -C "$repo" bundle create "$builder/root/valorix.bundle" HEAD 2>/dev/null
status=0
in_root "$builder" bash -euc '
  cd /root
  git -c advice.detachedHead=false clone -q valorix.bundle valorix
  cd valorix
  echo "commit $(git log -1 --format="%h %s")"
  scripts/package-deb.sh
  # The same commit from another path, longer and elsewhere: the same bytes.
  mkdir -p /srv/another-checkout-path
  git -c advice.detachedHead=false clone -q /root/valorix.bundle /srv/another-checkout-path/valorix
  (cd /srv/another-checkout-path/valorix && scripts/package-deb.sh > /root/second-build.log 2>&1) ||
    { tail -n 30 /root/second-build.log; exit 1; }
  first=$(sha256sum dist/valorix_*.deb | cut -d " " -f 1)
  second=$(sha256sum /srv/another-checkout-path/valorix/dist/valorix_*.deb | cut -d " " -f 1)
  echo "== reproducible =="
  echo "$first  /root/valorix/dist/$(basename dist/valorix_*.deb)"
  echo "$second  /srv/another-checkout-path/valorix/dist/$(basename dist/valorix_*.deb)"
  [ "$first" = "$second" ] || { echo "the two checkouts give different packages"; exit 1; }
  rm -rf /tmp/unpacked && dpkg-deb -x dist/valorix_*.deb /tmp/unpacked
  if grep -r -l -a -e /root/valorix -e /srv/another-checkout-path -e build-deb /tmp/unpacked; then
    echo "the files above hold a build path"; exit 1
  fi
  echo "no file of the package holds a build path"
' > "$work/build.log" 2>&1 || status=$?
unmount_all
# The build itself is long; what the package check says is at the end.
sed -n '/^commit /p; /^== desktop-file-validate/,$p' "$work/build.log"
if [ "$status" -ne 0 ]; then
  echo "check-package: scripts/package-deb.sh failed ($status); last lines of $work/build.log:" >&2
  tail -n 30 "$work/build.log" >&2
  exit 1
fi
deb=$(find "$builder/root/valorix/dist" -maxdepth 1 -name 'valorix_*.deb' -print -quit)
[ -n "$deb" ] || { echo "check-package: no dist/valorix_*.deb" >&2; exit 1; }
cp "$deb" "$work/"
deb=$(basename "$deb")

echo
echo "== 2. second bare Debian $number: apt-get install ./$deb =="
target=$work/install-root
fresh_root "$target"
cp "$work/$deb" "$target/tmp/"
status=0
in_root "$target" bash -uc '
  deb=$1 fonts=$2
  fail=0
  ok() { echo "ok    $*"; }
  bad() { echo "FAIL  $*"; fail=1; }
  export DEBIAN_FRONTEND=noninteractive
  before=$(dpkg-query -W -f="\${Package}\n" | wc -l)
  apt-get update -qq
  if apt-get install -y -qq --no-install-recommends "/tmp/$deb" > /tmp/apt.log 2>&1; then
    ok "apt-get install ./$deb: $(( $(dpkg-query -W -f="\${Package}\n" | wc -l) - before )) packages installed"
  else
    cat /tmp/apt.log; bad "apt-get install ./$deb"; exit 1
  fi
  echo "      $(dpkg-query -W -f="\${Package} \${Version}: Depends: \${Depends}" valorix)"

  # The programs alone, before any checking tool is installed.
  for p in valorix valorix-sheet; do
    if path=$(command -v "$p"); then ok "$p on PATH: $path"; else bad "$p not on PATH"; fi
  done
  cd /tmp
  if valorix-sheet --ct 2,15 --hdl 0,45 --tg 1,25 --apob 0,95 --nom Dupont --prenom Marie \
       --sexe Féminin --examen 15/12/2025 -o /tmp/fiche.pdf --resultats > /tmp/sheet.out 2>&1; then
    ok "valorix-sheet wrote $(head -n 1 /tmp/sheet.out) ($(stat -c %s /tmp/fiche.pdf) bytes), verdict: $(sed -n "s/^VERDICT=//p" /tmp/sheet.out)"
  else
    cat /tmp/sheet.out; bad "valorix-sheet"
  fi
  timeout 3 env QT_QPA_PLATFORM=offscreen valorix > /tmp/valorix.log 2>&1
  rc=$?
  if [ "$rc" -eq 124 ]; then ok "valorix started offscreen and kept running for 3 s (stopped by timeout: 124)"
  else cat /tmp/valorix.log; bad "valorix ended by itself with status $rc"; fi
  [ -s /tmp/valorix.log ] && sed "s/^/      valorix said: /" /tmp/valorix.log
  # The printing module, where the installed program looks for it, with
  # every library it needs present.
  relative=$(LC_ALL=C grep -a -o "[[:graph:]]*/libvalorix-print\.so" /usr/bin/valorix | grep -v "^/" | head -n 1)
  module=/usr/bin/$relative
  if [ -n "$relative" ] && [ -f "$module" ]; then
    ok "printing module: $(realpath "$module")"
    if ldd "$module" | grep -q "not found"; then ldd "$module"; bad "the printing module misses libraries"
    else ok "the printing module finds all its libraries"; fi
  else bad "no printing module at /usr/bin/$relative"; fi
  for f in /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so /usr/share/qt6/translations/qtbase_fr.qm; do
    if [ -e "$f" ]; then ok "run-time file: $f"; else bad "missing run-time file: $f"; fi
  done
  # Liberation 2: fonts-liberation2 on Debian 12, fonts-liberation on 13.
  f=/usr/share/fonts/truetype/$fonts/LiberationSans-Regular.ttf
  if [ -e "$f" ]; then ok "run-time file: $f"; else bad "missing run-time file: $f"; fi

  id=org.example.Valorix
  for f in /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
           /usr/share/icons/hicolor/scalable/apps/$id.svg \
           /usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/$id.png \
           /usr/share/man/man1/valorix.1.gz /usr/share/man/man1/valorix-sheet.1.gz \
           /usr/share/man/fr/man1/valorix.1.gz /usr/share/man/fr/man1/valorix-sheet.1.gz \
           /usr/share/doc/valorix/copyright /usr/share/doc/valorix/changelog.Debian.gz; do
    if [ -f "$f" ]; then ok "installed: $f"; else bad "not installed: $f"; fi
  done

  # Now the checking tools.
  apt-get install -y -qq --no-install-recommends qpdf poppler-utils desktop-file-utils appstream man-db \
    > /tmp/apt-tools.log 2>&1 || { cat /tmp/apt-tools.log; bad "installing the checking tools"; exit 1; }
  if qpdf --check /tmp/fiche.pdf > /tmp/qpdf.log 2>&1; then ok "qpdf --check: $(grep -m 1 "^No syntax" /tmp/qpdf.log)"
  else cat /tmp/qpdf.log; bad "qpdf --check"; fi
  pages=$(pdfinfo /tmp/fiche.pdf 2>/dev/null | sed -n "s/^Pages: *//p")
  [ "$pages" = 1 ] && ok "pdfinfo: 1 page" || bad "pdfinfo: pages=$pages"
  if pdftotext /tmp/fiche.pdf - 2>/dev/null | grep -q "DUPONT"; then ok "pdftotext finds the patient DUPONT"
  else bad "pdftotext does not find DUPONT"; fi
  if out=$(desktop-file-validate /usr/share/applications/$id.desktop 2>&1) && [ -z "$out" ]; then
    ok "desktop-file-validate: no problem"
  else echo "$out"; bad "desktop-file-validate"; fi
  if out=$(appstreamcli validate --no-net /usr/share/metainfo/$id.metainfo.xml 2>&1); then
    ok "appstreamcli validate --no-net: $(echo "$out" | tail -n 1)"
  else echo "$out"; bad "appstreamcli validate"; fi
  icon=$(sed -n "s/^Icon=//p" /usr/share/applications/$id.desktop)
  [ "$icon" = "$id" ] && ok "the desktop entry names the installed icon $icon" || bad "desktop entry icon: $icon"
  mandb -q 2>/dev/null || true
  for page in valorix valorix-sheet; do
    where=$(man -w "$page" 2>/dev/null)
    [ "$where" = "/usr/share/man/man1/$page.1.gz" ] && ok "man -w $page: $where" || bad "man -w $page: $where"
    where=$(man -L fr -w "$page" 2>/dev/null)
    [ "$where" = "/usr/share/man/fr/man1/$page.1.gz" ] && ok "man -L fr -w $page: $where" || bad "man -L fr -w $page: $where"
    # English by default, French under the French language.
    for lang in en fr; do
      if [ "$lang" = en ]; then
        text=$(MANWIDTH=80 MANPAGER=cat man "$page" 2>/dev/null)
        sections=(NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES "SEE ALSO")
      else
        text=$(MANWIDTH=80 MANPAGER=cat man -L fr "$page" 2>/dev/null)
        sections=(NOM SYNOPSIS DESCRIPTION OPTIONS "CODES DE RETOUR" EXEMPLES "VOIR AUSSI")
      fi
      missing=""
      for section in "${sections[@]}"; do
        grep -q "^$section\$" <<< "$text" || missing="$missing [$section]"
      done
      if [ -z "$missing" ]; then ok "man ($lang) $page shows ${sections[*]}"
      else bad "man ($lang) $page lacks the sections$missing"; fi
    done
  done
  # Completion of valorix-sheet, where bash-completion looks for it.
  f=/usr/share/bash-completion/completions/valorix-sheet
  if [ -f "$f" ] && grep -q "complete -F _valorix_sheet valorix-sheet" "$f"; then ok "installed: $f"
  else bad "no bash completion at $f"; fi
  for p in valorix valorix-sheet; do
    out=$("$p" --version 2>&1)
    first=$(head -n 1 <<< "$out")
    if [ "$first" = "$p (Valorix) 3.0" ]; then ok "$p --version, no display: $first"
    else bad "$p --version: $out"; fi
  done
  exit $fail
' check "$deb" "$fonts" > "$work/install.log" 2>&1 || status=$?
unmount_all
cat "$work/install.log"
echo
if [ "$status" -eq 0 ]; then
  echo "check-package: every check passed on Debian $number ($deb, commit ${head:0:7})"
else
  echo "check-package: some checks FAILED on Debian $number (see above)" >&2
  exit 1
fi
