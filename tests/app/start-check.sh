#!/usr/bin/env bash
# start-check.sh PROGRAM
# The program starts on the offscreen platform to its first painted frame,
# does the work it leaves until then (the About box, the report template),
# and is still running once that is done: no crash and no message of a
# sanitizer on the way. Its start threads (app/StartPreloads.h) run here as
# in a real start, which is why CI also runs this under ThreadSanitizer.
set -uo pipefail
program=$1
log=$(mktemp)
trap 'kill "$pid" 2>/dev/null; rm -f "$log"' EXIT

QT_QPA_PLATFORM=offscreen VALORIX_START_TRACE=1 "$program" 2>"$log" &
pid=$!
# Up to a minute: a sanitizer build starts many times slower. The trace's
# last step is the work left until after the first frame.
done_step="About box and report template made"
for _ in $(seq 600); do
  grep -q "$done_step" "$log" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
fail=0
for step in "first frame painted" "$done_step"; do
  grep -q "$step" "$log" || { echo "FAIL: no \"$step\""; fail=1; }
done
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"; echo "FAIL: the program ended (status $?)"; fail=1
fi
if grep -qE "ThreadSanitizer|AddressSanitizer|LeakSanitizer|runtime error:" "$log"; then
  echo "FAIL: a sanitizer spoke"; fail=1
fi
[ "$fail" -eq 0 ] || cat "$log"
exit "$fail"
