"""The two pieces: the man and the futon.

Both are drawn once, in a reference frame (the man 257 x 301, the futon
412 x 261), and laid out on each stage's picture size through the canvas's
units. The man sits in profile facing right, legs stretched out to the right
and both arms raised; nothing of him reaches the upper right of his frame,
where at the start he lies next to the futon's lower left. The futon's
raised head end runs as a roll along a diagonal from its lower left to its
top, and nothing of it lies left of that roll, so when solved the man's
upper body stays in view and only his legs are under the futon.
"""

import numpy as np

from raster import Canvas, Ellipse, Polygon, Rounded, Stroke, circle, shade

MAN_FRAME = (257, 301)
FUTON_FRAME = (412, 261)

HOODIE = (150, 152, 160)
SLACKS = (38, 50, 96)
SKIN = (246, 203, 168)
HAIR = (58, 40, 30)
FUTON = (250, 240, 178)
FUTON_CHECK = (232, 200, 112)
FUTON_LINE = (205, 160, 80)
LINING = (252, 247, 222)


def _arm(shoulder, elbow, wrist):
    return Stroke([shoulder, elbow, wrist], 22)


def _foot(x, y):
    """A bare foot, heel at (x, y), toes pointing up."""
    return Polygon([(x - 8, y + 10), (x - 6, y - 14), (x + 6, y - 26), (x + 20, y - 28),
                    (x + 26, y - 20), (x + 24, y + 2), (x + 10, y + 14)])


def _man_parts():
    """The man's parts from back to front: shape, colour, roundness."""
    back_arm = _arm((80, 116), (62, 74), (60, 34))
    front_arm = _arm((116, 118), (142, 78), (150, 34))
    torso = Polygon([(64, 114), (76, 104), (112, 103), (124, 112), (130, 150), (133, 200),
                     (135, 238), (66, 240), (56, 186), (57, 136)])
    return (
        (back_arm, shade(HOODIE, 0.82), 8),
        (circle(60, 24, 11), shade(SKIN, 0.9), 5),
        (Ellipse((56, 86, 110, 130)), shade(HOODIE, 0.78), 10),
        (Stroke([(100, 226), (160, 229), (222, 232)], 32), shade(SLACKS, 0.8), 10),
        (_foot(224, 244), shade(SKIN, 0.9), 6),
        (Ellipse((60, 208, 136, 262)), SLACKS, 14),
        (Stroke([(104, 240), (160, 243), (220, 246)], 32), SLACKS, 10),
        (_foot(230, 256), SKIN, 6),
        (torso, HOODIE, 20),
        (Rounded((98, 182, 132, 214), 8), shade(HOODIE, 0.88), 6),
        (Stroke([(112, 112), (114, 140)], 3), (235, 235, 235), 1),
        (Ellipse((68, 38, 128, 86)), HAIR, 14),
        (circle(88, 80, 8), shade(SKIN, 0.9), 3),
        (circle(132, 82, 5), SKIN, 3),
        (Ellipse((86, 50, 134, 106)), SKIN, 16),
        (Polygon([(76, 44), (112, 30), (134, 46), (130, 62), (104, 54), (86, 70), (74, 64)]), HAIR, 8),
        (Ellipse((116, 70, 123, 78)), (40, 30, 30), 2),
        (Stroke([(114, 64), (125, 63)], 3), HAIR, 1),
        (Stroke([(120, 92), (128, 91)], 3), (170, 80, 80), 1),
        (front_arm, HOODIE, 8),
        (circle(150, 24, 11), SKIN, 5),
    )


def _plaid(xs, ys):
    """Pale yellow plaid: broad checks crossed by thin darker lines."""
    base = np.asarray(FUTON, dtype=np.float32) / 255.0
    check = np.asarray(FUTON_CHECK, dtype=np.float32) / 255.0
    line = np.asarray(FUTON_LINE, dtype=np.float32) / 255.0
    band_x = ((xs % 34.0) < 9.0).astype(np.float32)
    band_y = ((ys % 30.0) < 8.0).astype(np.float32)
    weight = np.clip(0.5 * band_x + 0.5 * band_y, 0.0, 1.0)[..., None]
    thin = (((xs + 20) % 34.0) < 1.6) | (((ys + 17) % 30.0) < 1.6)
    colour = base * (1 - weight) + check * weight
    colour = np.where(thin[..., None], line, colour)
    # Gentle wrinkles across the cover.
    wave = 1.0 - 0.05 * np.sin(xs / 23.0 + np.sin(ys / 31.0) * 2.0) ** 2
    return colour * wave[..., None]


def _lining(xs, ys):
    return _plaid(xs, ys) * 0.35 + np.asarray(LINING, dtype=np.float32) / 255.0 * 0.65


def _futon_parts():
    """The futon from back to front: the hanging front side, the flat top,
    the fold of the raised head end."""
    drape = Polygon([(40, 196), (398, 194), (404, 218), (400, 246), (372, 252),
                     (60, 254), (36, 240), (30, 214)])
    top = Polygon([(122, 16), (392, 14), (404, 60), (406, 200), (380, 212),
                   (44, 214), (58, 170), (96, 70)])
    roll = Stroke([(40, 212), (76, 130), (110, 56), (124, 34)], 44)
    crease = Stroke([(66, 208), (98, 130), (130, 56), (144, 30)], 5)
    return (
        (drape, lambda xs, ys: _plaid(xs, ys) * 0.82, 14),
        (top, _plaid, 30),
        (crease, lambda xs, ys: _plaid(xs, ys) * 0.72, 2),
        (roll, _lining, 20),
    )


def _draw(parts, frame, size, style, seed, scale=4):
    units = (size[0] / frame[0], size[1] / frame[1])
    canvas = Canvas(size[0], size[1], scale, style, seed, units=units)
    for shape, fill, roundness in parts:
        canvas.paint(shape, fill, roundness=roundness)
    return canvas


def man(size, style, seed):
    """The man as a Canvas of `size` (width, height)."""
    return _draw(_man_parts(), MAN_FRAME, size, style, seed)


def futon(size, style, seed):
    """The futon as a Canvas of `size` (width, height)."""
    return _draw(_futon_parts(), FUTON_FRAME, size, style, seed)
