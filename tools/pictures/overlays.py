"""The next-stage and try-again overlays: a half-transparent black veil
over the whole canvas with one opaque grey button in its middle."""

import numpy as np
from PIL import Image

import lettering
from raster import CARTOON, Canvas, Rounded, blur, rect, shade

VEIL_ALPHA = 128
BUTTON = (744, 366, 956, 434)  # left, top, right, bottom (exclusive): 212 x 68
BUTTON_GREY = (150, 152, 156)
LABELS = {"Next.png": "NEXT", "TryAgain.png": "TRY AGAIN"}


def _button(label):
    x0, y0, x1, y1 = BUTTON
    w, h = x1 - x0, y1 - y0
    canvas = Canvas(w, h, 4, CARTOON, 0, base=(0, 0, 0))
    light, dark = shade(BUTTON_GREY, 1.25), shade(BUTTON_GREY, 0.78)

    def body(xs, ys):
        t = np.clip(ys / h, 0, 1)[..., None]
        return (np.asarray(light) * (1 - t) + np.asarray(dark) * t) / 255.0
    canvas.paint(Rounded((1, 1, w - 1, h - 1), 14), shade(BUTTON_GREY, 0.45), outline=False)
    canvas.paint(Rounded((3, 3, w - 3, h - 3), 12), body, outline=False)
    # The darker band along the bottom edge.
    canvas.paint(Rounded((3, h - 16, w - 3, h - 3), 10), shade(BUTTON_GREY, 0.55), outline=False)
    canvas.paint(rect(10, h - 16, w - 10, h - 12), shade(BUTTON_GREY, 0.62), outline=False)

    pixels = np.asarray(canvas.rgb(), dtype=np.float32)
    face = lettering.font("bold", 30)
    mask = lettering.text_mask((w, h), label, face, (w / 2, h / 2 - 6))
    lettering.lay(pixels, blur(mask, 1.5) * 0.6, (0, 0, 0))
    lettering.lay(pixels, mask, (255, 255, 255))
    return pixels


def overlay(name, size):
    width, height = size
    pixels = np.zeros((height, width, 4), dtype=np.float32)
    pixels[..., 3] = VEIL_ALPHA
    x0, y0, x1, y1 = BUTTON
    pixels[y0:y1, x0:x1, :3] = _button(LABELS[name])
    pixels[y0:y1, x0:x1, 3] = 255
    return Image.fromarray(np.round(pixels).astype(np.uint8), "RGBA")
