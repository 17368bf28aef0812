"""Which of the game's sounds a recording holds, and where: each sound file is
decoded (by GStreamer, as the game's web view decodes it) and compared with the
recording as a loudness envelope in 10 ms frames, one envelope for each of a dozen
frequency bands, so that sounds of like loudness but unlike pitch tell apart.

A match is the place in the recording where the sound's envelopes correlate best
with the recording's. A sound heard whole there correlates near 1 over its whole
length, at its own level, and its first 100 ms are there sample for sample (the
sink gets the samples the file decodes to: same rate, volume 1); a sound cut off at
its start lacks those samples, however alike its envelopes, and one not heard at
all correlates with nothing."""

import collections
import os
import subprocess

import numpy

from game_facts import SOUNDS
from sound_server import RATE

FRAME = RATE // 100  # 10 ms
BAND_EDGES = numpy.geomspace(150, 18000, 13)
HEAD_SAMPLES = RATE // 10
# How far from the envelopes' match (10 ms frames) the head's samples are looked for.
HEAD_SLACK = RATE // 50
# What a sound heard whole reaches: its envelopes' correlation over its whole length
# (0.93 to 1 as recorded on a loaded machine, where the sink can run short of samples
# for a moment), its head's samples' correlation, and its level against the file's.
# The others of the five reach at most 0.8 against any one of them.
WHOLE = 0.85
HEAD = 0.9
LEVELS = (0.5, 2.0)

# `at` in seconds; `sample`, where its head's samples begin.
Match = collections.namedtuple("Match", "sound score head level at sample")


def decode(path):
    """The file's samples, mono at RATE, in -1..1."""
    decoded = subprocess.run(["gst-launch-1.0", "-q", "filesrc", "location=" + path, "!", "decodebin", "!",
                              "audioconvert", "!", "audioresample", "!",
                              "audio/x-raw,format=S16LE,channels=1,rate=%d" % RATE, "!", "fdsink", "fd=1"],
                             capture_output=True, timeout=60)
    if decoded.returncode != 0 or not decoded.stdout:
        raise RuntimeError("could not decode %s: %s" % (path, decoded.stderr.decode(errors="replace")))
    data = decoded.stdout
    return numpy.frombuffer(data[:len(data) // 2 * 2], "<i2").astype(numpy.float64) / 32768


def envelopes(samples):
    """The loudness of each band in each 10 ms frame: (frames, bands)."""
    count = len(samples) // FRAME
    frames = samples[:count * FRAME].reshape(count, FRAME) * numpy.hanning(FRAME)
    power = numpy.abs(numpy.fft.rfft(frames, 1024)) ** 2
    frequencies = numpy.fft.rfftfreq(1024, 1 / RATE)
    bands = [power[:, (frequencies >= low) & (frequencies < high)].sum(axis=1)
             for low, high in zip(BAND_EDGES[:-1], BAND_EDGES[1:])]
    return numpy.sqrt(numpy.stack(bands, axis=1))


def head_correlation(head, samples, at):
    """The best correlation of the samples `head` with those of `samples` that begin
    within HEAD_SLACK of sample `at`, and the sample where they begin."""
    first = max(0, at - HEAD_SLACK)
    segment = samples[first:at + HEAD_SLACK + len(head)]
    if len(segment) < len(head):
        return 0.0, at
    windows = numpy.lib.stride_tricks.sliding_window_view(segment, len(head))
    scale = numpy.sqrt((windows ** 2).sum(axis=1) * (head ** 2).sum())
    scale[scale == 0] = numpy.inf
    scores = windows @ head / scale
    return float(scores.max()), first + int(scores.argmax())


def correlations(template, recording):
    """The correlation of `template` with the recording at each of its frames."""
    length = len(template)
    padded = numpy.concatenate([recording, numpy.zeros((length, recording.shape[1]))])
    windows = numpy.lib.stride_tricks.sliding_window_view(padded, template.shape)[:len(recording), 0]
    windows = windows.reshape(len(recording), -1)
    centred = template.ravel() - template.mean()
    windows = windows - windows.mean(axis=1, keepdims=True)
    scale = numpy.sqrt((windows ** 2).sum(axis=1) * (centred ** 2).sum())
    scale[scale == 0] = numpy.inf  # silence correlates with nothing
    return windows @ centred / scale


class Listener:
    def __init__(self, folder):
        """The game's sounds, read from the front-end folder's sounds/."""
        self.decoded = {name: decode(os.path.join(folder, "sounds", name + ".ogg")) for name in SOUNDS}
        self.templates = {name: envelopes(samples) for name, samples in self.decoded.items()}

    def seconds(self, sound):
        """How long `sound` lasts."""
        return len(self.templates[sound]) / 100

    def matches(self, samples, start, end):
        """For each sound, best first, where it begins best between `start` and `end`
        seconds into `samples` (the sound itself may go on past `end`)."""
        first, last = int(start * 100), int(end * 100)
        recorded = envelopes(samples)
        found = []
        for name, template in self.templates.items():
            scores = correlations(template, recorded)[first:last]
            if not len(scores):
                found.append(Match(name, 0.0, 0.0, 0.0, start, int(start * RATE)))
                continue
            at = first + int(scores.argmax())
            heard = recorded[at:at + len(template)]
            head, sample = head_correlation(self.decoded[name][:HEAD_SAMPLES], samples, at * FRAME)
            level = numpy.sqrt((heard ** 2).sum() / (template ** 2).sum())
            found.append(Match(name, float(scores.max()), head, float(level), at / 100, sample))
        return sorted(found, key=lambda match: -match.score)

    def without(self, samples, match):
        """`samples` with the sound of `match` taken out where its samples begin: what
        else was heard while it played."""
        rest = samples.copy()
        sound = self.decoded[match.sound][:len(rest) - match.sample]
        rest[match.sample:match.sample + len(sound)] -= sound
        return rest


def heard_whole(match):
    return match.score >= WHOLE and match.head >= HEAD and LEVELS[0] <= match.level <= LEVELS[1]


def describe(matches):
    return "; ".join("%s %.2f (head %.2f, level %.2f) at %.2f s" % tuple(match)[:5] for match in matches)
