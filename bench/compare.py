#!/usr/bin/env python3
"""Measurements and table of bench/compare.sh (which installs and builds what
this needs). Times are hyperfine medians, one hyperfine run per pair and
round; peak memory is the largest resident size of the process (wait4); the
window start is mapwatch's: to the MapNotify of the first window, and to
the first frame painted into it (DAMAGE)."""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

ap = argparse.ArgumentParser()
ap.add_argument("--rounds", type=int, default=5)
ap.add_argument("--build", required=True)
ap.add_argument("--scratch", required=True)
ap.add_argument("--display", required=True)
# By default every workload, and the table of the four ratios.
WORKLOADS = ("big", "sheet", "tool", "window")
ap.add_argument("workloads", nargs="*", metavar="WORKLOAD",
                help="only these of " + ", ".join(WORKLOADS))
args = ap.parse_args()
chosen = set(args.workloads or WORKLOADS)

peer = os.path.join(args.scratch, "peer")
img = os.path.join(peer, "img")
out = os.path.join(args.scratch, "out")
os.makedirs(out, exist_ok=True)
photo = os.path.join(img, "photo_457x337.jpg")
strip = os.path.join(img, "strip_140x1044.jpg")

ours = os.path.join(args.build, "bench", "WriterWorkload")
ours_static = os.path.join(args.build, "bench", "WriterWorkloadStaticRuntime")
harp = os.path.join(peer, "bin", "bench_hpdf")
sheet_tool = os.path.join(args.build, "app", "valorix-sheet")
gui_start = os.path.join(args.build, "bench", "QtGuiStart")
empty_window = os.path.join(args.build, "bench", "EmptyWindow")
label_window = os.path.join(args.build, "bench", "LabelWindow")
valorix = os.path.join(args.build, "app", "valorix")
mapwatch = os.path.join(args.scratch, "mapwatch")

offscreen = dict(os.environ, QT_QPA_PLATFORM="offscreen")
config = tempfile.mkdtemp(prefix="config-", dir=args.scratch)
onscreen = dict(os.environ, DISPLAY=args.display, XDG_CONFIG_HOME=config)
onscreen.pop("QT_QPA_PLATFORM", None)
onscreen.pop("WAYLAND_DISPLAY", None)


def cmd(*parts):
    return " ".join(f"'{p}'" for p in parts)


def hyperfine(commands, env, runs, warmup=3):
    """Median seconds of each command, run one after the other by hyperfine.
    What earlier workloads wrote (the big files) is flushed first: a sheet's
    own fsync would otherwise wait for it."""
    os.sync()
    with tempfile.NamedTemporaryFile(suffix=".json", dir=args.scratch) as f:
        subprocess.run(["hyperfine", "-N", "--style", "none", "--warmup", str(warmup), "--runs", str(runs),
                        "--export-json", f.name, *commands], env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return [r["median"] for r in json.load(open(f.name))["results"]]


def peak_rss_mb(argv, runs=5):
    """Median peak resident size. GNU time forks from a small process: a
    child of this Python would inherit Python's size as its high-water mark."""
    peaks = []
    for _ in range(runs):
        r = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], capture_output=True, text=True, check=True)
        peaks.append(int(r.stderr.strip().splitlines()[-1]) / 1024)
    return statistics.median(peaks)


def map_ms(program, env):
    """Milliseconds to the window mapped, and to its first frame painted."""
    r = subprocess.run([mapwatch, program], env=env, capture_output=True, text=True, check=True)
    mapped, frame = r.stdout.split()
    return float(mapped), float(frame)


def check(pdf, pages, *jpegs):
    r = subprocess.run([sys.executable, os.path.join(peer, "check.py"), pdf, str(pages), *jpegs],
                       capture_output=True, text=True, check=True)
    return json.loads(r.stdout)


big_ours, big_peer = os.path.join(out, "big-valorix.pdf"), os.path.join(out, "big-libharu.pdf")
sheet_ours, sheet_peer = os.path.join(out, "sheet-valorix.pdf"), os.path.join(out, "sheet-libharu.pdf")
result_sheet = os.path.join(out, "result-sheet.pdf")
sheet_args = [sheet_tool, "--ct", "2,45", "--hdl", "0,52", "--tg", "1,80", "--apob", "1,12", "--nom", "Dupont",
              "--prenom", "Marie", "-o", result_sheet]
