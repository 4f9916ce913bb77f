#!/usr/bin/env bash
# The batch mode of valorix-sheet, measured:
#   bench/batch/bench.sh [BUILD_DIR] [WORK_DIR]
# - sheets per second for 10,000 rows with --taches 1, 2, 4 and one per core
#   (hyperfine, RUNS runs each, default 3);
# - one valorix-sheet process per row on a sample (SAMPLE rows, default 200),
#   in the same run, extrapolated to 10,000 rows;
# - peak memory (GNU time) for 1,000, 10,000 and 100,000 rows;
# - where the time of one sheet goes (SheetStagesBench, one thread);
# - on a machine of more than 4 cores, --taches 4 and one process per row
#   again, both held to 4 cores (taskset -c 0-3).
# Sheets are written under WORK_DIR (default: a new folder in /tmp), which
# stays for a look afterwards. hyperfine and GNU time are installed when
# missing.
#
# No run deletes the files of the run before it: a file system may make
# every new file look past the inodes freed in the last minutes (ext4
# without a journal does), which would charge the deletion of 10,000 files
# to the run after it. The folders of earlier runs are moved aside instead
# and deleted once everything is measured (on such a file system, start the
# bench some minutes after deleting many files, an earlier bench's included).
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

"$here/../../scripts/apt-install.sh" hyperfine time

export QT_QPA_PLATFORM=offscreen
cores=$(nproc)
cd "$work"
rm -rf done
mkdir -p done
# Moves the named folders, when there, into done/ under new names.
aside='for d in $0; do if [ -e "$d" ]; then mv "$d" "done/$d.$(date +%s%N)"; fi; done'
four=()
if [ "$cores" -gt 4 ] && command -v taskset >/dev/null; then four=(taskset -c 0-3); fi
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
((${#four[@]})) && commands+=("${four[*]} $sheet --lot panels-10000.csv --dossier out-4c --taches 4")
# Every run writes 10,000 new files into a folder of its own.
hyperfine --style basic --runs "$runs" --prepare "bash -c '$aside' 'out-*'" --export-csv rates.csv "${commands[@]}"

# --- one process per row, on a sample ---
# Rows without quotes, so that the shell can split them at ";".
grep -v '"' panels-10000.csv | sed -n "2,$((sample + 1))p" > sample.csv
cat > per-row.sh <<SCRIPT
#!/usr/bin/env bash
set -e
mkdir -p per-row && cd per-row
while IFS=';' read -r nom prenom naissance sexe examen ct hdl tg apob; do
  \$PER_ROW_CPUS "$sheet" --nom "\$nom" --prenom "\$prenom" --naissance "\$naissance" --sexe "\$sexe" --examen "\$examen" \\
           --ct "\$ct" --hdl "\$hdl" --tg "\$tg" --apob "\${apob%\$'\\r'}" >/dev/null
done < ../sample.csv
SCRIPT
chmod +x per-row.sh
hyperfine --style basic --runs "$runs" --prepare "bash -c '$aside' per-row" --export-csv per-row.csv ./per-row.sh
if ((${#four[@]})); then
  PER_ROW_CPUS="${four[*]}" hyperfine --style basic --runs "$runs" --prepare "bash -c '$aside' per-row" \
    --export-csv per-row-4c.csv ./per-row.sh
fi

# --- peak memory ---
: > memory.txt
for rows in 1000 10000 100000; do
  bash -c "$aside" out-mem
  /usr/bin/time -f "%M %e" -o time.txt "$sheet" --lot "panels-$rows.csv" --dossier out-mem 2>/dev/null || true
  read -r kb seconds < time.txt
  echo "$rows $kb $seconds" >> memory.txt
done
bash -c "$aside" 'out-mem out-* per-row'

# --- where the time of one sheet goes ---
if [ -x "$stages" ]; then
  BENCH_DIR="$work" "$stages" --benchmark_format=console 2>/dev/null | grep -E '^[A-Z][A-Za-z]+ ' > stages.txt || true
fi

rm -rf done

# --- the figures ---
echo
echo "== 10,000 rows ($runs runs each, mean)"
# A run's name: its --taches, and "on 4 cores" when held to them.
name='function runname(c,  n) { n = c; sub(/.*--taches /, "", n); return c ~ /^taskset/ ? n " on 4 cores" : n }'
awk -F, "$name"'
    NR > 1 { printf "  --taches %-13s %7.2f s  %6.0f sheets/s\n", runname($1), $2, 10000 / $2 }' rates.csv
per_row=$(awk -F, 'NR == 2 { print $2 }' per-row.csv)
per_row_4c=$([ -s per-row-4c.csv ] && awk -F, 'NR == 2 { print $2 }' per-row-4c.csv || echo "$per_row")
echo
echo "== one process per row: $sample rows in $(printf %.2f "$per_row") s, $(awk -v t="$per_row" -v s="$sample" 'BEGIN { printf "%.1f ms a sheet, %.0f s for 10,000 rows", 1000 * t / s, 10000 * t / s }')"
if [ -s per-row-4c.csv ]; then
  echo "   on 4 cores: $(awk -v t="$per_row_4c" -v s="$sample" 'BEGIN { printf "%.1f ms a sheet", 1000 * t / s }')"
fi
# Each run against the processes on as many cores as it had.
awk -F, -v t="$per_row" -v t4="$per_row_4c" -v s="$sample" "$name"'
    NR > 1 { base = $1 ~ /^taskset/ ? t4 : t;
             printf "  --taches %-13s %5.0f times faster\n", runname($1), (10000 * base / s) / $2 }' rates.csv
echo
echo "== peak memory, one task per core"
awk '{ printf "  %6d rows  %6.1f MB  (%s s)\n", $1, $2 / 1024, $3 }' memory.txt
if [ -s stages.txt ]; then
  echo
  echo "== one sheet, step by step (one thread; Time, CPU, iterations)"
  sed 's/^/  /' stages.txt
fi
