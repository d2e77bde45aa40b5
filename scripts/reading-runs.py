#!/usr/bin/env python3
"""Reads every demo book headless as a child would, and compares two such readings.

    scripts/reading-runs.py run --program build/release/app/picturebook --out DIR [--only NAME...]
    scripts/reading-runs.py compare DIR_A DIR_B

`run` writes one folder per reading under DIR: the script it played, the log, the events and the
screenshots, with a fixed clock and a throw-away data folder, so that the same program on the same
bundle writes the same bytes. The readings: every edition from `--book`, with narration and
without, tapping every word of a page's first stanza, every actor, the arrows, the back key and the
end page's buttons; and from the shelf, a level, the language toggle, the narration switch and the
load button. `compare` names every file that differs, or is only on one side, and exits 1 then:
the same reader refactored must read the same. With `--recorded`, the first folder is a record
(tests/app/data/reading-run/): each of its files must be in the second, the same.
"""

import argparse
import filecmp
import json
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

CLOCK = "2026-03-04T17:06:07"


def word_names(page):
    """The object names of the words of the page's first stanza, as the page builds them."""
    texts = page.get("texts") or []
    if not texts:
        return []
    return ["Text_" + word for word in texts[0].get("text", "").split()]


def page_steps(book, number, page):
    """Taps on one page: a word, the actors, then the page's screenshot."""
    steps = ["wait 1.5", f"screenshot {number:02d}-page.png"]
    # The end page shows its buttons, not its words.
    words = [] if page.get("script") == "EndPage" else word_names(page)
    if words:
        steps += [f"tap {words[0]}", "wait 1"]
    if len(words) > 1:
        steps += [f"tap {words[-1]}", "wait 1"]
    actors = page.get("gameObjects") or []
    # An actor that turns the page is tapped last, and the back key returns from where it led.
    navigation = {t.get("sceneObjectId") for t in page.get("triggers") or [] if t.get("type") == 6}
    turning = [actors[i]["label"] for i in sorted(navigation) if isinstance(i, int) and 0 <= i < len(actors)]
    for actor in actors:
        label = actor.get("label")
        if label and label not in turning and label not in ("sky", "Sky", "night", "Home", "ReadAgain"):
            steps += [f"tap {label}", "wait 0.7"]
    steps.append(f"screenshot {number:02d}-touched.png")
    for label in turning:
        steps += [f"tap {label}", "wait 1.5", f"screenshot {number:02d}-led.png", "key back", "wait 1"]
    return steps


def book_script(book):
    """Through the whole book: forward and once back, the end page, the back key to the shelf."""
    pages = book["pages"]
    steps = []
    for number, page in enumerate(pages):
        steps += page_steps(book, number, page)
        if number == 0 and len(pages) > 1:
            steps += ["tap Button_Page_Right_Arrow", "wait 1", "tap Button_Page_Left_Arrow", "wait 1",
                      "screenshot 00-again.png"]
        if page.get("script") == "EndPage":
            steps += ["wait 5", "tap ReadAgain", "wait 2", "screenshot end-read-again.png"]
            break
        if number + 1 < len(pages):
            steps += ["tap Button_Page_Right_Arrow", "wait 1"]
    steps += ["key back", "wait 3", "screenshot back-to-shelf.png", "quit"]
    return steps


def shelf_script(level):
    """From the shelf: a level, the language picker and the narration switch, then the book it opens."""
    return ["wait 2", "screenshot shelf.png", f"tap {level}", "wait 1", "tap Language_sw", "wait 1",
            "tap Language_en", "wait 1", "tap AutoNarrateButton", "wait 1", "tap AutoNarrateButton",
            "wait 1", "screenshot shelf-chosen.png", "tap LoadButton", "wait 5", "screenshot book.png",
            "tap Button_Page_Right_Arrow", "wait 2", "screenshot book-page1.png", "key back", "wait 1",
            "screenshot book-back.png", "key back", "wait 4",
            "screenshot shelf-again.png", "tap LoadButton", "wait 5", "screenshot book-again.png", "quit"]


def readings(bundle):
    """(name, arguments, script lines) of every reading."""
    found = []
    for description in sorted((bundle / "text").glob("*_*.json")):
        name = description.stem
        book = json.loads(description.read_text())
        script = book_script(book)
        found.append((f"{name}-narrated", ["--book", name], script))
        found.append((f"{name}-quiet", ["--book", name, "--no-narration"], script))
    for level in ("Level1", "Level2", "Level3"):
        found.append((f"shelf-{level}", [], shelf_script(level)))
    found.append(("shelf-quiet", ["--no-narration"], shelf_script("Level1")))
    return found


def run(args):
    program = Path(args.program).resolve()
    app = program.parent
    assets = Path(args.assets or app / "StreamingAssets").resolve()
    resources = Path(args.resources or app / "Resources").resolve()
    bundle = Path(args.bundle or program.parents[1] / "content" / "doririruvedazed")
    out = Path(args.out)
    failed = 0
    for name, extra, script in readings(bundle):
        if args.only and name not in args.only:
            continue
        folder = out / name
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        (folder / "script.txt").write_text("\n".join(script) + "\n")
        with tempfile.TemporaryDirectory() as data:
            command = [str(program), "--headless", "--assets", str(assets), "--resources", str(resources),
                       "--data", data, "--clock", CLOCK, "--script", str(folder / "script.txt"),
                       "--screenshot-dir", str(folder), "--log", str(folder / "log.txt"),
                       "--events", str(folder / "events.jsonl"), *extra]
            done = subprocess.run(command, capture_output=True, text=True)
        (folder / "exit.txt").write_text(f"{done.returncode}\n")
        if done.returncode != 0:
            print(f"reading-runs: {name} ended with {done.returncode}: {done.stderr.strip()[-400:]}")
            failed += 1
    return 1 if failed else 0


def compare(args):
    a, b = Path(args.first), Path(args.second)
    names_a = {p.relative_to(a) for p in a.rglob("*") if p.is_file()}
    names_b = {p.relative_to(b) for p in b.rglob("*") if p.is_file()}
    differ = sorted(str(n) for n in names_a & names_b if not filecmp.cmp(a / n, b / n, shallow=False))
    only = sorted(str(n) for n in (names_a - names_b if args.recorded else names_a ^ names_b))
    for name in differ:
        print(f"reading-runs: {name} differs")
    for name in only:
        print(f"reading-runs: {name} is only in {a if (a / name).exists() else b}")
    if differ or only:
        return 1
    print(f"reading-runs: the same {len(names_a)} files in {a} and {b}")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    verbs = parser.add_subparsers(dest="verb", required=True)
    one = verbs.add_parser("run")
    one.add_argument("--program", required=True)
    one.add_argument("--assets")
    one.add_argument("--resources")
    one.add_argument("--bundle", help="the unpacked demo bundle folder (for the books' pages)")
    one.add_argument("--out", required=True)
    one.add_argument("--only", nargs="*")
    two = verbs.add_parser("compare")
    two.add_argument("first")
    two.add_argument("second")
    two.add_argument("--recorded", action="store_true", help="compare only the first folder's files")
    args = parser.parse_args()
    return run(args) if args.verb == "run" else compare(args)


if __name__ == "__main__":
    sys.exit(main())
