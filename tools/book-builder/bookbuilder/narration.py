"""A page's narration and word timings: spoken by espeak-ng, or cut from the author's recording.

Spoken: every word is spoken on its own, the page's clip is those clips laid end to end, and each
word's timestamps are the exact sample positions in it. Recorded: one audio file per page and a
label file of word timings (start, end, word: tab-separated seconds, the label track that audio
editors such as Audacity export), checked against the page's words; each word's own clip is cut
from the recording.
"""

import array
import string
import subprocess
import sys
import wave
from dataclasses import dataclass, field

from .problems import BuildFailed

LEAD_IN_MS = 400        # silence before the first word of a page
WORD_GAP_MS = 160       # between words
SENTENCE_GAP_MS = 450   # after a word that ends a sentence
SILENCE_LEVEL = 350     # |sample| below this counts as silence when trimming a word
RECORDING_EXTENSIONS = (".wav", ".ogg")
# Punctuation a label may leave off its word ("ball" labels "ball.").
WORD_PUNCTUATION = string.punctuation + "“”‘’«»¡¿…–—"


@dataclass
class PageNarration:
    timestamps: list = field(default_factory=list)  # one {"start", "end", "audio"} per word, ms
    audio_file: str = ""                             # the page's clip, "" for none


# The sample rate the reader mixes at: clips already at it are used as they are.
READER_RATE = 44100

def ms(samples, rate):
    return round(samples * 1000 / rate)


