"""The bedroom, seen from above at an angle: the back wall across the top,
the floor below it, furniture as boxes with a top face and a front face.

One drawing serves both stages; the stage's layout moves the bed, the low
table and the rug, and the stage's style decides how it is rendered.
"""

import numpy as np

from raster import SOFT, Canvas, Ellipse, Polygon, Rounded, Stroke, Union, circle, rect, shade

WALL = (178, 122, 74)
WALL_LINE = (128, 82, 46)
FLOOR = (216, 174, 122)
FLOOR_LINE = (172, 128, 84)
WHITE = (244, 244, 240)
GLASS_TOP = (120, 180, 236)
GLASS_BOTTOM = (205, 232, 250)
CURTAIN = (142, 186, 150)
WOOD = (128, 84, 48)
METAL = (166, 172, 178)
RUG = (132, 84, 52)
RUG_BORDER = (104, 62, 38)
SHEET = (198, 218, 238)
FRAME = (150, 100, 60)
CLOTH = (120, 74, 44)
KEYS_BODY = (34, 34, 38)

WALL_BOTTOM = 205
WINDOW_CENTRES = (385, 1145)  # the two windows on the back wall


def _hash(values):
    """A fixed pseudo-random value in 0..1 for each integer in `values`."""
    v = (values.astype(np.int64) * 2654435761) % 4294967296
    return (v % 1000).astype(np.float32) / 1000.0


def _colour(c):
    return np.asarray(c, dtype=np.float32) / 255.0


def planks(base, line, pitch, joint_every, vertical, seam_strength):
    """Boards `pitch` wide with a thin line between them, each a little
    lighter or darker than the next, with staggered joints along them;
    `seam_strength` (0..1) says how plainly the lines show."""
    def fill(xs, ys):
        across, along = (xs, ys) if vertical else (ys, xs)
        board = np.floor(across / pitch)
        offset = _hash(board) * joint_every
        joint = ((along + offset) % joint_every) < 2.0
        seam = (across % pitch) < 2.0
        tone = 0.93 + 0.12 * _hash(board * 7 + np.floor((along + offset) / joint_every))
        colour = _colour(base) * tone[..., None]
        seams = (seam | joint)[..., None] * np.float32(seam_strength)
        return colour * (1 - seams) + _colour(line) * seams
    return fill


def vertical_gradient(top_colour, bottom_colour, y0, y1):
    def fill(xs, ys):
        t = np.clip((ys - y0) / max(y1 - y0, 1), 0.0, 1.0)[..., None]
        return _colour(top_colour) * (1 - t) + _colour(bottom_colour) * t
    return fill


def box(canvas, x0, y0, x1, y1, height, colour, shadow=True, roundness=None):
    """A box seen from above at an angle: its top face spans (x0, y0)-(x1, y1)
    and its front face hangs `height` below it."""
    if shadow:
        canvas.paint(rect(x0, y0, x1, y1 + height), colour, shadow=(10, 12), shadow_strength=0.3)
    canvas.paint(rect(x0, y1, x1, y1 + height), shade(colour, 0.72), roundness=roundness)
    canvas.paint(rect(x0, y0, x1, y1), colour, roundness=roundness)


def wall_and_floor(canvas):
    # Drawn lines in the cartoon, fine joints in the soft rendering.
    seams = 1.0 if canvas.style.outline else 0.45
    canvas.paint(rect(0, 0, 1600, WALL_BOTTOM), planks(WALL, WALL_LINE, 46, 400, True, seams),
                 roundness=4, outline=False)
    canvas.paint(rect(0, WALL_BOTTOM, 1600, 800), planks(FLOOR, FLOOR_LINE, 40, 260, False, seams),
                 roundness=4, outline=False)
    canvas.paint(rect(0, 0, 1600, 12), shade(WALL, 0.7), roundness=3)
    canvas.paint(rect(0, WALL_BOTTOM - 14, 1600, WALL_BOTTOM + 2), shade(WOOD, 0.9), roundness=4)


