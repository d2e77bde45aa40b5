"""Word times found in a page recording from the page's words, for any language espeak-ng speaks.

espeak-ng speaks every word on its own; the words, laid end to end with a short gap, are a guide
whose word boundaries are known exactly. The guide is stretched to the recording's speaking rate,
and dynamic time warping over cepstral features and their change (normalised per recording, so
that voice and microphone count little) maps every frame of the recording to a frame of the guide. A pause of the
recording stays on one guide frame, so pauses cost nothing. The guide is given the recording's
loudness and noise before its features are taken. Word starts near a pause of the recording move
to it, and boundaries that land in a silence move to the nearest sound. The mean distance along a word's path is
its cost: the higher, the less the recording sounded like the word.
"""

import os
import subprocess
import tempfile
import wave
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from pathlib import Path

import numpy as np
from scipy.fft import dct
from scipy.signal import resample_poly

from .problems import BuildFailed

RATE = 16000               # analysis sample rate
HOP = RATE // 100          # 10 ms frames
WINDOW = RATE * 25 // 1000 # 25 ms window
MEL_BANDS = 26
CEPSTRA = 13               # c1..c12, with a loudness feature and the cepstra's change
GUIDE_GAP_S = 0.04         # silence between the guide's words
GUIDE_SENTENCE_GAP_S = 0.15
STAY_PENALTY = 0.05        # a recording frame that stays on its guide frame (a pause, a long sound)
SKIP_PENALTY = 0.05        # a recording frame that skips a guide frame (a sound said faster)
SILENCE_RUN_S = 0.05       # sound shorter than this, alone in a silence, is a click, not speech
CLICK_DISTANCE_S = 0.15    # how far from other sound "alone" is
ONSET_S = 0.015            # where a sound starts in the first frame loud enough for it
PAUSE_S = 0.06             # a silence this long is between words, not in one
PAUSE_REACH_S = 0.25       # how far a word's start moves to such a pause
INNER_SLACK = 5            # guide frames at a word's edges that are not inside it
SPEECH_RANGE_DB = 6        # a recording whose frames differ less than this is all sound
SILENCE_FLOOR_DB = -70     # digital silence counts as this loud
QUIET_DB = -60             # a frame quieter than this is never speech
SPEECH_SHARE = 0.3         # speech: this share of the way from the noise floor to the speech level
SOUND_SHARE = 0.15         # sound (for word boundaries): quieter sounds count too
DELTA_WEIGHT = 0.5         # of the cepstra's change from frame to frame
LOUDNESS_WEIGHT = 4        # of the loudness feature against the cepstra
ESPEAK_SPEED = 160         # words per minute of the guide before it is stretched
MAX_ALIGNED_S = 60         # the longest speech aligned (its warp's memory grows with its square)

LANGUAGE_VOICES = {"English": "en-us", "Swahili": "sw"}


@dataclass
class WordTime:
    start: float  # seconds from the start of the samples given
    end: float
    cost: float   # mean feature distance along the word's path


def frame_energy_db(samples):
    frames = frames_of(samples)
    power = np.mean(frames * frames, axis=1) if len(frames) else np.zeros(0)
    return np.maximum(10 * np.log10(power + 1e-12), SILENCE_FLOOR_DB)


def frames_of(samples):
    if len(samples) < WINDOW:
        samples = np.pad(samples, (0, WINDOW - len(samples)))
    count = 1 + (len(samples) - WINDOW) // HOP
    return np.lib.stride_tricks.as_strided(samples, shape=(count, WINDOW),
                                           strides=(samples.strides[0] * HOP, samples.strides[0]))


def speech_frames(samples, share=SPEECH_SHARE):
    """A bool per frame: sound (True) or silence. The threshold sits `share` of the way from the
    recording's own noise floor to its speech level, so that hiss and room noise count as silence."""
    energy = frame_energy_db(samples)
    if not len(energy):
        return np.zeros(0, dtype=bool)
    floor, loud = np.percentile(energy, 10), np.percentile(energy, 95)
    if loud - floor < SPEECH_RANGE_DB:
        return energy > QUIET_DB
    speech = (energy > floor + share * (loud - floor)) & (energy > QUIET_DB)
    # A short burst far from other sound (a click, a knock) is not speech; near other sound it is
    # (the "m" of "mpira", before the silence of its "p").
    shortest, near = round(SILENCE_RUN_S * RATE / HOP), round(CLICK_DISTANCE_S * RATE / HOP)
    edges = np.flatnonzero(np.diff(np.concatenate(([0], speech.astype(np.int8), [0]))))
    runs = list(zip(edges[::2], edges[1::2]))
    for index, (start, end) in enumerate(runs):
        before = start - runs[index - 1][1] if index > 0 else len(speech)
        after = runs[index + 1][0] - end if index + 1 < len(runs) else len(speech)
        if end - start < shortest and min(before, after) > near:
            speech[start:end] = False
    return speech


