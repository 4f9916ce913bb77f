#!/usr/bin/env bash
# The whole printing road once, through a real CUPS server: a private cupsd
# (its own configuration, spool, cache, logs and socket in a temporary
# folder) with a cups-pdf queue as the default printer. The print command
# of the real main window must then deliver one PDF; with the queue
# refusing jobs, stopped, closed to the user, missing, and with no server
# at all, it must say so in French, naming the queue, and deliver nothing. The machine's own CUPS set-up is not touched: cups-pdf only
# reads its settings from /etc/cups, so the queue uses an instance of its
# own there (cups-pdf-<name>.conf), removed at the end.
#
#   cups-print.sh <app_CupsPrint program>
# Exit 0 passed, 1 failed, 77 skipped (cannot start a CUPS server here).
# With VALORIX_PRINTED_PAGE=<file.png>, the PDF the queue received is also
# rendered into that picture.
set -euo pipefail

program=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "starting a CUPS server with the cups-pdf backend needs root"
for tool in /usr/sbin/cupsd /usr/lib/cups/backend/cups-pdf /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd; do
  [ -e "$tool" ] || skip "$tool is missing (scripts/install-deps.sh installs it)"
done
for tool in lpadmin lpstat cupsreject cupsaccept cupsdisable cupsenable pdftotext pdfinfo pdftoppm timeout; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d /tmp/valorix-cups.XXXXXX)
# The filters run as the user lp and must reach the spool inside.
chmod 755 "$work"
instance=$(basename "$work" | tr -cd 'A-Za-z0-9' | tr 'A-Z' 'a-z')
pdfconf=/etc/cups/cups-pdf-$instance.conf
queue=ValorixPDF
cupsd_pid=

stop_cupsd() {
  [ -n "$cupsd_pid" ] || return 0
  kill "$cupsd_pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$cupsd_pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -9 "$cupsd_pid" 2>/dev/null || true
  wait "$cupsd_pid" 2>/dev/null || true
  cupsd_pid=
}
cleanup() {
  status=$?
  stop_cupsd
  rm -f "$pdfconf"
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -f "$work/log/error_log" ]; then
    echo "--- cupsd error_log (last lines) ---" >&2
    grep -E '^[EW] ' "$work/log/error_log" | tail -20 >&2 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

mkdir -p "$work"/{etc,client,home,runtime,spool/tmp,cache,state,log,out,pdf-spool}
chmod 700 "$work/runtime"

cat >"$work/etc/cupsd.conf" <<EOF
LogLevel info
Listen $work/cups.sock
Browsing No
WebInterface No
# Keep the document of every job: the PDF the program sent.
PreserveJobFiles Yes
PreserveJobHistory Yes
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
EOF
cat >"$work/etc/cups-files.conf" <<EOF
ServerRoot $work/etc
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
Printcap $work/state/printcap
SystemGroup root
EOF
touch "$pdfconf" 2>/dev/null || skip "cannot write the cups-pdf settings $pdfconf"
cat >"$pdfconf" <<EOF
Out $work/out
AnonDirName $work/out
Spool $work/pdf-spool
Log $work/log
LogType 3
Grp root
Label 1
EOF

# The client side (lpadmin, lpstat and the program) talks to this server
# only, with no saved destinations of the machine or of the user.
export CUPS_SERVER=$work/cups.sock
export CUPS_SERVERROOT=$work/client
export HOME=$work/home
export XDG_RUNTIME_DIR=$work/runtime
export QT_QPA_PLATFORM=offscreen
unset PRINTER LPDEST

run_print() {
  timeout 60 "$program" 2>"$work/program.err" || { cat "$work/program.err" >&2; fail "the program did not finish"; }
}
pdf_count() { find "$work/out" -name '*.pdf' | wc -l; }

no_service="error: L'impression est impossible : le service d'impression ne répond pas. Vérifiez que le service CUPS est démarré."

# 1. No server: the print service does not answer, nothing printed.
outcome=$(run_print)
[ "$outcome" = "$no_service" ] || fail "without a server: $outcome"
echo "no server: $outcome"

# 2. The server, its PDF queue made the default printer.
env -u CUPS_SERVERROOT /usr/sbin/cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" \
    >"$work/log/cupsd.out" 2>&1 &
cupsd_pid=$!
for _ in $(seq 150); do
  kill -0 "$cupsd_pid" 2>/dev/null || { cat "$work/log/cupsd.out" >&2; fail "cupsd ended at start"; }
  lpstat -r 2>/dev/null | grep -q 'is running' && break
  sleep 0.2
done
lpstat -r | grep -q 'is running' || fail "cupsd did not start"
# A server without any printer: the no-printer message.
outcome=$(run_print)
[ "$outcome" = "error: Aucune imprimante n'est disponible." ] || fail "a server without printers: $outcome"
echo "no printer: $outcome"
lpadmin -p "$queue" -E -v "cups-pdf:/$instance" -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
lpadmin -d "$queue"
lpstat -d | grep -q "$queue" || fail "$queue is not the default printer"

