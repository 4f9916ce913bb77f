#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not
# installed yet. Idempotent: says nothing and changes nothing when all of
# them are present. Uses sudo only when not root.
#
# Each argument is one of:
#   NAME        the package NAME;
#   A|B|...     the first of these names the release packages, a
#               transitional package not counting (fonts-liberation2 on
#               Debian 12, fonts-liberation on Debian 13);
#   NAME?       NAME where the release packages it, and nothing (silently)
#               where it does not: the caller asks for what it found.
set -euo pipefail

sudo=()
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Another apt or dpkg may be running (an update of the system, another
# build's install): wait for it, up to ten minutes, instead of failing.
# apt waits for dpkg's lock itself; the lock of the package lists is
# waited for here, as apt-get update does not wait for it on every version.
lock_wait=(-o DPkg::Lock::Timeout=600)

need_root() {
  if [ "$(id -u)" -ne 0 ] && [ ${#sudo[@]} -eq 0 ]; then
    echo "install: need root or sudo to $1" >&2
    exit 1
  fi
}

updated=false
update_lists() {
  $updated && return 0
  need_root "read the package lists (apt-get update)"
  local attempt out
  for attempt in $(seq 1 120); do
    if out=$("${sudo[@]}" apt-get "${lock_wait[@]}" update -qq 2>&1); then
      updated=true
      return 0
    fi
    if [ "$attempt" -eq 120 ] || ! grep -q "Could not get lock" <<< "$out"; then
      echo "$out" >&2
      exit 1
    fi
    [ "$attempt" -eq 1 ] && echo "install: waiting for another apt to finish" >&2
    sleep 5
  done
}

# Whether the release packages NAME, as a real package (not a virtual or a
# transitional one), by the package lists this machine has.
packaged() {
  local description
  description=$(apt-cache show --no-all-versions "$1" 2>/dev/null | sed -n 's/^Description[^:]*: //p') || return 1
  [ -n "$description" ] && ! grep -qiE 'transitional|dummy package' <<< "$description"
}

# The name an argument stands for on this release ("" for NAME? that is not
# packaged); fails when no name of A|B|... is packaged.
choose() {
  local arg=$1 name
  if [[ $arg == *\? ]]; then
    name=${arg%\?}
    if packaged "$name"; then echo "$name"; else echo ""; fi
    return 0
  fi
  [[ $arg == *\|* ]] || { echo "$arg"; return 0; }
  local names
  IFS='|' read -r -a names <<< "$arg"
  for name in "${names[@]}"; do
    if packaged "$name"; then
      echo "$name"
      return 0
    fi
  done
  return 1
}

is_installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true)" = installed ]
}

# Choosing needs the package lists; a machine that never read them (a
# container image, say) reads them first.
if [[ "$*" == *[\|\?]* ]] && ! compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
  update_lists
fi
missing=()
for arg in "$@"; do
  # A name already installed needs no list.
  if [[ $arg != *[\|\?]* ]]; then
    is_installed "$arg" || missing+=("$arg")
    continue
  fi
  if ! name=$(choose "$arg"); then
    # Lists older than the release's names: read them again, once.
    update_lists
    name=$(choose "$arg") || { echo "install: this release packages none of ${arg//|/, }" >&2; exit 1; }
  fi
  [ -z "$name" ] || is_installed "$name" || missing+=("$name")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install: ${missing[*]}"
need_root "install: ${missing[*]}"
update_lists
# --no-install-recommends: only what is named here, and cupsd is not
# started by the package scripts on machines without systemd.
"${sudo[@]}" apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install: done"
