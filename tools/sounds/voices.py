"""The five game sounds as sample arrays: one function a role.

Each function takes the number of samples to fill and returns float samples
in -1..1 at RATE. The sound itself ends well before the shortest length it is
asked for, so an encoder-sized copy that is a few hundred samples shorter or
longer holds the same sound.
"""

import numpy as np

RATE = 44100


def _time(count):
    return np.arange(count, dtype=np.float64) / RATE


def _note(t, start, freq, partials, decay, attack=0.004):
    """A struck tone from `start` seconds on: weighted partials under an
    exponential decay, with a short linear attack so it does not click."""
    local = t - start
    on = local >= 0
    local = np.where(on, local, 0.0)
    tone = np.zeros_like(t)
    for ratio, weight in partials:
        tone += weight * np.sin(2 * np.pi * freq * ratio * local)
    envelope = np.minimum(local / attack, 1.0) * np.exp(-local / decay)
    return np.where(on, tone * envelope, 0.0)


def _fade_tail(samples, seconds):
    """Brings the last `seconds` of the sound smoothly to silence."""
    count = min(len(samples), int(seconds * RATE))
    if count:
        samples[-count:] *= np.cos(np.linspace(0, np.pi / 2, count)) ** 2
    return samples


def _limited(samples, end):
    """Cuts the sound at `end` seconds (the rest stays silent) and fades
    out over the last 30 ms before it."""
    cut = min(len(samples), int(end * RATE))
    samples[cut:] = 0.0
    samples[:cut] = _fade_tail(samples[:cut], 0.03)
    return samples


BELL = ((1.0, 1.0), (2.76, 0.45), (5.40, 0.22), (8.93, 0.08))
BRASS = ((1.0, 1.0), (2.0, 0.6), (3.0, 0.42), (4.0, 0.25), (5.0, 0.15), (6.0, 0.08))
SQUARE_SOFT = ((1.0, 1.0), (3.0, 0.30), (5.0, 0.15), (7.0, 0.07))


def right(count):
    """A bright two-strike chime, rising a fifth, ringing out over the
    one-second slide home."""
    t = _time(count)
    sound = _note(t, 0.00, 1318.5, BELL, 0.22) + _note(t, 0.09, 1975.5, BELL, 0.30)
    return _limited(sound, 0.90)


def mistake(count):
    """A low, rough buzz in two pulses."""
    t = _time(count)
    base = 82.4 * (1 + 0.01 * np.sin(2 * np.pi * 7 * t))
    phase = 2 * np.pi * np.cumsum(base) / RATE
    # A band-limited sawtooth: every harmonic below 3 kHz.
    buzz = sum(np.sin(k * phase) / k for k in range(1, int(3000 / 82.4)))
    pulses = np.zeros_like(t)
    for start, length in ((0.0, 0.36), (0.45, 0.45)):
        local = t - start
        inside = (local >= 0) & (local < length)
        shape = np.minimum(local / 0.01, 1.0) * np.minimum((length - local) / 0.06, 1.0)
        pulses = np.where(inside, shape, pulses)
    return _limited(buzz * pulses, 0.92)


def win(count):
    """A short brass-like fanfare: a rising major arpeggio with the top note
    held."""
    t = _time(count)
    notes = ((0.00, 523.25, 0.10), (0.08, 659.25, 0.10), (0.16, 783.99, 0.10),
             (0.24, 1046.5, 0.30))
    sound = sum(_note(t, start, freq, BRASS, decay, attack=0.012)
                for start, freq, decay in notes)
    return _limited(sound, 0.68)


def game_start(count):
    """A rising jingle of five quick notes ending on a ringing high one."""
    t = _time(count)
    notes = ((0.00, 392.00, 0.08), (0.11, 523.25, 0.08), (0.22, 659.25, 0.08),
             (0.33, 783.99, 0.08), (0.44, 1046.5, 0.35))
    sound = sum(_note(t, start, freq, SQUARE_SOFT, decay, attack=0.006)
                for start, freq, decay in notes)
    return _limited(sound, 1.10)


def game_over(count):
    """A falling tone: a glide from A4 down two octaves, fading as it sinks."""
    t = _time(count)
    length = 1.0
    freq = 440.0 * np.power(0.25, np.minimum(t / length, 1.0))
    phase = 2 * np.pi * np.cumsum(freq) / RATE
    tone = np.sin(phase) + 0.35 * np.sin(2 * phase) + 0.15 * np.sin(3 * phase)
    envelope = np.minimum(t / 0.01, 1.0) * np.clip(1.0 - t / length, 0.0, 1.0) ** 0.7
    return _limited(tone * envelope, length)