# The same sheet with a name that needs the embedded font, and archival.
unicode_args = [*sheet_args[:-6], "--nom", "Łukasz", "--prenom", "Marie", "-o", result_sheet]
archival_args = [*sheet_args[:-2], "--pdfa", "-o", result_sheet]

unknown = chosen - set(WORKLOADS)
if unknown:
    sys.exit(f"compare: no workload {', '.join(sorted(unknown))} (choose among {', '.join(WORKLOADS)})")

# Both sides must write a valid file of the workload before they are timed.
if "big" in chosen:
    subprocess.run([ours, "big", big_ours, img], check=True)
    subprocess.run([harp, "big", big_peer], check=True)
    print("check.py (valorix big):  ", json.dumps(check(big_ours, 2000, photo), ensure_ascii=False))
    print("check.py (libharu big):  ", json.dumps(check(big_peer, 2000, photo), ensure_ascii=False))
if "sheet" in chosen:
    subprocess.run([ours, "sheet", sheet_ours, img], check=True)
    subprocess.run([harp, "sheet", sheet_peer], check=True)
    print("check.py (valorix sheet):", json.dumps(check(sheet_ours, 1, photo, strip), ensure_ascii=False))
    print("check.py (libharu sheet):", json.dumps(check(sheet_peer, 1, photo, strip), ensure_ascii=False))
sys.stdout.flush()

keys = ("big", "sheet", "sheet_static", "tool", "tool_unicode", "tool_archival", "start", "start_label", "frame",
        "frame_label")
rows = {k: [] for k in keys}
raw = {k: [] for k in keys}
def window_start():
    """Medians of valorix, the empty window and the one-label window, one
    after the other: mapped (the first three), then first frame (the last three)."""
    starts = [], [], [], [], [], []
    for _ in range(5):
        for i, program in enumerate((valorix, empty_window, label_window)):
            mapped, frame = map_ms(program, onscreen)
            starts[i].append(mapped)
            starts[i + 3].append(frame)
    return [statistics.median(s) / 1e3 for s in starts]


# Each workload: its key in the table, how one round measures it, and how
# the round line shows it.
measures = (
    ("big", "big", lambda: hyperfine([cmd(ours, "big", big_ours, img), cmd(harp, "big", big_peer)], os.environ, 10),
     lambda p: f"big {p[0]*1e3:.1f}/{p[1]*1e3:.1f} ms"),
    ("sheet", "sheet", lambda: hyperfine([cmd(ours, "sheet", sheet_ours, img), cmd(harp, "sheet", sheet_peer),
                                          cmd(ours_static, "sheet", sheet_ours, img)], os.environ, 40, 10),
     lambda p: f"sheet {p[0]*1e3:.2f}/{p[1]*1e3:.2f} ms ({p[2]*1e3:.2f} with the C++ runtime linked in)"),
    ("tool", "tool", lambda: hyperfine([cmd(*sheet_args), cmd(gui_start), cmd(*unicode_args), cmd(*archival_args)],
                                       offscreen, 20),
     lambda p: f"valorix-sheet {p[0]*1e3:.1f}/{p[1]*1e3:.1f} ms ({p[2]*1e3:.1f} Łukasz, {p[3]*1e3:.1f} --pdfa)"),
    ("window", "start", window_start,
     lambda p: f"window mapped {p[0]*1e3:.1f}/{p[1]*1e3:.1f} ms ({p[2]*1e3:.1f} for one line of text), "
               f"first frame {p[3]*1e3:.1f}/{p[4]*1e3:.1f} ms ({p[5]*1e3:.1f})"),
)
for r in range(args.rounds):
    shown = []
    for name, key, measure, show in measures:
        if name not in chosen:
            continue
        pair = measure()
        if key == "sheet":
            # The third time is the program with the C++ runtime linked in.
            raw["sheet_static"].append([pair[2], pair[1]])
            rows["sheet_static"].append(pair[2] / pair[1])
        if key == "tool":
            # The third and fourth are the name outside Windows-1252 and --pdfa.
            for extra, index in (("tool_unicode", 2), ("tool_archival", 3)):
                raw[extra].append([pair[index], pair[1]])
                rows[extra].append(pair[index] / pair[1])
        if key == "start":
            # The third time is the window with one line of text.
            raw["start_label"].append([pair[0], pair[2]])
            rows["start_label"].append(pair[0] / pair[2])
            # The last three are the same to the first frame.
            raw["frame"].append([pair[3], pair[4]])
            rows["frame"].append(pair[3] / pair[4])
            raw["frame_label"].append([pair[3], pair[5]])
            rows["frame_label"].append(pair[3] / pair[5])
        raw[key].append(pair)
        rows[key].append(pair[0] / pair[1])
        shown.append(show(pair))
    print(f"round {r + 1}: " + ", ".join(shown), flush=True)

