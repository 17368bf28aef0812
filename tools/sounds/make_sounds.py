#!/usr/bin/python3
"""Writes the game's five sounds, each as Ogg Vorbis and as MP3, into
src/sounds/. Run from anywhere; the output folder is found from this file.

The samples come from voices.py; oggenc and lame turn them into files with
pinned settings (fixed Ogg serial numbers, no tags), so a second run writes
the same bytes.
"""

import pathlib
import subprocess
import sys
import tempfile
import wave

import numpy as np

import voices

OUT = pathlib.Path(__file__).resolve().parents[2] / "src" / "sounds"

MP3_FRAME = 1152
# lame 3.100 puts 576 samples of encoder delay in front of the sound and at
# least 576 of padding behind it, then fills the last frame.
LAME_DELAY = 576
LAME_MIN_PADDING = 576

VORBIS_BOUNDED_128 = ("-b", "128", "-M", "320", "-m", "32")
VORBIS_110 = ("-b", "110")
MP3_CBR_128 = ("-b", "128", "--cbr", "-t")
MP3_VBR_80_192 = ("-V", "4", "-b", "80", "-B", "192", "-F")

# name, voice, Ogg sample count, MP3 frame count, oggenc options, lame options
SOUNDS = (
    ("GameStart", voices.game_start, 50688, 46, VORBIS_BOUNDED_128, MP3_CBR_128),
    ("Right", voices.right, 42095, 37, VORBIS_110, MP3_CBR_128),
    ("Mistake", voices.mistake, 44399, 39, VORBIS_110, MP3_CBR_128),
    ("Win", voices.win, 30869, 28, VORBIS_110, MP3_VBR_80_192),
    ("GameOver", voices.game_over, 45952, 42, VORBIS_BOUNDED_128, MP3_CBR_128),
)

PEAK = 0.7  # about -3 dBFS


def mp3_input_length(wanted, frames):
    """The sample count nearest `wanted` that lame encodes into exactly
    `frames` audio frames."""
    high = frames * MP3_FRAME - LAME_DELAY - LAME_MIN_PADDING
    low = high - MP3_FRAME + 1
    return min(max(wanted, low), high)


def write_wav(path, samples):
    pcm = np.round(samples * 32767).astype("<i2")
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(voices.RATE)
        out.writeframes(pcm.tobytes())


MP3_BITRATES = (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320)


def count_mp3_frames(data):
    """Counts the MPEG-1 Layer III frames of a tagless file by walking
    their headers; a Xing or Info frame counts too."""
    offset = frames = 0
    while offset + 4 <= len(data):
        header = int.from_bytes(data[offset:offset + 4], "big")
        if header >> 21 != 0x7FF or (header >> 17) & 0xF != 0b1101:
            raise ValueError(f"no MPEG-1 Layer III frame at byte {offset}")
        bitrate = MP3_BITRATES[(header >> 12) & 0xF] * 1000
        padding = (header >> 9) & 1
        offset += 144 * bitrate // voices.RATE + padding
        frames += 1
    return frames


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{command[0]} failed: {result.stderr.strip()}")


def make_sound(index, name, voice, ogg_samples, mp3_frames, vorbis_options, mp3_options, work):
    mp3_samples = mp3_input_length(ogg_samples, mp3_frames)
    samples = voice(max(ogg_samples, mp3_samples))
    samples *= PEAK / np.max(np.abs(samples))

    ogg_wav = work / f"{name}.ogg.wav"
    mp3_wav = work / f"{name}.mp3.wav"
    write_wav(ogg_wav, samples[:ogg_samples])
    write_wav(mp3_wav, samples[:mp3_samples])

    ogg = OUT / f"{name}.ogg"
    mp3 = OUT / f"{name}.mp3"
    run(["oggenc", "-Q", "-s", str(index + 1), *vorbis_options, "-o", str(ogg), str(ogg_wav)])
    run(["lame", "--quiet", "-m", "m", "-q", "2", *mp3_options, str(mp3_wav), str(mp3)])

    # A Xing frame leads a variable-rate file and is not one of its audio frames.
    xing = 1 if "-V" in mp3_options else 0
    frames = count_mp3_frames(mp3.read_bytes()) - xing
    if frames != mp3_frames:
        raise RuntimeError(f"{mp3.name}: {frames} audio frames, wanted {mp3_frames}")
    print(f"{name}: ogg {ogg_samples} samples, mp3 {mp3_samples} samples in {frames} frames")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        for index, sound in enumerate(SOUNDS):
            make_sound(index, *sound, pathlib.Path(folder))


if __name__ == "__main__":
    try:
        main()
    except (RuntimeError, ValueError) as error:
        sys.exit(f"make_sounds: {error}")
