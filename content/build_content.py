#!/usr/bin/env python3
"""Builds the demo bundle folder from the sources in content/.

Art (SVG) goes to sprites/, every actor gets an object template, and each book edition becomes a
book description in text/ with its narration: every word is spoken by espeak-ng in the edition's
language, the page's narration clip is those word clips laid end to end, and the page's
timestamps are the exact sample positions of each word in it, so that highlight and voice agree.

    build_content.py --content content --out build/.../bundle
"""

import argparse
import array
import json
import shutil
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

LEAD_IN_MS = 400        # silence before the first word of a page
WORD_GAP_MS = 160       # between words
SENTENCE_GAP_MS = 450   # after a word that ends a sentence
SILENCE_LEVEL = 350     # |sample| below this counts as silence when trimming a word


def fail(message):
    print(f"build_content: {message}", file=sys.stderr)
    sys.exit(1)


def speak(text, voice, workdir):
    """A trimmed recording of `text`: (sample rate, mono 16-bit samples)."""
    out = workdir / "word.wav"
    try:
        subprocess.run(["espeak-ng", "-v", voice, "-s", "125", "-w", str(out), text],
                       check=True, capture_output=True)
    except (OSError, subprocess.CalledProcessError) as error:
        fail(f"espeak-ng could not speak {text!r} in {voice}: {error}")
    with wave.open(str(out), "rb") as recording:
        if recording.getnchannels() != 1 or recording.getsampwidth() != 2:
            fail("espeak-ng wrote an unexpected WAV format")
        rate = recording.getframerate()
        samples = array.array("h", recording.readframes(recording.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    loud = [i for i, s in enumerate(samples) if abs(s) > SILENCE_LEVEL]
    if not loud:
        return rate, array.array("h")
    margin = rate // 100
    return rate, samples[max(0, loud[0] - margin):min(len(samples), loud[-1] + margin)]


def write_wav(path, rate, samples):
    data = array.array("h", samples)
    if sys.byteorder == "big":
        data.byteswap()
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(data.tobytes())


def ms(samples, rate):
    return round(samples * 1000 / rate)


def stanza_records(texts):
    records = []
    for entry in texts:
        if isinstance(entry, str):
            records.append({"text": entry, "customPosition": False, "x": 0, "y": 0})
        else:
            records.append({"text": entry["text"], "customPosition": True, "x": entry["x"], "y": entry["y"]})
    return records


def build_page(number, page, text_page, edition, actors, audio_dir, workdir):
    prefix = f"{edition['file']}_p{number}"
    stanzas = stanza_records(text_page["texts"])
    # A page's words, in the reader's order: stanza by stanza, cut at every single space.
    words = [word for stanza in stanzas for word in stanza["text"].split(" ")]
    star_words = set(text_page.get("starWords", []))
    word_keys = text_page.get("words", {})

    def word_index(key):
        if key not in word_keys:
            fail(f"{edition['file']} page {number}: no word for key {key!r}")
        if word_keys[key] not in words:
            fail(f"{edition['file']} page {number}: {word_keys[key]!r} is not on the page")
        return words.index(word_keys[key])

    labels = page["actors"]

    def actor_index(label):
        if label not in labels:
            fail(f"{edition['file']} page {number}: no actor {label!r} on the page")
        return labels.index(label)

    rate = None
    narration = array.array("h")
    timestamps = []
    for index, word in enumerate(words):
        entry = {"wordIdx": index, "start": 0, "end": 0, "audio": "", "starWord": "Yes" if word in star_words else "No"}
        if word:
            rate, clip = speak(word, edition["voice"], workdir)
            if not narration:
                narration.extend([0] * (rate * LEAD_IN_MS // 1000))
            entry["start"] = ms(len(narration), rate)
            narration.extend(clip)
            entry["end"] = ms(len(narration), rate)
            gap = SENTENCE_GAP_MS if word[-1] in ".!?" else WORD_GAP_MS
            narration.extend([0] * (rate * gap // 1000))
            clip_name = f"{prefix}_w{index}"
            write_wav(audio_dir / f"{clip_name}.wav", rate, clip)
            entry["audio"] = clip_name
        else:
            entry["start"] = entry["end"] = ms(len(narration), rate or 22050)
        timestamps.append(entry)

    audio_file = ""
    if page.get("narrate", True) and rate:
        audio_file = prefix
        write_wav(audio_dir / f"{prefix}.wav", rate, narration)

    draggable = set(page.get("draggable", []))
    game_objects = []
    for label in labels:
        record = {"label": label, "tag": "", "destroyOnCollision": "", "draggable": label in draggable,
                  "rotX": 0, "rotY": 0, "rotZ": 0}
        record.update(actors[label])
        game_objects.append(record)

    triggers = []
    for trigger in page.get("triggers", []):
        invokers = []
        for invoker in trigger.get("invokers", []):
            if "word" in invoker:
                invokers.append({"invokerType": 0, "invokerID": word_index(invoker["word"]),
                                 "symmetricallyPaired": invoker.get("symmetricallyPaired", False)})
            else:
                invokers.append({"invokerType": 1, "invokerID": actor_index(invoker["actor"]),
                                 "symmetricallyPaired": False})
        triggers.append({"type": trigger["type"], "prompts": trigger["prompts"], "invokers": invokers,
                         "sceneObjectId": actor_index(trigger["actor"]),
                         "Params": json.dumps(trigger.get("params", {}))})

    return {"pageNumber": number, "script": page.get("script", "GSManager"), "gameObjects": game_objects,
            "texts": stanzas, "audioFile": audio_file, "timestamps": timestamps, "triggers": triggers}


def build_book(book_dir, out, workdir):
    book = json.loads((book_dir / "book.json").read_text(encoding="utf-8"))
    for code, edition in book["editions"].items():
        texts = json.loads((book_dir / f"{code}.json").read_text(encoding="utf-8"))
        if len(texts["pages"]) != len(book["pages"]):
            fail(f"{book_dir.name}/{code}.json has {len(texts['pages'])} pages, book.json {len(book['pages'])}")
        pages = [build_page(n, page, texts["pages"][n], edition, book["actors"], out / "audio", workdir)
                 for n, page in enumerate(book["pages"])]
        description = {"id": book["id"], "language": edition["language"], "fontColor": "#000000",
                       "textStartPositionX": 0, "textStartPositionY": book["textStartPositionY"],
                       "textFontSize": book["textFontSize"], "pages": pages}
        (out / "text" / f"{edition['file'].lower()}.json").write_text(
            json.dumps(description, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", type=Path, required=True)
    parser.add_argument("--out", type=Path, required=True)
    args = parser.parse_args()

    out = args.out
    if out.exists():
        shutil.rmtree(out)
    for folder in ("text", "templates", "materials", "sprites", "animations", "audio"):
        (out / folder).mkdir(parents=True)

    for svg in sorted((args.content / "art").glob("*.svg")):
        shutil.copy(svg, out / "sprites" / svg.name)
        template = {"name": svg.stem, "spriteRenderer": {"sprite": svg.stem, "material": "ActorMaterial"}}
        (out / "templates" / f"{svg.stem}.json").write_text(json.dumps(template, indent=1) + "\n")
    (out / "materials" / "ActorMaterial.json").write_text(json.dumps({"color": [1, 1, 1, 1]}) + "\n")
    for animation in sorted((args.content / "animations").glob("*.json")):
        shutil.copy(animation, out / "animations" / animation.name)

    with tempfile.TemporaryDirectory() as work:
        for book_dir in sorted(p for p in (args.content / "books").iterdir() if (p / "book.json").exists()):
            build_book(book_dir, out, Path(work))


if __name__ == "__main__":
    main()
