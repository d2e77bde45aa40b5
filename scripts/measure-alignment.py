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

    scripts/measure-alignment.py [--pages N] [--rounds R] [--seed S] [--keep DIR]

Runs outside CI (a few minutes on one core).
"""

import argparse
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
NOISE_DB = -50          # white noise under the speech (dB of full scale)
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
    import subprocess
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
    audio = audio + rng.normal(0, 10 ** (NOISE_DB / 20), len(audio))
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


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pages", type=int, default=0, help="pages per language (default: all the demo text)")
    parser.add_argument("--rounds", type=int, default=2,
                        help="times each voice says each page, with pauses, noise and a rate of their own")
    parser.add_argument("--seed", type=int, default=31)
    parser.add_argument("--keep", type=Path, help="keep the recordings here")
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
    return 0


if __name__ == "__main__":
    sys.exit(main())