def window(canvas, x0, y0, x1, y1):
    canvas.paint(rect(x0 - 30, y0 - 6, x0 + 6, y1 + 18), CURTAIN, roundness=8)
    canvas.paint(rect(x1 - 6, y0 - 6, x1 + 30, y1 + 18), CURTAIN, roundness=8)
    canvas.paint(rect(x0, y0, x1, y1), WHITE, roundness=6)
    inner = (x0 + 10, y0 + 10, x1 - 10, y1 - 10)
    canvas.paint(rect(*inner), vertical_gradient(GLASS_TOP, GLASS_BOTTOM, inner[1], inner[3]),
                 roundness=2)
    # A cloud in the sky.
    cx, cy = x0 + (x1 - x0) * 0.35, y0 + 48
    canvas.paint(Union(circle(cx, cy, 16), circle(cx + 20, cy - 6, 20), circle(cx + 42, cy, 15)),
                 (250, 252, 255), roundness=8, outline=False)
    mid_x = (x0 + x1) / 2
    canvas.paint(rect(mid_x - 5, y0 + 6, mid_x + 5, y1 - 6), WHITE, roundness=2)
    canvas.paint(rect(x0 + 6, (y0 + y1) / 2 - 4, x1 - 6, (y0 + y1) / 2 + 4), WHITE, roundness=2)
    for x in (x0 - 14, x1 + 14):
        for k in range(3):
            canvas.paint(Stroke([(x - 6 + 6 * k, y0 + 4), (x - 6 + 6 * k, y1 + 14)], 2),
                         shade(CURTAIN, 0.8), roundness=1, outline=False)


def air_conditioner(canvas):
    canvas.paint(Rounded((24, 20, 290, 96), 16), WHITE, shadow=(4, 8), shadow_strength=0.35)
    canvas.paint(rect(40, 76, 274, 88), shade(WHITE, 0.7), roundness=3)
    for y in (34, 44, 54):
        canvas.paint(Stroke([(44, y), (236, y)], 1.5), shade(WHITE, 0.75), roundness=1,
                     outline=False)
    canvas.paint(circle(262, 40, 4), (90, 220, 120), roundness=2)


def metal_shelves(canvas):
    x0, x1, top, bottom = 40, 232, 196, 560
    levels = (top, top + 120, top + 240, bottom - 16)
    items = (((60, 140, 40), (150, 70, 60)), ((70, 60, 80), (200, 190, 160)),
             ((180, 120, 60), (80, 110, 150)))
    for index, (upper, lower) in enumerate(zip(levels, levels[1:])):
        # Things on the shelf below `upper`: two boxes of different sizes.
        first, second = items[index]
        canvas.paint(rect(x0 + 18, lower - 70, x0 + 92, lower), first, shadow=(6, 4))
        canvas.paint(rect(x0 + 100, lower - 48, x1 - 16, lower), second, shadow=(6, 4))
    for y in levels:
        canvas.paint(Polygon([(x0 - 4, y), (x1 + 4, y), (x1 + 4, y + 12), (x0 - 4, y + 12)]),
                     METAL, roundness=3)
    for x in (x0, x1):
        canvas.paint(Stroke([(x, top - 4), (x, bottom + 14)], 10), shade(METAL, 0.85),
                     shadow=(10, 6), roundness=3)