def speech_span(samples):
    """(first, last) sample of the recording's speech, or None for a silent one."""
    speech = np.flatnonzero(speech_frames(samples))
    if not len(speech):
        return None
    return speech[0] * HOP, min(len(samples), speech[-1] * HOP + WINDOW)


_MEL = {}


def mel_filters():
    if "filters" not in _MEL:
        bins = WINDOW // 2 + 1
        mel = np.linspace(2595 * np.log10(1 + 60 / 700), 2595 * np.log10(1 + 7600 / 700), MEL_BANDS + 2)
        hz = 700 * (10 ** (mel / 2595) - 1)
        points = hz / (RATE / 2) * (bins - 1)
        grid = np.arange(bins)
        filters = np.zeros((MEL_BANDS, bins))
        for band in range(MEL_BANDS):
            left, centre, right = points[band:band + 3]
            filters[band] = np.clip(np.minimum((grid - left) / (centre - left), (right - grid) / (right - centre)), 0, None)
        _MEL["filters"] = filters
        _MEL["window"] = np.hamming(WINDOW)
    return _MEL["filters"], _MEL["window"]


def band_power(samples):
    """The power of every frame in each mel band."""
    filters, window = mel_filters()
    spectrum = np.abs(np.fft.rfft(frames_of(samples) * window, axis=1)) ** 2
    return spectrum @ filters.T


def with_noise(guide_power, guide_speech, power, speech):
    """The guide's band power as if said where the recording was made: as loud, over its noise
    (the mean of its quietest frames), so that noise does not tell the two apart."""
    total = power.sum(axis=1)
    quiet = total <= np.percentile(total, 10)
    noise = power[quiet].mean(axis=0)
    scale = total[speech].mean() / max(guide_power[guide_speech].sum(axis=1).mean(), 1e-12)
    return guide_power * scale + noise


def features(power, speech):
    """Cepstra per frame from its band power, normalised over the frames that are speech."""
    cepstra = dct(np.log(power + 1e-10), type=2, axis=1, norm="ortho")[:, 1:CEPSTRA]
    energy = 10 * np.log10(power.sum(axis=1) + 1e-12)
    voiced = speech if speech.any() else np.ones(len(speech), dtype=bool)
    mean, spread = cepstra[voiced].mean(axis=0), cepstra[voiced].std(axis=0) + 1e-6
    cepstra = (cepstra - mean) / spread
    # Loudness from the signal's own noise floor (0) to its speech level (1): silence looks alike
    # in guide and recording, and so do quiet sounds such as a nasal.
    floor, level = np.percentile(energy, 10), np.percentile(energy[voiced], 90)
    loudness = np.clip((energy - floor) / max(level - floor, SPEECH_RANGE_DB), 0, 1.2)[:, None] * LOUDNESS_WEIGHT
    cepstra = np.where(speech[:, None], cepstra, cepstra * 0.3)
    # How the cepstra change (over two frames either side): where one sound turns into the next.
    padded = np.pad(cepstra, ((2, 2), (0, 0)), mode="edge")
    delta = (padded[4:] - padded[:-4] + 2 * (padded[3:-1] - padded[1:-3])) / 10
    delta = delta / (delta[voiced].std(axis=0) + 1e-6) * DELTA_WEIGHT
    return np.hstack([cepstra, loudness, delta]).astype(np.float32)