# 3. Print and wait for the queue to empty.
outcome=$(run_print)
[ "$outcome" = "printed" ] || fail "printing: $outcome"
for _ in $(seq 300); do
  [ -z "$(lpstat -o)" ] && break
  sleep 0.2
done
[ -z "$(lpstat -o)" ] || fail "the job is still queued: $(lpstat -o)"
jobs=$(lpstat -W completed -o | wc -l)
[ "$jobs" -eq 1 ] || fail "$jobs completed jobs instead of 1"
[ "$(pdf_count)" -eq 1 ] || fail "$(pdf_count) PDF files arrived instead of 1"
arrived=$(find "$work/out" -name '*.pdf')
# cups-pdf names its file after the job: " Aperçu avant impression".
case $(basename "$arrived") in *avant_impression*) ;; *) fail "unexpected job name in $(basename "$arrived")";; esac
pdfinfo "$arrived" | grep -Eq '^Pages: +1$' || fail "the printed PDF has not one page"
echo "printed: $(basename "$arrived")"

# 4. The document the queue received, as the program sent it.
spooled=$(find "$work/spool" -maxdepth 1 -name 'd*-001')
[ "$(echo "$spooled" | wc -l)" -eq 1 ] || fail "no single spooled document"
pdfinfo "$spooled" | grep -Eq '^Page size: +595(\.[0-9]+)? x 842' || fail "the spooled page is not A4"
text=$(pdftotext -layout "$spooled" -)
for expected in "Evaluer le LDL cholestérol" "DURAND" "Claire" "12/09/1974" "Féminin" \
                "Bilan lipidique normal" "Cholestérol LDL Planella" "2,15" "0,95" "1,23" "Remarques"; do
  grep -qF -- "$expected" <<<"$text" || fail "the printed page lacks \"$expected\""
done
echo "spooled page: texts checked"
if [ -n "${VALORIX_PRINTED_PAGE:-}" ]; then
  pdftoppm -png -r 100 -singlefile "$spooled" "${VALORIX_PRINTED_PAGE%.png}"
  echo "picture: $VALORIX_PRINTED_PAGE"
fi

# 5. The refusals, each with its French sentence naming the queue; no job
# is queued and nothing more arrives.
submit() { timeout 60 "$program" --submit "$1" 2>"$work/program.err" || { cat "$work/program.err" >&2; fail "the program did not finish"; }; }
expect_refusal() {  # <what> <outcome> <expected sentence after the common start>
  [ "$2" = "error: L'impression a échoué : $3" ] || fail "$1: $2"
  echo "$1: $2"
  [ -z "$(lpstat -o 2>/dev/null)" ] || fail "$1: a job was queued: $(lpstat -o)"
  [ "$(pdf_count)" -eq 1 ] || fail "$1: a refused job arrived"
}
cupsreject "$queue"
expect_refusal "queue refusing" "$(run_print)" \
  "l'imprimante « $queue » n'accepte pas de travaux pour le moment. Faites-la remettre en service, puis imprimez à nouveau."
cupsaccept "$queue"
cupsdisable "$queue"
expect_refusal "queue stopped" "$(run_print)" \
  "l'imprimante « $queue » est arrêtée. Relancez-la, puis imprimez à nouveau."
cupsenable "$queue"
cupsdisable -r "Bac à papier vide" "$queue"
expect_refusal "queue stopped for a reason" "$(run_print)" \
  "l'imprimante « $queue » est arrêtée (motif indiqué : « Bac à papier vide »). Relancez-la, puis imprimez à nouveau."
cupsenable "$queue"
lpadmin -p "$queue" -u "deny:$(id -un)"
expect_refusal "user not allowed" "$(run_print)" \
  "vous n'êtes pas autorisé à imprimer sur l'imprimante « $queue »."
lpadmin -p "$queue" -u allow:all
expect_refusal "missing queue" "$(submit Absente)" \
  "l'imprimante « Absente » est introuvable. Vérifiez l'imprimante par défaut dans les réglages d'impression."

# 6. Stop the server by its PID: the queue is gone for the window, and a
# job handed to it finds no server.
stop_cupsd
outcome=$(run_print)
[ "$outcome" = "$no_service" ] || fail "after the server stopped: $outcome"
[ "$(pdf_count)" -eq 1 ] || fail "something arrived without a server"
echo "server stopped: $outcome"
outcome=$(submit "$queue")
[ "$outcome" = "error: L'impression a échoué : le service d'impression ne répond pas (imprimante « $queue »). Vérifiez que le service CUPS est démarré." ] ||
  fail "submitting without a server: $outcome"
echo "submitting without a server: $outcome"
echo "passed"
