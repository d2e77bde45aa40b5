"""A page's narration and word timings: spoken by espeak-ng, or cut from the author's recording.

Spoken: every word is spoken on its own, the page's clip is those clips laid end to end, and each
word's timestamps are the exact sample positions in it. Recorded: one audio file per page and a
label file of word timings (start, end, word: tab-separated seconds, the label track that audio
editors such as Audacity export), checked against the page's words; without a label file the word
times are found in the recording (aligner.py) and written as one, for the author to correct. The
page's clip is the recording cut to its speech at an even loudness; each word's own clip is cut
from it.
"""

import array
import string
import subprocess
import sys
import wave
from dataclasses import dataclass, field

import numpy as np
from scipy.signal import resample_poly

from . import aligner
from .problems import BuildFailed

LEAD_IN_MS = 400        # silence before the first word of a page
WORD_GAP_MS = 160       # between words
SENTENCE_GAP_MS = 450   # after a word that ends a sentence
SILENCE_LEVEL = 350     # |sample| below this counts as silence when trimming a word
# Recordings as phones and audio editors save them; ffmpeg reads them all.
RECORDING_EXTENSIONS = (".wav", ".ogg", ".mp3", ".m4a")
CLIP_MARGIN_S = 0.25    # kept before a page's first sound and after its last
SPEECH_LEVEL_DB = -20   # the mean level of every page's speech (dB of full scale)
PEAK_LEVEL = 0.9        # no louder than this, so that nothing clips
MAX_GAIN_DB = 30        # a near-silent recording is not made into loud noise
UNSURE_WORDS = 3        # the words of a page named as least sure
MAX_RECORDING_S = 300   # a page's recording; a longer one is not read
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
    """A page's recording as people make them (WAV, OGG, MP3 or M4A, any rate, mono or stereo),
    decoded by ffmpeg to mono at the reader's rate."""

    def __init__(self, path):
        self.path = path
        self.rate = READER_RATE
        try:
            # Decoded no further than the limit and a little past it, to tell that it is over.
            run = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", str(path), "-vn", "-ac", "1",
                                  "-ar", str(READER_RATE), "-t", str(MAX_RECORDING_S + 1), "-f", "f32le", "-"],
                                 capture_output=True)
        except OSError as error:
            raise BuildFailed(f"{path}: cannot run ffmpeg to read the recording: {error}") from error
        if run.returncode != 0:
            reason = run.stderr.decode("utf-8", "replace").strip().splitlines()
            raise BuildFailed(f"{path}: ffmpeg cannot read the recording: {reason[-1] if reason else 'no reason'}")
        self.samples = np.frombuffer(run.stdout, dtype="<f4").astype(np.float32)
        if len(self.samples) > MAX_RECORDING_S * READER_RATE:
            raise BuildFailed(f"{path}: the recording is longer than a page's {MAX_RECORDING_S} s "
                              "(MAX_RECORDING_S): cut it into its pages")
        self.length = len(self.samples) / self.rate
        self.analysis = resample_poly(self.samples, aligner.RATE // 100, READER_RATE // 100).astype(np.float32)

    def clip(self, first_word, last_word):
        """(start s, samples) of the page's clip: the recording from a little before its first sound
        (or first word) to a little after its last, its speech at an even loudness."""
        speech = aligner.speech_span(self.analysis)
        begin, finish = first_word, last_word
        if speech:
            begin = min(begin, speech[0] / aligner.RATE - CLIP_MARGIN_S)
            finish = max(finish, speech[1] / aligner.RATE + CLIP_MARGIN_S)
        first = max(0, round(begin * self.rate))
        last = min(len(self.samples), round(finish * self.rate))
        return first / self.rate, even_loudness(self.samples[first:last], self.analysis)


def even_loudness(samples, analysis):
    """`samples` scaled so that the speech of every page is about as loud, without clipping."""
    speech = aligner.speech_frames(analysis)
    energy = aligner.frame_energy_db(analysis)
    # The power of the speech alone: pauses, however long, do not count.
    level = float(10 * np.log10(np.mean(10 ** (energy[speech] / 10)))) if speech.any() else aligner.SILENCE_FLOOR_DB
    gain_db = min(SPEECH_LEVEL_DB - level, MAX_GAIN_DB)
    peak = float(np.abs(samples).max()) if len(samples) else 0.0
    gain = 10 ** (gain_db / 20)
    if peak * gain > PEAK_LEVEL:
        gain = PEAK_LEVEL / peak
    return samples * gain


def pcm16(samples):
    return (np.clip(samples, -1, 1) * 32767).round().astype("<i2").tobytes()


def found_labels(recording, words, spoken, voice, labels_path, number, workdir):
    """The page's word times, found in the recording and written to `labels_path` for the author to
    correct; the labels as read_labels gives them."""
    if not voice:
        raise BuildFailed(f"{labels_path}: no espeak-ng voice to find the word times of page {number} with: "
                          "give the edition a 'voice'")
    try:
        times = aligner.align(recording.analysis, [words[i] for i in spoken], voice, workdir)
    except BuildFailed as failure:
        raise BuildFailed(f"{recording.path}: the word times of page {number} cannot be found: {failure}") from None
    lines = [f"{t.start:.6f}\t{t.end:.6f}\t{words[i]}\n" for t, i in zip(times, spoken)]
    try:
        labels_path.write_text("".join(lines), encoding="utf-8")
    except OSError as error:
        raise BuildFailed(f"{labels_path}: the word times found cannot be written: {error}") from error
    costs = [t.cost for t in times]
    unsure = sorted(zip(costs, spoken), reverse=True)[:UNSURE_WORDS]
    named = ", ".join(f"{words[i]!r} ({cost:.2f})" for cost, i in unsure)
    print(f"{labels_path}: word times of page {number} found in {recording.path.name} and written here; "
          f"alignment cost per word {float(np.median(costs)):.2f} (median), {max(costs):.2f} (most); "
          f"least sure: {named}")
    return [(t.start, t.end, words[i], line) for line, (t, i) in enumerate(zip(times, spoken), start=1)]


def recorded_page(number, words, prefix, narrate, recordings, voice, audio_dir, workdir, problems):
    result = PageNarration()
    spoken = [i for i, word in enumerate(words) if word]
    if not narrate or not spoken:
        result.timestamps = [{"start": 0, "end": 0, "audio": ""} for _ in words]
        return result
    found = [recordings / f"page{number}{ext}" for ext in RECORDING_EXTENSIONS]
    found = [path for path in found if path.exists()]
    labels_path = recordings / f"page{number}.txt"
    if not found:
        names = ", ".join(f"page{number}{ext}" for ext in RECORDING_EXTENSIONS)
        problems.error(recordings, f"no recording ({names}) for page {number}")
        return None
    recording = Recording(found[0])
    if labels_path.exists():
        labels = read_labels(labels_path, problems)  # the author's, or corrected by the author: as it is
    else:
        labels = found_labels(recording, words, spoken, voice, labels_path, number, workdir)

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
    # Timestamps count from the clip's start, which is the recording's less the silence cut off.
    offset, clip = recording.clip(labels[0][0], labels[-1][1])
    last_end = 0
    for index, word in enumerate(words):
        if index not in times:
            result.timestamps.append({"start": last_end, "end": last_end, "audio": ""})
            continue
        start, end = times[index]
        clip_name = f"{prefix}_w{index}"
        first, last = (round((t - offset) * recording.rate) for t in (start, end))
        store_clip(audio_dir / f"{clip_name}.ogg", recording.rate, pcm16(clip[max(0, first):last]), workdir)
        last_end = round((end - offset) * 1000)
        result.timestamps.append({"start": round((start - offset) * 1000), "end": last_end, "audio": clip_name})
    result.audio_file = prefix
    store_clip(audio_dir / f"{prefix}.ogg", recording.rate, pcm16(clip), workdir)
    return result