def write_wav(path, rate, samples, width=2, channels=1):
    if isinstance(samples, array.array):
        data = array.array("h", samples)
        if sys.byteorder == "big":
            data.byteswap()
        samples = data.tobytes()
    with wave.open(str(path), "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(width)
        out.setframerate(rate)
        out.writeframes(samples)


# Narration goes into the bundle as Ogg Vorbis at the reader's rate: a tenth of the WAV's bytes on
# the wire, and still nothing to resample when a page opens. Quality 4 keeps speech clear.
VORBIS_QUALITY = 4


def store_clip(path, rate, samples, workdir, width=2, channels=1):
    """`samples` (16-bit) as the bundle's clip `path` (.ogg), through a WAV in `workdir`."""
    wav = workdir / "clip.wav"
    write_wav(wav, rate, samples, width, channels)
    try:
        subprocess.run(["sox", str(wav), "-r", str(READER_RATE), "-C", str(VORBIS_QUALITY), str(path)],
                       check=True, capture_output=True)
    except (OSError, subprocess.CalledProcessError) as error:
        raise BuildFailed(f"sox could not encode {path.name} as Ogg Vorbis: {error}") from error


def to_reader_rate(source, target, failure):
    """`source` as 16-bit WAV at the reader's own rate, so that the tablet has no resampling to do
    when a page opens; `failure` begins the message when sox cannot."""
    try:
        subprocess.run(["sox", str(source), "-r", str(READER_RATE), "-b", "16", str(target)], check=True,
                       capture_output=True)
    except (OSError, subprocess.CalledProcessError) as error:
        raise BuildFailed(f"{failure}: {error}") from error


def speak(text, voice, workdir):
    """A trimmed recording of `text`: (sample rate, mono 16-bit samples)."""
    spoken = workdir / "spoken.wav"
    out = workdir / "word.wav"
    try:
        subprocess.run(["espeak-ng", "-v", voice, "-s", "125", "-w", str(spoken), text],
                       check=True, capture_output=True)
    except (OSError, subprocess.CalledProcessError) as error:
        raise BuildFailed(f"espeak-ng could not speak {text!r} in {voice}: {error}") from error
    to_reader_rate(spoken, out, f"sox could not resample the speech of {text!r}")
    with wave.open(str(out), "rb") as recording:
        if recording.getnchannels() != 1 or recording.getsampwidth() != 2:
            raise BuildFailed("espeak-ng wrote an unexpected WAV format")
        rate = recording.getframerate()
        samples = array.array("h", recording.readframes(recording.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    loud = [i for i, s in enumerate(samples) if abs(s) > SILENCE_LEVEL]
    if not loud:
        return rate, array.array("h")
    margin = rate // 100
    return rate, samples[max(0, loud[0] - margin):min(len(samples), loud[-1] + margin)]


def spoken_page(words, voice, prefix, narrate, audio_dir, workdir):
    rate = None
    narration = array.array("h")
    narration_result = PageNarration()
    for index, word in enumerate(words):
        entry = {"start": 0, "end": 0, "audio": ""}
        if word:
            rate, clip = speak(word, voice, workdir)
            if not narration:
                narration.extend([0] * (rate * LEAD_IN_MS // 1000))
            entry["start"] = ms(len(narration), rate)
            narration.extend(clip)
            entry["end"] = ms(len(narration), rate)
            gap = SENTENCE_GAP_MS if word[-1] in ".!?" else WORD_GAP_MS
            narration.extend([0] * (rate * gap // 1000))
            clip_name = f"{prefix}_w{index}"
            store_clip(audio_dir / f"{clip_name}.ogg", rate, clip, workdir)
            entry["audio"] = clip_name
        else:
            entry["start"] = entry["end"] = ms(len(narration), rate or READER_RATE)
        narration_result.timestamps.append(entry)
    if narrate and rate:
        narration_result.audio_file = prefix
        store_clip(audio_dir / f"{prefix}.ogg", rate, narration, workdir)
    return narration_result


def spoken_form(word):
    stripped = word.strip(WORD_PUNCTUATION).casefold()
    return stripped or word.casefold()


def read_labels(path, problems):
    """(start s, end s, label, line) of every label of an audio editor's label file."""
    labels = []
    try:
        lines = path.read_text(encoding="utf-8-sig").splitlines()
    except (OSError, UnicodeDecodeError) as error:
        problems.error(path, f"cannot be read: {error}")
        return labels
    for number, line in enumerate(lines, start=1):
        # Audacity writes a frequency range as an extra line starting with a backslash.
        if not line.strip() or line.startswith("\\"):
            continue
        fields = line.split("\t")
        try:
            start, end = float(fields[0]), float(fields[1])
        except (ValueError, IndexError):
            problems.error(f"{path}:{number}", "a label line is START<tab>END<tab>WORD, times in seconds")
            continue
        labels.append((start, end, fields[2].strip() if len(fields) > 2 else "", number))
    return labels


class Recording:
    """A page's recording as 16-bit WAV frames, read directly or converted with sox."""

    def __init__(self, path, workdir):
        self.path = path
        wav = path
        if path.suffix.lower() != ".wav" or self._rate(path) != READER_RATE:
            wav = workdir / "recording.wav"
            to_reader_rate(path, wav, f"{path}: sox cannot read the recording")
        with wave.open(str(wav), "rb") as audio:
            self.rate = audio.getframerate()
            self.width = audio.getsampwidth()
            self.channels = audio.getnchannels()
            self.frames = audio.readframes(audio.getnframes())
        self.frame_bytes = self.width * self.channels
        self.length = len(self.frames) / self.frame_bytes / self.rate

    @staticmethod
    def _rate(path):
        """The WAV's sample rate, or None when Python cannot read it."""
        try:
            with wave.open(str(path), "rb") as audio:
                return audio.getframerate()
        except (wave.Error, EOFError):
            return None

    def cut(self, start, end, path, workdir):
        first = round(start * self.rate) * self.frame_bytes
        last = round(end * self.rate) * self.frame_bytes
        store_clip(path, self.rate, self.frames[first:last], workdir, self.width, self.channels)


def recorded_page(number, words, prefix, narrate, recordings, audio_dir, workdir, problems):
    result = PageNarration()
    spoken = [i for i, word in enumerate(words) if word]
    if not narrate or not spoken:
        result.timestamps = [{"start": 0, "end": 0, "audio": ""} for _ in words]
        return result
    found = [recordings / f"page{number}{ext}" for ext in RECORDING_EXTENSIONS]
    found = [path for path in found if path.exists()]
    labels_path = recordings / f"page{number}.txt"
    if not found:
        problems.error(recordings, f"no recording page{number}.wav or page{number}.ogg for page {number}")
    if not labels_path.exists():
        problems.error(recordings, f"no label file page{number}.txt with the word timings of page {number}")
    if not found or not labels_path.exists():
        return None
    labels = read_labels(labels_path, problems)
    recording = Recording(found[0], workdir)

    if len(labels) != len(spoken):
        if len(labels) < len(spoken):
            missing = spoken[len(labels)]
            problems.error(labels_path, f"{len(labels)} labels for the {len(spoken)} words of page {number}: "
                                        f"word {missing} {words[missing]!r} has no label")
        else:
            problems.error(f"{labels_path}:{labels[len(spoken)][3]}",
                           f"{len(labels)} labels for the {len(spoken)} words of page {number}: "
                           f"the label {labels[len(spoken)][2]!r} has no word")
    previous_start = 0.0
    for (start, end, label, line), index in zip(labels, spoken):
        where = f"{labels_path}:{line}"
        if spoken_form(label) != spoken_form(words[index]):
            problems.error(where, f"the label {label!r} does not match word {index} {words[index]!r} of page {number}")
        if end < start:
            problems.error(where, f"{label!r} ends ({end} s) before it starts ({start} s)")
        if start < previous_start:
            problems.error(where, f"{label!r} starts ({start} s) before the label before it ({previous_start} s)")
        if end > recording.length + 0.001:
            problems.error(where, f"{label!r} ends at {end} s, after the end of the recording "
                                  f"({recording.length:.3f} s)")
        previous_start = start
    if problems.lines:
        return None

    times = {index: (start, end) for (start, end, _, _), index in zip(labels, spoken)}
    last_end = 0
    for index, word in enumerate(words):
        if index not in times:
            result.timestamps.append({"start": last_end, "end": last_end, "audio": ""})
            continue
        start, end = times[index]
        clip_name = f"{prefix}_w{index}"
        recording.cut(start, end, audio_dir / f"{clip_name}.ogg", workdir)
        last_end = round(end * 1000)
        result.timestamps.append({"start": round(start * 1000), "end": last_end, "audio": clip_name})
    result.audio_file = prefix
    recording.cut(0, recording.length, audio_dir / f"{prefix}.ogg", workdir)
    return result
