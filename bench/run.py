#!/usr/bin/env python3
"""Measures Settings and prints one table: start-up and memory side by side with a minimal
Qt 6 program that looks the same at that moment (bench/MinimalQt.cpp: a maximised "Setup"
window with the menu bar, the header text and the photograph), the paints, hover to popup,
and the readout.

    python3 bench/run.py [--build build] [--runs 15]

Start-up is the time from starting the process to the end of the photograph's first complete
paint (for Settings: the board image with its seven circles shaded), on an Xvfb screen with
the openbox window manager; both programs report that moment themselves
(VCL_REPORT_FIRST_PAINT). Resident memory is read from /proc one second after that paint.
The programs run alternately, `--runs` times each; the table gives medians, quartiles and
ranges.
"""

import argparse
import json
import os
import select
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import e2e  # noqa: E402  (the X session of the end-to-end checks)


def first_paint(desk, command, mark):
    env = dict(desk.env, VCL_REPORT_FIRST_PAINT=mark, KELTO32_BACKEND="sim")
    start = time.monotonic_ns()  # CLOCK_MONOTONIC, the clock the programs report in
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        painted, buffer = None, b""
        deadline = time.monotonic() + 30
        while painted is None:
            if time.monotonic() > deadline or proc.poll() is not None:
                raise RuntimeError(f"{command[0]} reported no first paint")
            ready, _, _ = select.select([proc.stderr], [], [], 0.5)
            if ready:
                buffer += os.read(proc.stderr.fileno(), 4096)
                for line in buffer.decode(errors="replace").splitlines():
                    if line.startswith("first-paint "):
                        painted = int(line.split()[2])
        time.sleep(1.0)
        with open(f"/proc/{proc.pid}/status") as f:
            rss_kb = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
        return (painted - start) / 1e6, rss_kb / 1024
    finally:
        proc.terminate()
        proc.wait(10)


def startup_rows(build, runs):
    settings = [os.path.join(build, "src", "Settings", "rt16-4k-settings")]
    minimal = [os.path.join(build, "bench", "minimal_qt"), os.path.join(ROOT, "assets", "card.jpg")]
    args = argparse.Namespace(binary=settings[0], shots=os.path.join(build, "e2e-shots"), wm="openbox")
    times = {"s": [], "m": []}
    memory = {"s": [], "m": []}
    with e2e.Desktop(args, "bench") as desk:
        first_paint(desk, minimal, "photo")  # warm the file cache for both
        first_paint(desk, settings, "BoardImage1")
        for i in range(runs):
            order = [("s", settings, "BoardImage1"), ("m", minimal, "photo")]
            for key, command, mark in order if i % 2 == 0 else order[::-1]:
                t, m = first_paint(desk, command, mark)
                times[key].append(t)
                memory[key].append(m)
    def spread(values, unit):
        quartiles = statistics.quantiles(values, n=4)
        return (f"{statistics.median(values):.1f} {unit} (quartiles {quartiles[0]:.1f} .. {quartiles[2]:.1f}, "
                f"range {min(values):.1f} .. {max(values):.1f})")

    ts, tm = statistics.median(times["s"]), statistics.median(times["m"])
    ms, mm = statistics.median(memory["s"]), statistics.median(memory["m"])
    return [
        ("start-up to first complete paint, median", spread(times["s"], "ms"), spread(times["m"], "ms"),
         f"{ts / tm:.2f} x (target <= 1.2 x)"),
        ("resident memory after start-up, median", spread(memory["s"], "MB"), spread(memory["m"], "MB"),
         f"{ms / mm:.2f} x, +{ms - mm:.1f} MB (target <= +5 MB)"),
    ]


def google_bench(build, name):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([os.path.join(build, "bench", name), "--benchmark_format=json"],
                         env=env, capture_output=True, text=True, check=True).stdout
    return {(b["name"], b.get("label", "")): b for b in json.loads(out)["benchmarks"]}


def micro_rows(build):
    nav = google_bench(build, "navigator_bench")
    ren = google_bench(build, "renderer_bench")

    def us(b):
        return f"{b['real_time']:.0f} µs"

    rows = []
    repaint = next(b for (n, _), b in nav.items() if n == "BoardImageRepaint")
    copy = next(b for (n, _), b in nav.items() if n == "PlainCopyOfTheSameBytes")
    rows.append(("board image with seven circles repainted", us(repaint), us(copy) + " (plain copy)",
                 f"{repaint['real_time'] / copy['real_time']:.2f} x the copy"))
    for (n, label), b in sorted(ren.items()):
        if n.startswith("FirstPaint/"):
            again = next(r for (m, l), r in ren.items() if m.startswith("UnchangedRepaint/") and l == label)
            rows.append((f"renderer {label}: first paint / unchanged repaint", f"{us(b)} / {us(again)}", "", ""))
    empty = next(b for (n, _), b in ren.items() if n == "EmptyPanelRepaint")
    rows.append(("empty panel repaint", us(empty), "", ""))
    for name, what in (("HoverToPopupFirstTime", "first time"), ("HoverToPopupLaterTimes", "later times")):
        b = next(b for (n, _), b in nav.items() if n.startswith(name))
        rows.append((f"hover to popup shown, {what}", us(b), "", "target < 16 ms"))
    return rows


def readout_rows(build):
    """The readout with the coach drawn beside it, side by side with the coach off."""
    out = subprocess.run([os.path.join(build, "bench", "readout_bench")],
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                         capture_output=True, text=True, check=True).stdout
    values = {"on": {}, "off": {}}
    for line in out.splitlines():
        for mode in values:
            prefix = f"coach {mode}".ljust(9) + " "
            if not line.startswith(prefix):
                continue
            for key in ("period median", "period min .. max", "period standard deviation",
                        "cpu per second of readout", "readout cycles"):
                if line[len(prefix):].startswith(key):
                    values[mode][key] = line[len(prefix) + len(key):].strip()
    on, off = values["on"], values["off"]
    return [
        (f"readout period over {on['readout cycles']} cycles, coach on / off: median (min .. max)",
         f"{on['period median']} ({on['period min .. max']})",
         f"{off['period median']} ({off['period min .. max']}) (coach off)", "target 100 +/- 2 ms"),
        ("readout period standard deviation, coach on / off", on["period standard deviation"],
         off["period standard deviation"] + " (coach off)", ""),
        ("CPU per second of readout, coach on / off", on["cpu per second of readout"],
         off["cpu per second of readout"] + " (coach off)", "target <= 1 % with the coach"),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    rows = startup_rows(args.build, args.runs) + micro_rows(args.build) + readout_rows(args.build)
    header = ("Measure", "Settings", "Minimal Qt program / floor", "Ratio")
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join("---" for _ in header) + "|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    with open("/proc/cpuinfo") as f:
        cpu = next((line.split(":", 1)[1].strip() for line in f if line.startswith("model name")), "unknown CPU")
    print(f"\nMeasured on {cpu}, {os.cpu_count()} cores, {time.strftime('%Y-%m-%d')}; "
          f"start-up and memory: median of {args.runs} runs each.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
