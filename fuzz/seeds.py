#!/usr/bin/env python3
"""Seed corpora for the fuzz targets, one folder per target, made from the demo content.

    fuzz/seeds.py --source . --build build/asan --out build/fuzz/seeds

Reads the demo bundle folder the build writes (BUILD/content/doririruvedazed), the built-in
resources and the content sources. Pictures the demo has only as SVG and sounds it has only as
WAV are made here in the other formats (PNG written directly, OGG and odd WAVs by sox).
"""

import argparse
import hashlib
import io
import json
import shutil
import struct
import subprocess
import tempfile
import zipfile
import zlib
from pathlib import Path


class Seeds:
    def __init__(self, out: Path):
        self.out = out
        if out.exists():
            shutil.rmtree(out)

    def add(self, target: str, data: bytes, name: str = ""):
        folder = self.out / target
        folder.mkdir(parents=True, exist_ok=True)
        digest = hashlib.sha1(data).hexdigest()[:12]
        (folder / (f"{name}-{digest}" if name else digest)).write_bytes(data)

    def count(self) -> dict:
        return {d.name: len(list(d.iterdir())) for d in sorted(self.out.iterdir())}


def png(width: int, height: int, colour_type: int, bit_depth: int = 8, palette: bool = False,
        transparency: bytes = b"") -> bytes:
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    row_bytes = (width * channels * bit_depth + 7) // 8
    rows = b""
    for y in range(height):
        row = bytes((x * 37 + y * 91) & 0xFF for x in range(row_bytes))
        rows += bytes([y % 5]) + row  # every filter type in turn
    def chunk(kind: bytes, body: bytes) -> bytes:
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bit_depth,
                                                             colour_type, 0, 0, 0))
    if palette:
        data += chunk(b"PLTE", bytes(range(48)))
    if transparency:
        data += chunk(b"tRNS", transparency)
    return data + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def sox(args: list, suffix: str) -> bytes:
    with tempfile.TemporaryDirectory() as folder:
        out = Path(folder) / ("clip" + suffix)
        subprocess.run(["sox", "-n", *args, str(out), "synth", "0.05", "sine", "440"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return out.read_bytes()


def bundle(entries: dict, stored: bool = False) -> bytes:
    buffer = io.BytesIO()
    method = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
    with zipfile.ZipFile(buffer, "w", method) as archive:
        for name, data in sorted(entries.items()):
            archive.writestr(name, data)
    return buffer.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", type=Path, required=True)
    parser.add_argument("--build", type=Path, required=True)
    parser.add_argument("--out", type=Path, required=True)
    args = parser.parse_args()
    demo = args.build / "content" / "doririruvedazed"
    resources = args.source / "resources"
    seeds = Seeds(args.out)

    def files(folder: Path, pattern: str):
        return sorted(p for p in folder.glob(pattern) if p.is_file())

    # Book descriptions, their trigger parameters and the JSON cutter's keys.
    descriptions = files(demo / "text", "*.json")
    for path in descriptions:
        text = path.read_bytes()
        seeds.add("BookDescription", text, path.stem)
        seeds.add("BookScene", text, path.stem)
        for key in (b"pages", b"gameObjects", b"triggers", b"texts"):
            seeds.add("JsonHelper", key + b"\n" + text, path.stem)
        book = json.loads(text)
        for page in book.get("pages") or []:
            for trigger in page.get("triggers") or []:
                if isinstance(trigger.get("Params"), str):
                    seeds.add("TriggerParams", trigger["Params"].encode())
    seeds.add("JsonHelper", b"Params\n" + json.dumps({"Params": {"a": {"b": 1}}}).encode())
    seeds.add("TriggerParams", b"{}")

    # Object templates, materials, animations, controllers, sprite settings.
    for path in files(demo / "templates", "*.json") + files(resources / "templates", "**/*.json"):
        seeds.add("ObjectTemplate", path.read_bytes(), path.stem)
    for path in files(demo / "materials", "*.json"):
        seeds.add("Material", path.read_bytes(), path.stem)
    for path in files(demo / "animations", "*.json"):
        seeds.add("Animation", path.read_bytes(), path.stem)
    seeds.add("Animation", json.dumps({"frames": ["bird-1", "bird-2"], "secondsPerFrame": 0.1,
                                       "loop": True}).encode())
    for path in files(resources / "controllers", "**/*.json"):
        seeds.add("Controller", path.read_bytes(), path.stem)
    for path in files(demo / "sprites", "*.json") + files(resources / "sprites", "**/*.json"):
        seeds.add("SpriteSettings", path.read_bytes(), path.stem)
    seeds.add("SpriteSettings", json.dumps({"pivot": [0.5, 0.5], "pixelsPerUnit": 100}).encode())

    # Pictures: the demo's SVGs, and PNGs of every colour type.
    svgs = files(args.source / "content" / "pictures", "*.svg") + files(resources / "sprites", "**/*.svg")
    for path in svgs:
        seeds.add("SpriteSvg", path.read_bytes(), path.stem)
    pngs = [png(8, 8, 6), png(5, 3, 2), png(7, 7, 0, 1), png(6, 4, 0, 16), png(4, 4, 4),
            png(9, 2, 3, 4, palette=True, transparency=bytes([0, 128, 255])), png(16, 16, 2, 16),
            png(3, 3, 0, 8, transparency=b"\x00\x07")]
    for data in pngs:
        seeds.add("SpritePng", data)

    # Sounds: the shortest demo clips and the built-in ones, and other encodings made by sox.
    wavs = sorted(files(demo / "audio", "*.wav"), key=lambda p: p.stat().st_size)[:4]
    wavs += files(args.build / "app" / "Resources" / "audio", "**/*.wav")
    for path in wavs:
        seeds.add("AudioWav", path.read_bytes(), path.stem)
    for rate, channels, bits, encoding in ((8000, 1, 8, "unsigned-integer"), (22050, 2, 16, "signed-integer"),
                                           (44100, 1, 24, "signed-integer"), (11025, 1, 32, "floating-point"),
                                           (8000, 1, 4, "ima-adpcm"), (8000, 1, 8, "u-law")):
        seeds.add("AudioWav", sox(["-r", str(rate), "-c", str(channels), "-b", str(bits), "-e", encoding], ".wav"))
    for rate, channels in ((8000, 1), (44100, 2), (22050, 1)):
        seeds.add("AudioOgg", sox(["-r", str(rate), "-c", str(channels)], ".ogg"))

    # Whole bundles: small ones, each a slice of the demo.
    demo_entries = {p.relative_to(demo).as_posix(): p.read_bytes() for p in files(demo, "**/*")}
    json_only = {k: v for k, v in demo_entries.items() if k.endswith(".json")}
    seeds.add("Bundle", bundle(json_only), "json")
    seeds.add("Bundle", bundle({k: v for k, v in json_only.items() if not k.startswith("text/")}, stored=True),
              "stored")
    for svg in sorted(k for k in demo_entries if k.endswith(".svg"))[:4]:
        name = Path(svg).stem
        entries = {svg: demo_entries[svg]}
        if f"templates/{name}.json" in demo_entries:
            entries[f"templates/{name}.json"] = demo_entries[f"templates/{name}.json"]
        seeds.add("Bundle", bundle(entries), name)
    short = [k for k in demo_entries if k.startswith("audio/")]
    short.sort(key=lambda k: len(demo_entries[k]))
    seeds.add("Bundle", bundle({**{k: demo_entries[k] for k in short[:2]},
                                "sprites/dot.png": pngs[0], "scenes/Books/Page.unity": b"",
                                "controllers/zoom.json": json.dumps({"states": [{"name": "a", "length": 1}]})}),
              "mixed")

    # The files a device keeps, the scripts that drive a run and command lines.
    usage = {"tabletID": {"kiki_en": {"page 1": {
        "IN_APP_SECTION": [{"IN_TIME": "2024-01-01 10:00:00", "TIME_SPENT": "12"}],
        "IN_APP_TOUCH": [{"LABEL": "cat", "TIME": "2024-01-01 10:00:03"}],
        "IN_APP_RESPONSE": [{"SELECTION": "cat", "ANSWER": "cat", "FOILS": ["dog"], "TIME_ELAPSED": "2"}]}}}}
    seeds.add("UsageLog", json.dumps(usage).encode())
    seeds.add("UsageLog", b'{"tabletID": {} }')
    seeds.add("Preferences", json.dumps({"reader_language": 1}, indent=2).encode())
    seeds.add("Preferences", b"{}")
    for script in ("wait 2\nscreenshot page0.png\ntap Button_Page_Right_Arrow\nwait 2\nquit\n",
                   "# a drag\npress 100 200\ndrag 300 200\nrelease\nframes 3\nkey back\n",
                   "tap 640 400\nwait 0.5\ntap Home\n"):
        seeds.add("InputScript", script.encode())
    for line in (["--headless", "--book", "kiki_en", "--quit-after", "10", "--dt", "0.02"],
                 ["--scene", "shelf", "--size", "800x600", "--no-narration", "--clock", "2024-02-29T08:30:00"],
                 ["--assets", "a", "--data", "d", "--resources", "r", "--script", "s.txt", "--log", "l",
                  "--events", "e", "--screenshot-dir", "shots", "--record-audio", "x.wav"],
                 ["--help"]):
        seeds.add("CommandLine", "\0".join(line).encode())

    for target, count in seeds.count().items():
        print(f"seeds: {target}: {count}")


if __name__ == "__main__":
    main()
