#!/usr/bin/env python3
"""Measurements and table of bench/batch/peers.sh (which installs and builds
what this needs): Valorix's batch against the batch peers, each writing ROWS
one-page sheets on the same cores, in interleaved rounds. The time of a run
is its wall time from the first process started to the last one ended;
peak memory is each process's largest resident size (GNU time)."""
import argparse
import os
import statistics
import subprocess
import sys
import time

ap = argparse.ArgumentParser()
ap.add_argument("--rows", type=int, default=10000)
ap.add_argument("--rounds", type=int, default=3)
ap.add_argument("--processes", type=int, default=4)
ap.add_argument("--cpus", default="0-3", help="taskset's list; empty for no pinning")
ap.add_argument("--sheet", required=True, help="valorix-sheet")
ap.add_argument("--panels", required=True, help="the CSV of ROWS panels")
ap.add_argument("--embedded-panels", required=True,
                help="the same panels with surnames that need the embedded font")
ap.add_argument("--peer", required=True, help="the built copy of bench-peers")
ap.add_argument("--hpdf-batch", required=True)
ap.add_argument("--reportlab-batch", required=True)
ap.add_argument("--python", default="/usr/bin/python3", help="the Python that has Debian's ReportLab")
ap.add_argument("--scratch", required=True)
args = ap.parse_args()

n = args.processes
pin = ["taskset", "-c", args.cpus] if args.cpus else []
share = [args.rows // n + (1 if i < args.rows % n else 0) for i in range(n)]
starts = [sum(share[:i]) for i in range(n)]


def valorix(*extra, panels=None):
    return lambda folder: [[args.sheet, "--lot", panels or args.panels, "--dossier", folder, "--taches", str(n),
                            *extra]]


def peers(program):
    return lambda folder: [program(folder, starts[i], share[i]) for i in range(n)]


layout = os.path.join(args.peer, "layout.h")
img = os.path.join(args.peer, "img")
RUNS = [
    ("valorix", f"Valorix `--lot --taches {n}`, image chart", valorix()),
    ("vectors", f"Valorix `--lot --taches {n} --graphique vectoriel`", valorix("--graphique", "vectoriel")),
    ("embedded", f"Valorix `--lot --taches {n}`, image chart, every surname in the embedded font",
     valorix(panels=args.embedded_panels)),
    ("embedded_vectors", f"Valorix `--lot --taches {n} --graphique vectoriel`, every surname in the embedded font",
     valorix("--graphique", "vectoriel", panels=args.embedded_panels)),
    ("hpdf", f"libharu, {n} processes, no fsync",
     peers(lambda d, first, count: [args.hpdf_batch, d, str(first), str(count), "plain"])),
    ("hpdf_safe", f"libharu, {n} processes, temporary file + fsync + rename",
     peers(lambda d, first, count: [args.hpdf_batch, d, str(first), str(count), "safe"])),
    ("reportlab", f"ReportLab, {n} processes",
     peers(lambda d, first, count: [args.python, args.reportlab_batch, layout, img, d, str(first), str(count)])),
]

env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
rates = {key: [] for key, _, _ in RUNS}
peaks = {key: [] for key, _, _ in RUNS}


def run(key, make, folder):
    os.makedirs(folder)
    commands = make(folder)
    mems = [os.path.join(folder, f".peak-{i}") for i in range(len(commands))]
    begin = time.monotonic()
    procs = [subprocess.Popen([*pin, "/usr/bin/time", "-f", "%M", "-o", mem, *c], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
             for c, mem in zip(commands, mems)]
    codes = [p.wait() for p in procs]
    wall = time.monotonic() - begin
    if any(codes):
        sys.exit(f"peers: {key} failed ({codes}) in {folder}")
    written = sum(1 for name in os.listdir(folder) if name.endswith(".pdf"))
    if written != args.rows:
        sys.exit(f"peers: {key} wrote {written} sheets of {args.rows} in {folder}")
    rates[key].append(args.rows / wall)
    peaks[key].append(max(int(open(m).read().split()[-1]) for m in mems) / 1024)


for r in range(args.rounds):
    # Each round in another order, so that no program always follows the same one.
    order = RUNS[r % len(RUNS):] + RUNS[:r % len(RUNS)]
    for key, _, make in order:
        run(key, make, os.path.join(args.scratch, f"round{r}-{key}"))
    print(f"peers: round {r + 1} of {args.rounds} done", file=sys.stderr)


def span(values, fmt="{:,.0f}"):
    return f"{fmt.format(min(values))}–{fmt.format(max(values))}"


cores = f"{n} cores" if args.cpus else "all cores"
print(f"\n{args.rows:,} one-page sheets a run, {args.rounds} interleaved rounds, on {cores} "
      f"({'taskset -c ' + args.cpus if args.cpus else 'no pinning'}); median (range)\n")
print(f"| program, {cores} | sheets/s | peak memory |")
print("|---|---|---|")
for key, title, make in RUNS:
    peak = max(peaks[key])
    memory = f"{peak:.0f} MB" if key.startswith(("valorix", "vectors", "embedded")) else f"{n} × {peak:.1f} MB"
    print(f"| {title} | {statistics.median(rates[key]):,.0f} ({span(rates[key])}) | {memory} |")


def ratio(a, b):
    values = [x / y for x, y in zip(rates[a], rates[b])]
    return f"{statistics.median(values):.2f} ({span(values, '{:.2f}')})"


print("\nGoals, each round's pair:")
print(f"- image chart: {statistics.median(rates['valorix']):,.0f} sheets/s (goal ≥ 2,000); "
      f"{ratio('valorix', 'hpdf_safe')} × libharu with the safe save (goal ≥ 1.5 in every round)")
print(f"- vector chart: {statistics.median(rates['vectors']):,.0f} sheets/s (goal ≥ 6,000); "
      f"{ratio('vectors', 'hpdf')} × libharu without fsync (goal ≥ 0.75)")
print(f"- every surname in the embedded font: {ratio('embedded', 'valorix')} × the plain names with the image "
      f"chart, {ratio('embedded_vectors', 'vectors')} with the vector chart (goal ≥ 0.95)")
print(f"- peak memory of the batch: "
      f"{max(peaks['valorix'] + peaks['vectors'] + peaks['embedded'] + peaks['embedded_vectors']):.0f} MB "
      f"(goal < 64 MB)")
