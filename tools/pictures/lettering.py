"""Text for the pictures, rendered as coverage masks from the Noto CJK fonts
(Debian's fonts-noto-cjk), so any colour or effect can be laid through them.
"""

import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT_FOLDER = "/usr/share/fonts/opentype/noto/"
JAPANESE = 0  # face index of Noto Sans CJK JP in the collections


def font(weight, size):
    name = {"bold": "NotoSansCJK-Bold.ttc", "regular": "NotoSansCJK-Regular.ttc"}[weight]
    return ImageFont.truetype(FONT_FOLDER + name, size, index=JAPANESE)


def text_mask(size, text, face, centre):
    """A mask of `size` (width, height) with `text` centred on `centre`."""
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).text(centre, text, font=face, fill=255, anchor="mm")
    return np.asarray(mask, dtype=np.float32) / 255.0


def hand_lettered_mask(size, text, face, centre, rng):
    """A mask with `text` centred on `centre` as if lettered by hand: every
    character a little turned, resized and off the line."""
    advances = [face.getlength(ch) for ch in text]
    total = sum(advances)
    canvas = Image.new("L", size, 0)
    x = centre[0] - total / 2
    box = int(face.size * 2)
    for ch, advance in zip(text, advances):
        if ch.strip():
            glyph = Image.new("L", (box, box), 0)
            ImageDraw.Draw(glyph).text((box / 2, box / 2), ch, font=face, fill=255, anchor="mm")
            scale = 1.0 + rng.uniform(-0.07, 0.07)
            glyph = glyph.resize((int(box * scale), int(box * scale)), Image.BICUBIC)
            glyph = glyph.rotate(rng.uniform(-7.0, 7.0), resample=Image.BICUBIC)
            gx = x + advance / 2 + rng.uniform(-1.5, 1.5)
            gy = centre[1] + rng.uniform(-4.0, 4.0)
            canvas.paste(255, (int(round(gx - glyph.width / 2)), int(round(gy - glyph.height / 2))),
                         glyph)
        x += advance * (1.0 + rng.uniform(-0.03, 0.05))
    return np.asarray(canvas, dtype=np.float32) / 255.0


def lay(pixels, mask, colour):
    """Lays `colour` (an RGB triple, or an array of the picture's shape)
    through `mask` onto `pixels` (float RGB in 0..255)."""
    m = mask[..., None]
    pixels *= 1.0 - m
    pixels += np.asarray(colour, dtype=np.float32) * m
