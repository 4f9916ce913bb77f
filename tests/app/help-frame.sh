#!/usr/bin/env bash
# The help window on an 800 x 600 screen under a real window manager: a
# private Xvfb with openbox, its title bar made tall (a large title font), so
# that the frame is larger than any guess made before the window is framed.
#
#   help-frame.sh <app_HelpFrame program>
# Exit 0 passed, 1 failed, 77 skipped (no Xvfb or openbox here).
set -euo pipefail

program=$1
skip() { echo "SKIP: $*"; exit 77; }
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-test-deps.sh installs it)"
done

work=$(mktemp -d /tmp/valorix-frame.XXXXXX)
xvfb= wm=
cleanup() {
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme>
    <name>Clearlooks</name>
    <titleLayout>NLIMC</titleLayout>
    <font place="ActiveWindow"><name>sans</name><size>24</size></font>
    <font place="InactiveWindow"><name>sans</name><size>24</size></font>
  </theme>
</openbox_config>
XML

# A display number of its own: the first free one from 90 on.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$display" ] || skip "Xvfb did not start"
export DISPLAY=":$display"
# openbox runs its start-up command once it manages the screen.
HOME=$work openbox --config-file "$work/rc.xml" --startup "touch $work/managing" >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
  [ -e "$work/managing" ] && break
  kill -0 "$wm" 2>/dev/null || break
  sleep 0.1
done
[ -e "$work/managing" ] || { cat "$work/openbox.log" >&2; skip "openbox did not start"; }

# No desktop portal runs beside this private X server: Qt 6.8's xcb platform
# would still ask the session bus for one at start, and LeakSanitizer reports
# the query left pending when the test ends.
QT_QPA_PLATFORM=xcb QT_NO_XDG_DESKTOP_PORTAL=1 HOME=$work XDG_RUNTIME_DIR=$work timeout 60 "$program"