def bookcase(canvas, seed):
    x0, x1, top, bottom = 1300, 1494, 28, 432
    box(canvas, x0, top - 16, x1, top, bottom - top, WOOD, roundness=6)
    rng = np.random.default_rng(seed)
    inner_x0, inner_x1 = x0 + 12, x1 - 12
    shelf_tops = [top + 14 + k * 80 for k in range(5)]
    for shelf in shelf_tops:
        canvas.paint(rect(inner_x0, shelf, inner_x1, shelf + 66), shade(WOOD, 0.45), roundness=4)
        x = inner_x0 + 2
        while x < inner_x1 - 14:
            width = float(rng.integers(10, 22))
            height = float(rng.integers(44, 64))
            colour = tuple(float(c) for c in rng.integers(60, 230, size=3))
            width = min(width, inner_x1 - 2 - x)
            canvas.paint(rect(x, shelf + 66 - height, x + width, shelf + 66), colour, roundness=3)
            x += width + 1
        canvas.paint(rect(x0 + 6, shelf + 66, x1 - 6, shelf + 76), shade(WOOD, 1.15), roundness=3)


def rug(canvas, layout):
    x0, y0, x1, y1 = layout.rug
    canvas.paint(Rounded((x0, y0, x1, y1), 34), RUG_BORDER, roundness=10)
    canvas.paint(Rounded((x0 + 18, y0 + 16, x1 - 18, y1 - 16), 24), RUG, roundness=30,
                 outline=False)
    canvas.paint(Rounded((x0 + 40, y0 + 36, x1 - 40, y1 - 36), 18), shade(RUG, 1.12),
                 roundness=30, outline=False)


def bed(canvas, layout):
    x0, y0, x1, y1 = layout.bed
    front = layout.bed_front
    # Frame and mattress.
    canvas.paint(rect(x0, y0 + 10, x1 + 18, y1 + front + 16), FRAME, shadow=(14, 14),
                 shadow_strength=0.35)
    canvas.paint(rect(x0, y1 + 10, x1 + 18, y1 + front + 16), shade(FRAME, 0.7), roundness=6)
    canvas.paint(Rounded((x0 + 8, y1 - 6, x1 + 8, y1 + front), 10), shade(SHEET, 0.8), roundness=10)
    canvas.paint(Rounded((x0 + 8, y0, x1 + 8, y1 + 4), 14), SHEET, roundness=40)
    # Sheet wrinkles.
    for k in range(4):
        y = y0 + 40 + k * (y1 - y0 - 60) / 3
        canvas.paint(Stroke([(x0 + 160 + k * 30, y), (x0 + 250 + k * 40, y + 10)], 2.5),
                     shade(SHEET, 0.85), roundness=1, outline=False)
    # Headboard at the left end, footboard at the right.
    canvas.paint(Rounded((x0 - 30, y0 - 80, x0 + 12, y1 + front + 20), 16), shade(FRAME, 1.08),
                 shadow=(10, 8), roundness=10)
    canvas.paint(Rounded((x0 - 22, y0 - 64, x0 + 4, y1 - 10), 10), shade(FRAME, 0.9), roundness=6)
    canvas.paint(Rounded((x1 + 8, y0 - 16, x1 + 34, y1 + front + 20), 6), shade(FRAME, 1.0),
                 roundness=6)
    # The pillow, standing against the headboard.
    canvas.paint(Rounded((x0 + 12, y0 + 18, x0 + 76, y0 + 150), 26), WHITE, shadow=(8, 6),
                 roundness=24)


def low_table(canvas, layout):
    x0, y0, x1, y1 = layout.table
    if layout.table_cloth:
        canvas.paint(Polygon([(x0 - 30, y0 + 26), (x1 + 30, y0 + 26), (x1 + 42, y1 + 70),
                              (x1 + 10, y1 + 82), (x0 - 10, y1 + 82), (x0 - 42, y1 + 70)]),
                     CLOTH, shadow=(10, 12), roundness=26)
    else:
        for x in (x0 + 14, x1 - 24):
            canvas.paint(rect(x, y1 + 16, x + 12, y1 + 46), shade(WHITE, 0.8), shadow=(6, 6),
                         roundness=3)
    canvas.paint(rect(x0, y1, x1, y1 + 20), shade(WHITE, 0.78), shadow=(10, 12), roundness=5)
    canvas.paint(Rounded((x0, y0, x1, y1 + 2), 6), WHITE, roundness=20)
    # A cup on the table.
    cx, cy = x0 + 44, y0 + 26
    canvas.paint(Rounded((cx - 12, cy - 4, cx + 12, cy + 22), 5), (210, 80, 70), shadow=(4, 4),
                 roundness=5)
    canvas.paint(Ellipse((cx - 12, cy - 9, cx + 12, cy + 1)), (120, 60, 40), roundness=3)


