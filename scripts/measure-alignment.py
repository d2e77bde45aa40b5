#!/usr/bin/python3
"""How well the book builder finds word times in a page recording.

Makes a test set and aligns it as the builder does, printing per language the median and the
95th percentile of the word-start error, and the time to align a 30-word page:

- pages of the demo books' text (English and Swahili), each said by espeak-ng voices, speeds and
  pitches other than the aligner's own, word by word, with pauses of their own between words and
  longer ones between sentences, a little noise, at another sample rate, some in stereo; the truth
  is where each word was put;
- one real human recording, the channel names alsa-utils ships (/usr/share/sounds/alsa), laid
  end to end as one page, with labels made by hand (scripts/alignment/alsa-channels.txt).

With --reader BUILD_DIR (a release build) it also builds demo editions (sky and bird in English,
bird in Swahili) with recorded narration (other voices, their word times found), reads each in the
reader headless with --record-audio and a screenshot every frame, and prints how long after (or
before) its sound in the recorded output each word lights up.

    scripts/measure-alignment.py [--pages N] [--rounds R] [--seed S] [--keep DIR] [--reader BUILD_DIR]

Runs outside CI (a few minutes on one core).
"""

import argparse
import json
import shutil
import subprocess
import sys
import tempfile
import time
import wave
from pathlib import Path

import numpy as np
from scipy.signal import resample_poly

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools" / "book-builder"))
sys.dont_write_bytecode = True

from bookbuilder import aligner  # noqa: E402
from bookbuilder.narration import Recording  # noqa: E402
from bookbuilder.problems import Problems  # noqa: E402
from bookbuilder.source import read_edition_text  # noqa: E402

# Voices of the test set: (espeak-ng voice, words per minute, pitch 0-99); none is the aligner's
# own plain voice at its speed.
SPEAKERS = {
    "English": [("en-us+f3", 140, 70), ("en-gb+m3", 190, 35), ("en-us+f5", 170, 80), ("en+m7", 125, 25)],
    "Swahili": [("sw+f2", 145, 70), ("sw+m3", 185, 30), ("sw+f4", 165, 85), ("sw+m6", 130, 40)],
}
CODES = {"English": "en", "Swahili": "sw"}
RATES = (48000, 22050, 44100, 32000)
NOISE_DB = (-55, -40)   # white noise under the speech (dB of full scale), a level of its own per page
ALSA = Path("/usr/share/sounds/alsa")
HUMAN_LABELS = ROOT / "scripts" / "alignment" / "alsa-channels.txt"
PAGE_WORDS = 30


def text_pages(language):
    """The demo books' pages in `language`, joined into pages of about 30 words."""
    words, problems = [], Problems()
    for text in sorted((ROOT / "content" / "books").glob(f"*/{CODES[language]}.txt")):
        for page in read_edition_text(text, problems) or []:
            words += page.all_words()
    pages = [words[i:i + PAGE_WORDS] for i in range(0, len(words), PAGE_WORDS)]
    return [page for page in pages if len(page) >= 10]


def espeak(word, voice, speed, pitch, folder):
    path = folder / "word.wav"
    subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", str(path), "--stdin"],
                   input=word.encode(), check=True, capture_output=True)
    with wave.open(str(path), "rb") as audio:
        rate = audio.getframerate()
        samples = np.frombuffer(audio.readframes(audio.getnframes()), dtype="<i2").astype(np.float32) / 32768
    loud = np.flatnonzero(np.abs(samples) > 0.01)
    return rate, samples[loud[0]:loud[-1] + 1] if len(loud) else samples[:0]


