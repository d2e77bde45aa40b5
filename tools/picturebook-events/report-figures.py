#!/usr/bin/env python3
"""Figures of `picturebook-events report` on a fleet's worth of events.

Twenty tablets read the demo books headless, as children would: from the shelf, in either
language, page by page, tapping words and pictures, then Home; each tablet's sessions go on day
after day until the tablets hold about 100,000 events in all. Then the report is written from
their data folders, as HTML and as CSV, five times each: the median wall and CPU time and the
peak memory (from /usr/bin/time -v), and the size of what was written, are printed.

    tools/picturebook-events/report-figures.py [--build build/release] [--tablets 20]
        [--events 100000] [--out build/report-figures] [--runs 5] [--jobs 4]
"""

import argparse
import random
import re
import sqlite3
import statistics
import subprocess
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
READINGS_PER_RUN = 40


def session_script(rng, readings, swahili):
    """A script of `readings` readings: the shelf, a level, the book, some pages, Home."""
    lines = ["wait 1"]
    if swahili:
        lines += ["tap LanguageToggle", "wait 1"]
    for _ in range(readings):
        lines += [f"tap Level{rng.randint(1, 3)}", f"wait {rng.choice([0.5, 1, 2])}", "tap LoadButton", "wait 4"]
        for _ in range(rng.randint(1, 8)):
            for _ in range(rng.randint(0, 3)):  # words, along the text's line
                lines += [f"tap {rng.randint(250, 1030)} {rng.choice([110, 150, 190])}", f"wait {rng.uniform(0.3, 2):.2f}"]
            if rng.random() < 0.4:  # somewhere in the picture
                lines += [f"tap {rng.randint(150, 1100)} {rng.randint(260, 620)}", f"wait {rng.uniform(0.5, 2):.2f}"]
            lines += [f"wait {rng.uniform(1, 8):.2f}", "tap 1205 400"]
        lines += [f"wait {rng.uniform(1, 5):.2f}", "tap 65 735", "wait 2"]
    return "\n".join(lines + ["quit"]) + "\n"


def events_in(data):
    db = data / "analytics.db"
    if not db.exists():
        return 0
    with sqlite3.connect(db) as connection:
        return connection.execute("SELECT count(*) FROM events").fetchone()[0]


def read_tablet(reader, out, tablet, target):
    """Runs day after day of sessions on one tablet until it holds `target` events."""
    rng = random.Random(tablet)
    data = out / f"tablet-{tablet}"
    day = 0
    while events_in(data) < target:
        script = out / f"script-{tablet}-{day}.txt"
        script.write_text(session_script(rng, READINGS_PER_RUN, swahili=tablet % 2 == 0))
        subprocess.run(["taskset", "-c", "2-14", str(reader), "--headless", "--data", str(data), "--tablet-id",
                        str(tablet), "--clock", f"2026-03-{2 + day:02d}T08:30:00", "--script", str(script)],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        script.unlink()
        day += 1
    return data


def timed(command):
    """Wall seconds, CPU seconds and peak resident kilobytes of one run."""
    result = subprocess.run(["/usr/bin/time", "-v", "taskset", "-c", "2-14"] + command, check=True,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    field = lambda name: re.search(rf"{name}: (.+)", result.stderr).group(1)
    wall = field(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\)").split(":")
    seconds = sum(float(part) * 60 ** i for i, part in enumerate(reversed(wall)))
    cpu = float(field("User time \\(seconds\\)")) + float(field("System time \\(seconds\\)"))
    return seconds, cpu, int(field(r"Maximum resident set size \(kbytes\)")), result.stdout.strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=Path, default=ROOT / "build/release")
    parser.add_argument("--tablets", type=int, default=20)
    parser.add_argument("--events", type=int, default=100_000)
    parser.add_argument("--out", type=Path, default=ROOT / "build/report-figures")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--jobs", type=int, default=4)
    options = parser.parse_args()
    reader = options.build / "app/picturebook"
    tool = options.build / "app/picturebook-events"
    options.out.mkdir(parents=True, exist_ok=True)

    tablets = range(7001, 7001 + options.tablets)
    per_tablet = -(-options.events // options.tablets)
    with ThreadPoolExecutor(options.jobs) as pool:
        folders = list(pool.map(lambda t: read_tablet(reader, options.out, t, per_tablet), tablets))
    total = sum(events_in(folder) for folder in folders)
    stores = sum((folder / "analytics.db").stat().st_size for folder in folders)
    print(f"{len(folders)} tablets, {total} events, stores {stores / 2**20:.1f} MiB in all")

    sources = [argument for folder in folders for argument in ("--data", str(folder))]
    for kind, out in (("html", options.out / "report.html"), ("csv", options.out / "tables")):
        runs = [timed([str(tool), "report", *sources, "--format", kind, "--out", str(out)])
                for _ in range(options.runs)]
        wall = statistics.median(run[0] for run in runs)
        cpu = statistics.median(run[1] for run in runs)
        peak = statistics.median(run[2] for run in runs)
        size = out.stat().st_size if out.is_file() else sum(f.stat().st_size for f in out.iterdir())
        print(f"report --format {kind}: {wall:.2f} s wall, {cpu:.2f} s CPU, peak {peak / 1024:.0f} MiB "
              f"(median of {options.runs}); {size / 2**20:.2f} MiB written; {runs[0][3]}")


if __name__ == "__main__":
    main()
