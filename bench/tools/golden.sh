#!/usr/bin/env bash
# Writes the files whose bytes a change of the writer must keep, with the wall
# clock fixed so that two runs can be compared with cmp:
#   bench/tools/golden.sh BUILD_DIR IMAGE_DIR OUT_DIR
# OUT_DIR receives big.pdf and sheet.pdf (the workload of WriterWorkload) and
# result-sheet*.pdf (valorix-sheet, when the build has it). IMAGE_DIR holds the
# workload's two JPEGs (compare.sh makes them).
set -euo pipefail
build=$(realpath "$1"); images=$(realpath "$2"); out=$3
mkdir -p "$out"; out=$(realpath "$out")
here=$(cd "$(dirname "$0")" && pwd)
# SOURCE_DATE_EPOCH fixes every date the writer puts into a file; the shim
# fixes the clock itself for builds from before the program read it, so
# that their files compare with today's.
shim="$out/fixed-clock.so"
gcc -O2 -shared -fPIC -o "$shim" "$here/fixed-clock.c" -ldl
fixed=(env TZ=UTC SOURCE_DATE_EPOCH=1730799000 LD_PRELOAD="$shim")

"${fixed[@]}" "$build/bench/WriterWorkload" big "$out/big.pdf" "$images"
"${fixed[@]}" "$build/bench/WriterWorkload" sheet "$out/sheet.pdf" "$images"
if [ -x "$build/app/valorix-sheet" ]; then
  "${fixed[@]}" QT_QPA_PLATFORM=offscreen "$build/app/valorix-sheet" --ct 2,45 --hdl 0,52 --tg 1,80 \
      --apob 1,12 --nom "Dupré" --prenom "Hélène" --naissance 12/03/1961 --sexe Féminin \
      -o "$out/result-sheet.pdf" >/dev/null
  "${fixed[@]}" QT_QPA_PLATFORM=offscreen "$build/app/valorix-sheet" --ct 3,90 --hdl 0,31 --tg 4,75 \
      --apob 1,95 --nom "Lefèvre" -o "$out/result-sheet-high.pdf" >/dev/null
fi
rm -f "$shim"
ls -l "$out"