def speak_words(words, voice, workdir):
    """Each word as espeak-ng says it on its own, at the analysis rate."""
    folder = Path(tempfile.mkdtemp(prefix="guide-", dir=workdir))

    def speak(index):
        path = folder / f"{index}.wav"
        try:
            subprocess.run(["espeak-ng", "-v", voice, "-s", str(ESPEAK_SPEED), "-w", str(path), "--stdin"],
                           input=words[index].encode("utf-8"), check=True, capture_output=True)
            with wave.open(str(path), "rb") as audio:
                rate = audio.getframerate()
                samples = np.frombuffer(audio.readframes(audio.getnframes()), dtype="<i2")
        except (OSError, subprocess.CalledProcessError, wave.Error, EOFError) as error:
            raise BuildFailed(f"espeak-ng could not speak {words[index]!r} in {voice}: {error}") from error
        samples = samples.astype(np.float32) / 32768
        divisor = np.gcd(RATE, rate)
        return resample_poly(samples, RATE // divisor, rate // divisor).astype(np.float32)

    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        return list(pool.map(speak, range(len(words))))


def trimmed(samples):
    """A word without the silence espeak-ng puts round it."""
    loud = np.flatnonzero(np.abs(samples) > 0.02 * (np.abs(samples).max() + 1e-9))
    if not len(loud):
        return samples[:0]
    return samples[max(0, loud[0] - HOP // 2):loud[-1] + HOP // 2]


def guide(words, voice, workdir):
    """The guide's samples and each word's (first, end) sample in it."""
    pieces, spans, at = [], [], 0
    for word, samples in zip(words, speak_words(words, voice, workdir)):
        samples = trimmed(samples)
        if len(samples) < 2 * HOP:  # a word espeak-ng does not say still takes a little time
            samples = np.zeros(2 * HOP, dtype=np.float32)
        spans.append((at, at + len(samples)))
        gap = GUIDE_SENTENCE_GAP_S if word.rstrip("\"'”’»)").endswith((".", "!", "?", ":", ";")) else GUIDE_GAP_S
        pad = np.zeros(round(gap * RATE), dtype=np.float32)
        pieces += [samples, pad]
        at += len(samples) + len(pad)
    lead = np.zeros(round(GUIDE_SENTENCE_GAP_S * RATE), dtype=np.float32)
    spans = [(first + len(lead), end + len(lead)) for first, end in spans]
    return np.concatenate([lead] + pieces), spans


def warp(cost):
    """The path of least cost through `cost` (recording frames x guide frames), from the first
    frames to the last: each recording frame stays on, or moves on by one or two guide frames."""
    frames, guide_frames = cost.shape
    total = np.full(guide_frames, np.inf)
    total[0] = cost[0, 0]
    moves = np.zeros((frames, guide_frames), dtype=np.int8)
    for t in range(1, frames):
        stay = total + STAY_PENALTY
        step = np.concatenate(([np.inf], total[:-1]))
        skip = np.concatenate(([np.inf, np.inf], total[:-2])) + SKIP_PENALTY
        choice = np.argmin(np.vstack([stay, step, skip]), axis=0)
        total = np.choose(choice, [stay, step, skip]) + cost[t]
        moves[t] = choice
    path = np.zeros(frames, dtype=np.int64)
    at = guide_frames - 1
    for t in range(frames - 1, -1, -1):
        path[t] = at
        at -= moves[t, at]
    return path


def distances(a, b):
    """The Euclidean distance of every row of `a` to every row of `b`, per feature: worked out in
    one array, the largest the aligner makes."""
    cost = a @ b.T
    cost *= -2
    cost += (a * a).sum(1)[:, None]
    cost += (b * b).sum(1)[None, :]
    np.maximum(cost, 0, out=cost)
    np.sqrt(cost, out=cost)
    cost /= np.sqrt(a.shape[1])
    return cost


def stretch(feature_frames, factor):
    """The guide's frames resampled in time by `factor` (2: twice as long)."""
    count = max(2, round(len(feature_frames) * factor))
    positions = np.linspace(0, len(feature_frames) - 1, count)
    low = np.floor(positions).astype(int)
    high = np.minimum(low + 1, len(feature_frames) - 1)
    weight = (positions - low)[:, None]
    return feature_frames[low] * (1 - weight) + feature_frames[high] * weight


def align(samples, words, voice, workdir):
    """The times of `words` in `samples` (mono, at RATE), one WordTime per word."""
    speech = speech_frames(samples)
    if not speech.any():
        raise BuildFailed("the recording is silent")
    spoken = np.flatnonzero(speech)
    if (spoken[-1] - spoken[0]) * HOP > MAX_ALIGNED_S * RATE:
        raise BuildFailed(f"its speech lasts {(spoken[-1] - spoken[0]) * HOP / RATE:.0f} s, longer than the "
                          f"{MAX_ALIGNED_S} s the builder aligns (MAX_ALIGNED_S): give it a label file, or make "
                          "the page shorter")
    sound = speech_frames(samples, SOUND_SHARE)
    guide_samples, spans = guide(words, voice, workdir)
    guide_speech = speech_frames(guide_samples)
    power = band_power(samples)
    guide_features = features(with_noise(band_power(guide_samples), guide_speech, power, speech), guide_speech)

    # The stretch that gives the guide as much speech as the recording: the warp then has
    # little to do but follow the pauses.
    first, last = np.flatnonzero(speech)[[0, -1]]
    margin = round(0.1 * RATE / HOP)
    first, last = max(0, first - margin), min(len(speech) - 1, last + margin)
    factor = float(np.clip(speech.sum() / max(1, guide_speech.sum()), 0.4, 2.5))
    # The warp moves on by two guide frames at most per recording frame.
    factor = min(factor, 1.9 * (last - first + 1) / len(guide_features))
    stretched = stretch(guide_features, factor)
    recording_features = features(power, speech)[first:last + 1]
    cost = distances(recording_features, stretched.astype(np.float32))
    path = warp(cost)

    to_guide = lambda sample: min(len(stretched) - 1, round(sample / HOP * factor))
    bounds, costs, inner = [], [], []
    for word_first, word_end in spans:
        g_first, g_last = to_guide(word_first), max(to_guide(word_first), to_guide(word_end) - 1)
        on = np.flatnonzero((path >= g_first) & (path <= g_last))
        if not len(on):  # skipped over: a point where the word would be
            at = int(np.searchsorted(path, g_first))
            on = np.array([min(at, len(path) - 1)])
        bounds.append([first + on[0], first + on[-1] + 1, False])
        costs.append(float(cost[on, path[on]].mean()))
        inner.append((g_first + INNER_SLACK, g_last - INNER_SLACK))
    # Where in the guide the warp put each frame of the recording's pauses.
    guide_at = np.concatenate((np.zeros(first, dtype=path.dtype), path, np.full(len(speech) - first - len(path),
                                                                                   path[-1])))
    to_pauses(bounds, sound, lambda frame: any(a <= guide_at[frame] <= b for a, b in inner))

    times = []
    for (start, end, at_sound), word_cost in zip(bounds, costs):
        # The first frame loud enough holds the sound's start in its later part.
        onset = ONSET_S if at_sound else 0.0
        times.append(WordTime(start * HOP / RATE + onset, end * HOP / RATE + (WINDOW - HOP) / RATE, word_cost))
    # Words said together share their edge; a word never ends after the next one starts.
    for word, following in zip(times, times[1:]):
        word.end = min(word.end, following.start)
        following.start = max(following.start, word.start)
    return times


def to_pauses(bounds, sound, in_a_word):
    """Moves the word boundaries ([start, end) frames and whether the start is a sound's start, in
    order) to the recording's pauses: a pause near a word's start is where it starts, unless the
    warp put it well inside a word (the silence of a "k"), and a boundary in silence goes to the
    sound."""
    shortest, reach = round(PAUSE_S * RATE / HOP), round(PAUSE_REACH_S * RATE / HOP)
    edges = np.flatnonzero(np.diff(np.concatenate(([1], sound.astype(np.int8), [1]))))
    pauses = [(a, b) for a, b in zip(edges[::2], edges[1::2]) if b - a >= shortest and not in_a_word((a + b) // 2)]
    for index, bound in enumerate(bounds):
        floor = bounds[index - 1][0] + 1 if index else 0
        near = [(abs(b - bound[0]), a, b) for a, b in pauses
                if abs(b - bound[0]) <= reach and a >= floor and b < bound[1]]
        if near:
            _, pause_start, pause_end = min(near)
            bound[0], bound[2] = pause_end, True
            if index:
                bounds[index - 1][1] = min(bounds[index - 1][1], pause_start)
        while bound[0] < bound[1] - 1 and not sound[bound[0]]:
            bound[0] += 1
            bound[2] = True
        while bound[1] > bound[0] + 1 and not sound[bound[1] - 1]:
            bound[1] -= 1
