#!/usr/bin/env bash
# Writes the files whose bytes a change of the writer must keep, with the wall
# clock fixed so that two runs can be compared with cmp:
#   bench/tools/golden.sh BUILD_DIR IMAGE_DIR OUT_DIR
# OUT_DIR receives big.pdf and sheet.pdf (the workload of WriterWorkload) and
# result-sheet*.pdf and batch-*/ (valorix-sheet, when the build has it). IMAGE_DIR holds the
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
  # Names that need the embedded font, the archival form and the vector chart.
  "${fixed[@]}" QT_QPA_PLATFORM=offscreen "$build/app/valorix-sheet" --ct 2,45 --hdl 0,52 --tg 1,80 --apob 1,12 \
      --nom "Łukasz" --prenom "Ωmega" -o "$out/result-sheet-unicode.pdf" >/dev/null
  "${fixed[@]}" QT_QPA_PLATFORM=offscreen "$build/app/valorix-sheet" --ct 2,45 --hdl 0,52 --tg 1,80 --apob 1,12 \
      --nom "Dupré" --prenom "Hélène" --pdfa -o "$out/result-sheet-pdfa.pdf" >/dev/null
  "${fixed[@]}" QT_QPA_PLATFORM=offscreen "$build/app/valorix-sheet" --ct 2,45 --hdl 0,52 --tg 1,80 --apob 1,12 \
      --nom "Łukasz" --pdfa --graphique vectoriel -o "$out/result-sheet-pdfa-vector.pdf" >/dev/null
  # A batch in one task (the image names then follow the rows), plain and
  # embedded-font names mixed, so that a subset is made again for a row
  # whose letters another row used.
  batch="$out/batch.csv"
  printf 'Nom;Prénom;CT;HDL;TG;ApoB\nDupont;Marie;2,45;0,52;1,80;1,10\nŁukasz;Jan;3,10;0,40;2,20;1,30\n' > "$batch"
  printf 'Ωmega;Zoë;1,90;0,60;0,90;0,80\nŁukasz;Jan;2,10;0,45;1,20;0,95\nMartin;Ève;4,10;0,35;3,90;1,60\n' >> "$batch"
  for form in image vectoriel pdfa; do
    options=(--graphique "$form")
    [ "$form" != pdfa ] || options=(--pdfa)
    "${fixed[@]}" QT_QPA_PLATFORM=offscreen "$build/app/valorix-sheet" --lot "$batch" --taches 1 \
        "${options[@]}" --dossier "$out/batch-$form" 2>/dev/null
    rm -f "$out/batch-$form/synthese.csv"
  done
  # Enough names outside Windows-1252 for a process that cuts many subsets.
  printf 'Nom;Prénom;CT;HDL;TG;ApoB\n' > "$batch"
  names=(Łukasz Wałęsa Ωmega Ёлкина Nguyễn Şahin Dvořák Ğül)
  for i in $(seq 1 48); do
    printf '%s %d;Jan;2,%02d;0,52;1,80;1,10\n' "${names[i % 8]}" "$i" "$((i + 10))" >> "$batch"
  done
  "${fixed[@]}" QT_QPA_PLATFORM=offscreen "$build/app/valorix-sheet" --lot "$batch" --taches 1 \
      --graphique vectoriel --dossier "$out/batch-many" 2>/dev/null
  rm -f "$out/batch-many/synthese.csv" "$batch"
fi
rm -f "$shim"
ls -lR "$out"