def keyboard(canvas):
    x0, x1, y0, y1 = 1178, 1460, 566, 612
    # The X-shaped metal stand.
    for a, b in (((x0 + 40, y1 + 100), (x1 - 40, y1 + 10)), ((x0 + 40, y1 + 10), (x1 - 40, y1 + 100))):
        canvas.paint(Stroke([a, b], 10), METAL, shadow=(10, 10), roundness=4)
    canvas.paint(rect(x0, y1, x1, y1 + 16), shade(KEYS_BODY, 0.8), shadow=(10, 14), roundness=4)
    canvas.paint(rect(x0, y0, x1, y1), KEYS_BODY, roundness=8)
    keys_x0, keys_x1, keys_y0 = x0 + 12, x1 - 12, y0 + 16
    count = 36
    width = (keys_x1 - keys_x0) / count

    def keys(xs, ys):
        index = np.floor((xs - keys_x0) / width)
        gap = ((xs - keys_x0) % width) < 1.2
        colour = np.where(gap[..., None], _colour((120, 120, 120)), _colour((250, 250, 248)))
        # Black keys sit over the gaps after white keys 0, 1, 3, 4 and 5 of
        # each octave of seven, covering the upper part of the keys.
        within = (xs - keys_x0) % width
        after = np.isin(index % 7, (0, 1, 3, 4, 5)) & (within > width * 0.68) & (index < count - 1)
        before = np.isin((index - 1) % 7, (0, 1, 3, 4, 5)) & (within < width * 0.32) & (index > 0)
        black = (after | before) & (ys < keys_y0 + (y1 - keys_y0) * 0.6)
        return np.where(black[..., None], _colour((20, 20, 22)), colour)
    canvas.paint(rect(keys_x0, keys_y0, keys_x1, y1 - 3), keys, roundness=2, outline=False)
    for k in range(5):
        canvas.paint(circle(x0 + 30 + k * 22, y0 + 8, 3.5), (200, 200, 200), roundness=2,
                     outline=False)


def window_light(xs, ys):
    """Soft daylight from the two windows: a glow around each, a pool of
    light on the floor below it, and a room that darkens towards its edges."""
    light = 0.68 + 0.0 * xs
    for cx in WINDOW_CENTRES:
        light = light + 0.30 * np.exp(-(((xs - cx) / 380.0) ** 2 + ((ys - 100) / 300.0) ** 2))
        # The pool falls down and to the right, away from the light.
        pool_x = cx + 120 + (ys - 300) * 0.35
        light = light + 0.22 * np.exp(-(((xs - pool_x) / 170.0) ** 4 + ((ys - 420) / 200.0) ** 4))
    vignette = 1.0 - 0.38 * ((((xs - 800) / 800.0) ** 2 + ((ys - 380) / 420.0) ** 2) / 2)
    return light * vignette


def bedroom(stage):
    """The stage's background as a Canvas of 1600 x 800."""
    canvas = Canvas(1600, 800, 2, stage.style, stage.seed, base=(0, 0, 0))
    layout = stage.layout
    wall_and_floor(canvas)
    for cx in WINDOW_CENTRES:
        window(canvas, cx - 85, 34, cx + 85, 168)
    air_conditioner(canvas)
    metal_shelves(canvas)
    rug(canvas, layout)
    bed(canvas, layout)
    bookcase(canvas, stage.seed)
    low_table(canvas, layout)
    keyboard(canvas)
    if stage.style is SOFT:
        canvas.glow(window_light)
    return canvas
