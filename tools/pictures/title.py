"""The title picture: the solved second-stage room in a dark blue-green
tint, the game's name in large silver letters across its upper middle, and
two hand-lettered lines that tell the player what to do."""

import numpy as np
from PIL import Image

import lettering
import scene
from raster import blur, grow

NAME = "トルバン"
LINES = ("まちがった ところに ある パーツを",
         "ドラッグして ただしい ばしょに もどそう！")
TINT = np.array([0.30, 0.56, 0.62], dtype=np.float32)


def _tinted(scene_rgb):
    pixels = np.asarray(scene_rgb, dtype=np.float32)
    luminance = pixels @ np.array([0.299, 0.587, 0.114], dtype=np.float32)
    return luminance[..., None] * TINT * 0.78 + pixels * 0.08


def _silver(height, top, bottom):
    """A metallic vertical ramp: bright top, a dark band below the middle,
    bright again towards the bottom."""
    ys = np.arange(height, dtype=np.float32)
    t = np.clip((ys - top) / (bottom - top), 0.0, 1.0)
    level = 232 - 120 * np.exp(-((t - 0.58) / 0.16) ** 2) + 20 * np.exp(-((t - 0.15) / 0.1) ** 2)
    level = np.clip(level, 0, 255)
    return np.stack([level * 0.97, level * 0.99, level], axis=-1)[:, None, :]


def title(solved_scene, seed):
    """solved_scene: the 1700 x 800 canvas view of the second stage with
    both pieces home. Returns the title picture as RGB."""
    width, height = scene.CANVAS_SIZE
    pixels = _tinted(solved_scene)

    name_face = lettering.font("bold", 200)
    name = lettering.text_mask((width, height), NAME, name_face, (width / 2, 215))
    lettering.lay(pixels, blur(grow(name, 6), 8) * 0.8, (0, 0, 0))
    lettering.lay(pixels, grow(name, 4), (40, 44, 50))
    rows = np.nonzero(name.any(axis=1))[0]
    lettering.lay(pixels, name, _silver(height, rows[0], rows[-1]))

    rng = np.random.default_rng(seed)
    face = lettering.font("regular", 54)
    for index, line in enumerate(LINES):
        mask = lettering.hand_lettered_mask((width, height), line, face,
                                            (width / 2, 450 + index * 84), rng)
        lettering.lay(pixels, blur(grow(mask, 3), 4) * 0.9, (0, 0, 0))
        lettering.lay(pixels, mask, (255, 255, 255))

    # The scene keeps to the 1600 columns of a stage background.
    left = scene.BACKGROUND_AT[0]
    pixels[:, :left] = 0
    pixels[:, left + scene.BACKGROUND_SIZE[0]:] = 0
    return Image.fromarray(np.round(np.clip(pixels, 0, 255)).astype(np.uint8), "RGB")
