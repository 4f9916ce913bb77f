#!/usr/bin/env bash
# The batch mode of valorix-sheet, measured:
#   bench/batch/bench.sh [BUILD_DIR] [WORK_DIR]
# - sheets per second for 10,000 rows with --taches 1, 2, 4 and one per core
#   (hyperfine, RUNS runs each, default 3);
# - one valorix-sheet process per row on a sample (SAMPLE rows, default 200),
#   in the same run, extrapolated to 10,000 rows;
# - peak memory (GNU time) for 1,000, 10,000 and 100,000 rows;
# - where the time of one sheet goes (SheetStagesBench, one thread).
# Sheets are written under WORK_DIR (default: a new folder in /tmp), which
# stays for a look afterwards. hyperfine and GNU time are installed when
# missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../../build}")
work=${2:-$(mktemp -d /tmp/valorix-batch-bench.XXXXXX)}
mkdir -p "$work"; work=$(realpath "$work")
runs=${RUNS:-3}
sample=${SAMPLE:-200}
sheet="$build/app/valorix-sheet"
stages="$build/bench/SheetStagesBench"
[ -x "$sheet" ] || { echo "no $sheet: build the project first" >&2; exit 1; }

missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
[ -x /usr/bin/time ] || missing+=(time)
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y "${missing[@]}"; else sudo apt-get install -y "${missing[@]}"; fi
fi

export QT_QPA_PLATFORM=offscreen
cores=$(nproc)
cd "$work"
"$here/make-panels.sh" 10000 panels-10000.csv
"$here/make-panels.sh" 1000 panels-1000.csv
"$here/make-panels.sh" 100000 panels-100000.csv

echo "== machine: $cores cores, $(uptime | sed 's/.*load average/load average/'); sheets written in $work"

# --- sheets per second ---
tasks=(1 2 4)
[ "$cores" -gt 4 ] && tasks+=("$cores")
commands=()
for n in "${tasks[@]}"; do
  commands+=("$sheet --lot panels-10000.csv --dossier out-$n --taches $n")
done
# The folder is emptied before each run: every run writes 10,000 new files.
hyperfine --style basic --runs "$runs" --prepare 'rm -rf out-*' --export-csv rates.csv "${commands[@]}"

# --- one process per row, on a sample ---
# Rows without quotes, so that the shell can split them at ";".
grep -v '"' panels-10000.csv | sed -n "2,$((sample + 1))p" > sample.csv
cat > per-row.sh <<SCRIPT
#!/usr/bin/env bash
set -e
mkdir -p per-row && cd per-row
while IFS=';' read -r nom prenom naissance sexe examen ct hdl tg apob; do
  "$sheet" --nom "\$nom" --prenom "\$prenom" --naissance "\$naissance" --sexe "\$sexe" --examen "\$examen" \\
           --ct "\$ct" --hdl "\$hdl" --tg "\$tg" --apob "\${apob%\$'\\r'}" >/dev/null
done < ../sample.csv
SCRIPT
chmod +x per-row.sh
hyperfine --style basic --runs "$runs" --prepare 'rm -rf per-row' --export-csv per-row.csv ./per-row.sh

# --- peak memory ---
: > memory.txt
for rows in 1000 10000 100000; do
  rm -rf out-mem
  /usr/bin/time -f "%M %e" -o time.txt "$sheet" --lot "panels-$rows.csv" --dossier out-mem 2>/dev/null || true
  read -r kb seconds < time.txt
  echo "$rows $kb $seconds" >> memory.txt
done
rm -rf out-mem out-*

# --- where the time of one sheet goes ---
if [ -x "$stages" ]; then
  BENCH_DIR="$work" "$stages" --benchmark_format=console 2>/dev/null | grep -E '^[A-Z][A-Za-z]+ ' > stages.txt || true
fi

# --- the figures ---
echo
echo "== 10,000 rows ($runs runs each, mean)"
awk -F, 'NR > 1 { n = $1; sub(/.*--taches /, "", n); printf "  --taches %-3s %7.2f s  %6.0f sheets/s\n", n, $2, 10000 / $2 }' rates.csv
per_row=$(awk -F, 'NR == 2 { print $2 }' per-row.csv)
echo
echo "== one process per row: $sample rows in $(printf %.2f "$per_row") s, $(awk -v t="$per_row" -v s="$sample" 'BEGIN { printf "%.1f ms a sheet, %.0f s for 10,000 rows", 1000 * t / s, 10000 * t / s }')"
awk -F, -v t="$per_row" -v s="$sample" 'NR > 1 { n = $1; sub(/.*--taches /, "", n);
    printf "  --taches %-3s %5.0f times faster\n", n, (10000 * t / s) / $2 }' rates.csv
echo
echo "== peak memory, one task per core"
awk '{ printf "  %6d rows  %6.1f MB  (%s s)\n", $1, $2 / 1024, $3 }' memory.txt
if [ -s stages.txt ]; then
  echo
  echo "== one sheet, step by step (one thread; Time, CPU, iterations)"
  sed 's/^/  /' stages.txt
fi