if "big" in chosen:
    mem_ours = peak_rss_mb([ours, "big", big_ours, img])
    mem_peer = peak_rss_mb([harp, "big", big_peer])
    size = os.path.getsize(big_ours)
    disk = subprocess.run([os.path.join(peer, "bin", "rawwrite"), str(size), os.path.join(out, "raw.bin"), "21",
                           "overwrite"], capture_output=True, text=True, check=True).stdout.strip()


def span(values, scale=1.0, fmt="{:.2f}"):
    lo, hi = min(values) * scale, max(values) * scale
    return fmt.format(lo) if fmt.format(lo) == fmt.format(hi) else f"{fmt.format(lo)}-{fmt.format(hi)}"


def ms(key, side):
    return span([p[side] for p in raw[key]], 1e3, "{:.1f}" if not key.startswith("sheet") else "{:.2f}")


print()
print(f"{args.rounds} rounds; each cell: the spread of the rounds' medians")
print(f"| workload | peer | Valorix | ratio (median of rounds) | goal |")
print(f"|---|---|---|---|---|")
if "big" in chosen:
    print(f"| big, 2,000 pages: time | libharu {ms('big', 1)} ms | {ms('big', 0)} ms | "
          f"{statistics.median(rows['big']):.2f} ({span(rows['big'])}) | <= 0.25 |")
    print(f"| big: peak memory | libharu {mem_peer:.1f} MB | {mem_ours:.1f} MB | {mem_ours / mem_peer:.2f} | "
          f"<= 0.6 |")
if "sheet" in chosen:
    print(f"| sheet, 1 page, 2 JPEGs: time | libharu {ms('sheet', 1)} ms | {ms('sheet', 0)} ms | "
          f"{statistics.median(rows['sheet']):.2f} ({span(rows['sheet'])}) | <= 1.0 |")
    print(f"| the same, C++ runtime linked in | libharu {ms('sheet_static', 1)} ms | {ms('sheet_static', 0)} ms | "
          f"{statistics.median(rows['sheet_static']):.2f} ({span(rows['sheet_static'])}) | <= 1.0 |")
if "tool" in chosen:
    print(f"| valorix-sheet whole process | QGuiApplication start+exit {ms('tool', 1)} ms | {ms('tool', 0)} ms | "
          f"{statistics.median(rows['tool']):.2f} ({span(rows['tool'])}) | <= 1.5 |")
    print(f"| the same, a name outside Windows-1252 (Łukasz) | QGuiApplication {ms('tool_unicode', 1)} ms | "
          f"{ms('tool_unicode', 0)} ms | {statistics.median(rows['tool_unicode']):.2f} "
          f"({span(rows['tool_unicode'])}) | <= 1.25 |")
    print(f"| the same, --pdfa | QGuiApplication {ms('tool_archival', 1)} ms | {ms('tool_archival', 0)} ms | "
          f"{statistics.median(rows['tool_archival']):.2f} ({span(rows['tool_archival'])}) | <= 1.25 |")
if "window" in chosen:
    print(f"| start to main window mapped (Xvfb) | empty QWidget {ms('start', 1)} ms | {ms('start', 0)} ms | "
          f"{statistics.median(rows['start']):.2f} ({span(rows['start'])}) | <= 1.3 |")
    print(f"| the same, against one line of text | QLabel window {ms('start_label', 1)} ms | "
          f"{ms('start_label', 0)} ms | {statistics.median(rows['start_label']):.2f} "
          f"({span(rows['start_label'])}) | - |")
    print(f"| start to the first frame painted (Xvfb) | empty QWidget {ms('frame', 1)} ms | {ms('frame', 0)} ms | "
          f"{statistics.median(rows['frame']):.2f} ({span(rows['frame'])}) | - |")
    print(f"| the same, against one line of text | QLabel window {ms('frame_label', 1)} ms | "
          f"{ms('frame_label', 0)} ms | {statistics.median(rows['frame_label']):.2f} "
          f"({span(rows['frame_label'])}) | <= 1.15 |")
if "big" in chosen:
    print()
    print(f"raw write of the same {size} bytes (peer's rawwrite, overwrite): {disk}")
