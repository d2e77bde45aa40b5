#!/usr/bin/env python3
"""Opens a long book headless and prints its cost beside a short one's.

    bench/long_book_figures.py [--build build/release] [--pages 10000] [--runs 5] [--program P...]

Makes a bundle of the demo content with two more books whose pages repeat kiki_en's (one of 10
pages, one of --pages pages), packs it with the build's bundle-packer, and opens each book headless
for a few frames under /usr/bin/time -v: the median wall and CPU seconds and peak RSS of --runs runs,
and the long book's extra cost over the short one's. With --program (given more than once, say a
build before a change and one after), each of those programs reads the same bundle instead.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile


def make_book(source, pages):
    book = dict(source)
    book["pages"] = [dict(source["pages"][i % len(source["pages"])], pageNumber=i) for i in range(pages)]
    return book


def measure(program, assets, resources, book, runs):
    walls, cpus, rss = [], [], []
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as data:
            result = subprocess.run(
                ["/usr/bin/time", "-v", program, "--headless", "--book", book, "--quit-after", "0.05",
                 "--assets", assets, "--resources", resources, "--data", data],
                capture_output=True, text=True)
        fields = {}
        for line in result.stderr.splitlines():
            key, _, value = line.strip().rpartition(": ")
            fields[key] = value
        if "Maximum resident set size (kbytes)" not in fields:
            sys.exit(f"no figures for {book}:\n{result.stderr[-2000:]}")
        wall = fields["Elapsed (wall clock) time (h:mm:ss or m:ss)"].split(":")
        walls.append(float(wall[-1]) + 60 * float(wall[-2]))
        cpus.append(float(fields["User time (seconds)"]) + float(fields["System time (seconds)"]))
        rss.append(int(fields["Maximum resident set size (kbytes)"]) / 1024)
    return statistics.median(walls), statistics.median(cpus), statistics.median(rss)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--pages", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--program", action="append", help="a picturebook to measure (default: the build's)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    with tempfile.TemporaryDirectory() as work:
        content = os.path.join(work, "doririruvedazed")
        shutil.copytree(os.path.join(build, "content", "doririruvedazed"), content)
        with open(os.path.join(content, "text", "kiki_en.json"), encoding="utf-8") as f:
            source = json.load(f)
        for name, pages in (("short_en", 10), ("long_en", args.pages)):
            with open(os.path.join(content, "text", name + ".json"), "w", encoding="utf-8") as f:
                json.dump(make_book(source, pages), f)
        assets = os.path.join(work, "assets")
        os.makedirs(os.path.join(assets, "AssetBundles"))
        subprocess.run([os.path.join(build, "tools", "bundle-packer", "bundle-packer"), content,
                        os.path.join(assets, "AssetBundles", "doririruvedazed")], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        programs = args.program or [os.path.join(build, "app", "picturebook")]
        resources = os.path.join(build, "app", "Resources")
        figures = [(program, measure(program, assets, resources, "short_en", args.runs),
                    measure(program, assets, resources, "long_en", args.runs)) for program in programs]
    for program, short, long in figures:
        print(program)
        print(f"  {'book':<22}{'wall s':>10}{'CPU s':>10}{'peak MB':>10}")
        print(f"  {'10 pages':<22}{short[0]:>10.3f}{short[1]:>10.3f}{short[2]:>10.1f}")
        print(f"  {f'{args.pages} pages':<22}{long[0]:>10.3f}{long[1]:>10.3f}{long[2]:>10.1f}")
        print(f"  {'long over short':<22}{long[0] - short[0]:>10.3f}{long[1] - short[1]:>10.3f}"
              f"{long[2] - short[2]:>10.1f}")


if __name__ == "__main__":
    main()
