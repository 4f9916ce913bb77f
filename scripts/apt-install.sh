#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not
# installed yet. Idempotent: says nothing and changes nothing when all of
# them are present. Uses sudo only when not root.
set -euo pipefail

missing=()
for p in "$@"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "install: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Another apt or dpkg may be running (an update of the system, another
# build's install): wait for it, up to ten minutes, instead of failing.
# apt waits for dpkg's lock itself; the lock of the package lists is
# waited for here, as apt-get update does not wait for it on every version.
lock_wait=(-o DPkg::Lock::Timeout=600)
for attempt in $(seq 1 120); do
  if out=$("${sudo[@]}" apt-get "${lock_wait[@]}" update -qq 2>&1); then
    break
  fi
  if [ "$attempt" -eq 120 ] || ! grep -q "Could not get lock" <<< "$out"; then
    echo "$out" >&2
    exit 1
  fi
  [ "$attempt" -eq 1 ] && echo "install: waiting for another apt to finish" >&2
  sleep 5
done
# --no-install-recommends: only what is named here, and cupsd is not
# started by the package scripts on machines without systemd.
"${sudo[@]}" apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install: done"