def generated_page(words, speaker, rng, folder):
    """(path of a recording of `words`, each word's true start in seconds)."""
    voice, speed, pitch = speaker
    pieces, starts, at, rate = [], [], 0, None
    lead = rng.uniform(0.2, 1.0)
    for word in words:
        rate, samples = espeak(word, voice, speed, pitch, folder)
        if not pieces:
            pieces.append(np.zeros(round(lead * rate), np.float32))
            at = len(pieces[0])
        starts.append(at / rate)
        if word.endswith((".", "!", "?")):
            gap = rng.uniform(0.35, 0.8)
        elif word.endswith((",", ";", ":")):
            gap = rng.uniform(0.15, 0.35)
        else:
            gap = rng.uniform(0.0, 0.08)
        pause = np.zeros(round(gap * rate), np.float32)
        pieces += [samples, pause]
        at += len(samples) + len(pause)
    pieces.append(np.zeros(round(rng.uniform(0.3, 1.0) * rate), np.float32))
    audio = np.concatenate(pieces) * rng.uniform(0.3, 0.9)
    target = int(rng.choice(RATES))
    divisor = np.gcd(target, rate)
    audio = resample_poly(audio, target // divisor, rate // divisor)
    audio = audio + rng.normal(0, 10 ** (rng.uniform(*NOISE_DB) / 20), len(audio))
    channels = 2 if rng.random() < 0.5 else 1
    frames = np.repeat(audio[:, None], channels, axis=1)
    path = folder / f"page-{len(list(folder.glob('page-*')))}.wav"
    with wave.open(str(path), "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(target)
        out.writeframes((np.clip(frames, -1, 1) * 32767).astype("<i2").tobytes())
    return path, starts


def human_page(folder):
    """The alsa-utils channel names laid end to end as one page: (path, words, true starts)."""
    names, words, starts, pieces, at = [], [], [], [], 0.0
    for line in HUMAN_LABELS.read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        name, start, word = line.split("\t")
        if name not in names:
            names.append(name)
            with wave.open(str(ALSA / f"{name}.wav"), "rb") as audio:
                rate = audio.getframerate()
                samples = np.frombuffer(audio.readframes(audio.getnframes()), dtype="<i2")
            offset = at
            pieces.append(samples)
            at += len(samples) / rate
        words.append(word)
        starts.append(offset + float(start))
    path = folder / "human.wav"
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(np.concatenate(pieces).astype("<i2").tobytes())
    return path, words, starts


def align(path, words, voice, folder):
    began = time.perf_counter()
    recording = Recording(path)
    times = aligner.align(recording.analysis, words, voice, folder)
    return times, time.perf_counter() - began


def report(name, errors, seconds=None):
    errors = np.abs(np.array(errors)) * 1000
    line = (f"{name}: {len(errors)} words, word-start error median {np.median(errors):.0f} ms, "
            f"95th percentile {np.percentile(errors, 95):.0f} ms, worst {errors.max():.0f} ms")
    if seconds:
        line += f"; a {PAGE_WORDS}-word page aligned in {np.median(seconds):.2f} s (median), {max(seconds):.2f} s (most)"
    print(line)


FRAME_S = 1 / 60          # the reader's headless time step
PAGE_TAIL_S = 0.8         # screenshots after a page's last word
# The demo editions read in the reader: (book, edition, the voice that records it).
READER_EDITIONS = [("sky", "en", ("en-us+f3", 140, 70)), ("bird", "en", ("en-gb+m3", 170, 35)),
                   ("bird", "sw", ("sw+f2", 145, 70))]


def screenshots(folder, pattern):
    """Every screenshot matching `pattern` (an ffmpeg image sequence) as an array of RGB frames."""
    run = subprocess.run(["ffmpeg", "-v", "error", "-i", str(folder / pattern), "-f", "rawvideo", "-pix_fmt", "rgb24",
                          "-"], capture_output=True, check=True)
    return np.frombuffer(run.stdout, np.uint8)


def word_boxes(frame, colour, count):
    """The (top, bottom, left, right) of each word drawn in `colour` in the lower third of a frame,
    in reading order; None when there are not `count` of them."""
    height = frame.shape[0]
    lower = frame[height * 2 // 3:].astype(int)
    text = (np.abs(lower - np.array(colour)).sum(axis=2) < 90)
    rows = np.flatnonzero(text.sum(axis=1) > 3)
    if not len(rows):
        return None
    bands, start = [], rows[0]
    for a, b in zip(rows, rows[1:]):
        if b - a > 8:
            bands.append((start, a + 1))
            start = b
    bands.append((start, rows[-1] + 1))
    boxes = []
    for top, bottom in bands:
        columns = np.flatnonzero(text[top:bottom].any(axis=0))
        left = columns[0]
        for a, b in zip(columns, columns[1:]):
            if b - a > 12:
                boxes.append((top + height * 2 // 3, bottom + height * 2 // 3, left, a + 1))
                left = b
        boxes.append((top + height * 2 // 3, bottom + height * 2 // 3, left, columns[-1] + 1))
    return boxes if len(boxes) == count else None


def measure_reader(build, folder, rng, name, code, speaker):
    """Each word's highlight against its sound, through the reader: a list of (page, word, ms late,
    ms of that which is the found start's own error)."""
    book = folder / name
    shutil.copytree(ROOT / "content" / "books" / name, book)
    description = json.loads((book / "book.json").read_text())
    description["editions"] = {code: dict(description["editions"][code], narration="recorded")}
    edition = description["editions"][code]["file"]
    (book / "book.json").write_text(json.dumps(description))
    problems = Problems()
    pages = read_edition_text(book / f"{code}.txt", problems)
    truth = []
    for number, page in enumerate(pages):
        path, starts = generated_page(page.all_words(), speaker, rng, folder)
        (book / "recordings" / code).mkdir(parents=True, exist_ok=True)
        shutil.move(path, book / "recordings" / code / f"page{number}.wav")
        truth.append(starts)
    assets = folder / "assets"
    bundle_folder = folder / "bundle"
    subprocess.run([sys.executable, str(ROOT / "tools" / "book-builder" / "book-builder"), str(book),
                    "--pictures", str(ROOT / "content" / "pictures"), "--animations", str(ROOT / "content" / "animations"),
                    "--folder", str(bundle_folder), "--bundle", str(assets / "AssetBundles" / "doririruvedazed"),
                    "--packer", str(build / "tools" / "bundle-packer" / "bundle-packer"), "--no-check"],
                   check=True, capture_output=True)
    built = json.loads((bundle_folder / "text" / f"{edition.lower()}.json").read_text())

    # The script: a screenshot every frame of a page, then on to the next; once without narration
    # for the words' places, once with it.
    reader = build / "app" / "picturebook"
    frames_per_page = []
    for page in built["pages"]:
        clip = folder / "bundle" / "audio" / f"{page['audioFile']}.wav"
        with wave.open(str(clip), "rb") as audio:
            length = audio.getnframes() / audio.getframerate()
        frames_per_page.append(round((length - page["timestamps"][0]["start"] / 1000 + PAGE_TAIL_S) / FRAME_S))
    lines, frame = [], 0
    starts_at = []
    for number, count in enumerate(frames_per_page):
        starts_at.append(frame)
        for _ in range(count):
            frame += 1
            lines += ["frames 1", f"screenshot p{number}-{frame:05d}.png"]
        if number + 1 < len(frames_per_page):  # the last page has no arrow
            lines.append("tap Button_Page_Right_Arrow")
            frame += 2  # pressed in one frame, released in the next
    lines.append("quit")
    (folder / "reader.txt").write_text("\n".join(lines) + "\n")
    (folder / "still.txt").write_text("tap Button_Page_Right_Arrow\n".join(
        f"frames 2\nscreenshot still{n}.png\n" for n in range(len(frames_per_page))) + "quit\n")
    for script, extra in (("still.txt", ["--no-narration"]), ("reader.txt", ["--record-audio", str(folder / "out.wav")])):
        shots = folder / script.split(".")[0]
        shots.mkdir()
        subprocess.run([str(reader), "--headless", "--assets", str(assets), "--book", edition, "--data",
                        str(folder / f"data-{script}"), "--script", str(folder / script), "--screenshot-dir", str(shots),
                        "--resources", str(ROOT / "resources")] + extra, check=True, capture_output=True)

    with wave.open(str(folder / "out.wav"), "rb") as audio:
        played = np.frombuffer(audio.readframes(audio.getnframes()), "<i2").reshape(-1, audio.getnchannels())
        played_rate = audio.getframerate()
    played = played.mean(axis=1) / 32768
    results = []
    for number, page in enumerate(built["pages"]):
        colour = tuple(int(page.get("fontColor", built["fontColor"])[i:i + 2], 16) for i in (1, 3, 5))
        still = screenshots(folder / "still", f"still{number}.png").reshape(800, 1280, 3)
        words = pages[number].all_words()
        boxes = word_boxes(still, colour, len(words))
        if boxes is None:
            print(f"page {number}: the words could not be told apart on the screen")
            continue
        shots = sorted((folder / "reader").glob(f"p{number}-*.png"))
        first_frame = int(shots[0].stem.split("-")[1])
        run = subprocess.run(["ffmpeg", "-v", "error", "-start_number", str(first_frame), "-i",
                              str(folder / "reader" / f"p{number}-%05d.png"), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                             capture_output=True, check=True)
        frames = np.frombuffer(run.stdout, np.uint8).reshape(-1, 800, 1280, 3).astype(np.int16)
        # Where the page's clip is in what the speaker played.
        with wave.open(str(folder / "bundle" / "audio" / f"{page['audioFile']}.wav"), "rb") as audio:
            clip = np.frombuffer(audio.readframes(audio.getnframes()), "<i2") / 32768
        from_first = clip[round(page["timestamps"][0]["start"] / 1000 * played_rate):]
        begin = max(0, round(first_frame * FRAME_S * played_rate) - played_rate // 2)
        window = played[begin:begin + len(from_first) + played_rate]
        lag = int(np.argmax(np.correlate(window, from_first[:played_rate], mode="valid")))
        play_start = (begin + lag) / played_rate  # where the first word's start was played
        labels = [float(line.split("\t")[0]) for line in
                  (book / "recordings" / code / f"page{number}.txt").read_text().splitlines() if line]
        offset = labels[0] - page["timestamps"][0]["start"] / 1000  # the clip's start in the recording
        for index, (box, true_start) in enumerate(zip(boxes, truth[number])):
            top, bottom, left, right = box
            quarter = (right - left) // 4
            core = frames[:, top:bottom, left + quarter:right - quarter]
            change = np.abs(core - still[top:bottom, left + quarter:right - quarter].astype(np.int16)).mean(axis=(1, 2, 3))
            lit = np.flatnonzero(change > 8)
            if not len(lit):
                print(f"page {number}: word {index} {words[index]!r} never lit")
                continue
            lit_time = (first_frame + lit[0]) * FRAME_S
            sound_time = play_start + (true_start - offset) - page["timestamps"][0]["start"] / 1000
            results.append((number, words[index], (lit_time - sound_time) * 1000, (labels[index] - true_start) * 1000))
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pages", type=int, default=0, help="pages per language (default: all the demo text)")
    parser.add_argument("--rounds", type=int, default=2,
                        help="times each voice says each page, with pauses, noise and a rate of their own")
    parser.add_argument("--seed", type=int, default=31)
    parser.add_argument("--keep", type=Path, help="keep the recordings here")
    parser.add_argument("--reader", type=Path, metavar="BUILD_DIR",
                        help="also measure the highlight in the reader of this build (build/release)")
    args = parser.parse_args()
    rng = np.random.default_rng(args.seed)
    with tempfile.TemporaryDirectory(prefix="alignment-") as scratch:
        folder = args.keep or Path(scratch)
        folder.mkdir(parents=True, exist_ok=True)
        for language, speakers in SPEAKERS.items():
            errors, seconds = [], []
            pages = text_pages(language)
            if args.pages:
                pages = pages[:args.pages]
            for words in pages * args.rounds:
                for speaker in speakers:
                    path, truth = generated_page(words, speaker, rng, folder)
                    times, took = align(path, words, aligner.LANGUAGE_VOICES[language], folder)
                    errors += [found.start - true for found, true in zip(times, truth)]
                    if len(words) == PAGE_WORDS:
                        seconds.append(took)
            report(language, errors, seconds)
        if HUMAN_LABELS.exists() and ALSA.exists():
            path, words, truth = human_page(folder)
            times, _ = align(path, words, "en-us", folder)
            errors = [found.start - true for found, true in zip(times, truth)]
            report("English, human (alsa-utils)", errors)
            for word, found, true in zip(words, times, truth):
                print(f"    {word:10} found {found.start:6.3f} s, labelled {true:6.3f} s, cost {found.cost:.2f}")
        else:
            print("no human recording: install alsa-utils (scripts/debian-packages.txt)")
        if args.reader:
            results = []
            for name, code, speaker in READER_EDITIONS:
                reader_folder = folder / f"reader-{name}-{code}"
                shutil.rmtree(reader_folder, ignore_errors=True)
                reader_folder.mkdir()
                results += [(f"{name}_{code}",) + row
                            for row in measure_reader(args.reader.resolve(), reader_folder, rng, name, code, speaker)]
            late = np.array([row[3] for row in results])
            print(f"Reader: {len(late)} words of the demo books {', '.join(sorted({row[0] for row in results}))}, "
                  f"recorded and aligned: each lights up {np.median(late):+.0f} ms (median) after its sound, "
                  f"from {late.min():+.0f} to {late.max():+.0f} ms")
            for edition, number, word, ms, found in results:
                print(f"    {edition} page {number} {word:10} lit {ms:+5.0f} ms after its sound "
                      f"(its found start: {found:+4.0f} ms)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
