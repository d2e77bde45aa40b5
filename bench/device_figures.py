#!/usr/bin/env python3
"""Figures of the reader on a device, taken as a user meets it.

  idle    CPU % of one core in a window under a virtual display: 10 s on the shelf standing
          still, 10 s on a book page after its narration has ended
  memory  peak resident memory in a window through every demo book, once and twice round
  start   process start to the first drawn page, headless (median of 9 runs), beside the floor:
          a program that loads the same libraries and the font, and exits (library_floor)

    bench/device_figures.py [idle|memory|start ...] [--program build/release/app/picturebook]

Each window run gets its own Xvfb (1280x800) and a fresh data folder. Figures go to stdout.
"""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SECONDS_MEASURED = 10.0
# Page 0 of "kiki_en" is narrated for about 4 s; its word animations end soon after.
SECONDS_BEFORE_PAGE_IS_STILL = 7.0
SECONDS_BEFORE_SHELF_IS_STILL = 3.0

# Every demo book from the shelf: level, language, pages.
TOUR = [("Level1", "English", 8), ("Level2", "English", 3), ("Level3", "English", 3),
        ("Level1", "Swahili", 8), ("Level2", "Swahili", 3), ("Level3", "Arabic", 3)]
# The demo shelf's language buttons.
LANGUAGE_BUTTONS = {"English": "Language_en", "Swahili": "Language_sw", "Arabic": "Language_ar"}


def tour_script(rounds):
    lines = ["wait 2"]
    language = "English"
    for _ in range(rounds):
        for level, book_language, pages in TOUR:
            if book_language != language:
                lines += [f"tap {LANGUAGE_BUTTONS[book_language]}", "wait 1"]
                language = book_language
            lines += [f"tap {level}", "wait 0.5", "tap LoadButton", "wait 6"]
            for _ in range(pages - 1):
                lines += ["tap Button_Page_Right_Arrow", "wait 1.5"]
            lines += ["tap Button_Home", "wait 2"]
        if language != "English":
            lines += [f"tap {LANGUAGE_BUTTONS['English']}", "wait 1"]
            language = "English"
    return "\n".join(lines + ["quit"]) + "\n"


class VirtualDisplay:
    """An Xvfb of its own; DISPLAY for the programs started while it lives."""

    def __enter__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()
        return self

    def __exit__(self, *_):
        self.server.terminate()
        self.server.wait()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime and stime, the 14th and 15th fields, counted from after the command name.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run(program, arguments, env=None, folder=None):
    folder = folder or tempfile.mkdtemp(prefix="picturebook-figures-")
    return subprocess.Popen([str(program), "--data", str(Path(folder) / "data"), *arguments],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def idle_cpu(program, arguments, settle):
    with VirtualDisplay() as display:
        env = dict(os.environ, DISPLAY=display.display)
        process = run(program, [*arguments, "--quit-after", str(settle + SECONDS_MEASURED + 2)], env)
        time.sleep(settle)
        start_cpu, start = cpu_seconds(process.pid), time.monotonic()
        time.sleep(SECONDS_MEASURED)
        used = cpu_seconds(process.pid) - start_cpu
        elapsed = time.monotonic() - start
        process.wait()
    return 100.0 * used / elapsed


def peak_rss_mb(program, rounds):
    with VirtualDisplay() as display, tempfile.TemporaryDirectory() as folder:
        script = Path(folder) / "tour.txt"
        script.write_text(tour_script(rounds))
        env = dict(os.environ, DISPLAY=display.display)
        process = run(program, ["--script", str(script), "--log", str(Path(folder) / "log.txt")], env,
                      folder)
        _, status, usage = os.wait4(process.pid, 0)
        failures = [line for line in (Path(folder) / "log.txt").read_text().splitlines()
                    if line.startswith("error")]
    if status != 0 or failures:
        print(f"  the tour did not run cleanly (status {status}): {failures[:3]}", file=sys.stderr)
    return usage.ru_maxrss / 1024.0


def timed_runs(arguments, runs):
    """Median wall and CPU (user + system) ms of `runs` runs, after one to warm the caches."""
    subprocess.run(arguments, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    walls, cpus = [], []
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        subprocess.run(arguments, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        walls.append((time.perf_counter() - start) * 1000.0)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus.append((after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime) * 1000.0)
    return statistics.median(walls), statistics.median(cpus)


def start_ms(program, runs=9, saved=False):
    """Median wall and CPU ms from process start to the end of the first frame (its picture is drawn
    only when asked for: with `saved`, it is drawn and written as a PNG screenshot too)."""
    with tempfile.TemporaryDirectory() as folder:
        arguments = [str(program), "--headless", "--book", "kiki_en", "--data", str(Path(folder) / "data"),
                     "--quit-after", "0.01"]
        if saved:
            script = Path(folder) / "script.txt"
            script.write_text("frames 1\nscreenshot first.png\nquit\n")
            arguments = arguments[:-2] + ["--script", str(script), "--screenshot-dir", folder]
        return timed_runs(arguments, runs)


def floor_ms(program, runs=9):
    """The start's floor: a program that loads the reader's libraries and its font, and exits
    (library_floor, built with the benchmarks, in the bench folder beside the app folder)."""
    floor = program.parent.parent / "bench" / "library_floor"
    if not floor.exists():
        return None
    return timed_runs([str(floor), str(program.parent / "Resources")], runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("figures", nargs="*", help="idle, memory, start (default: all)")
    parser.add_argument("--program", type=Path, default=ROOT / "build/release/app/picturebook")
    options = parser.parse_args()
    figures = options.figures or ["idle", "memory", "start"]
    if unknown := set(figures) - {"idle", "memory", "start"}:
        parser.error(f"unknown figures: {', '.join(sorted(unknown))}")
    program = options.program.resolve()
    if "idle" in figures:
        shelf = idle_cpu(program, [], SECONDS_BEFORE_SHELF_IS_STILL)
        print(f"idle CPU, shelf standing still:          {shelf:6.1f} % of one core")
        page = idle_cpu(program, ["--book", "kiki_en"], SECONDS_BEFORE_PAGE_IS_STILL)
        print(f"idle CPU, page after its narration:      {page:6.1f} % of one core")
    if "memory" in figures:
        once, twice = peak_rss_mb(program, 1), peak_rss_mb(program, 2)
        print(f"peak RSS, every demo book once:          {once:6.1f} MB")
        print(f"peak RSS, every demo book twice:         {twice:6.1f} MB")
    if "start" in figures:
        wall, cpu = start_ms(program)
        print(f"start to first page, headless (median):  {wall:6.1f} ms, {cpu:5.1f} ms of CPU")
        saved_wall, saved_cpu = start_ms(program, saved=True)
        print(f"  ... drawn and saved as a PNG (median):   {saved_wall:6.1f} ms, {saved_cpu:5.1f} ms of CPU")
        floor = floor_ms(program)
        if floor:
            print(f"  the floor: its libraries and font only:  {floor[0]:6.1f} ms, {floor[1]:5.1f} ms of CPU"
                  f" (the start is {wall / floor[0]:.1f}x, {cpu / floor[1]:.1f}x of CPU)")
        else:
            print("  the floor: the target benchmarks builds it (scripts/bench.sh)")


if __name__ == "__main__":
    main()
