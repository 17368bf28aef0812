"""The tolvan logo: one jigsaw piece on a transparent surround.

The piece's outline is traced as one closed path, filled and stroked once on a
large canvas without anti-aliasing, and box-filtered down, so every size is an
exact area average of the same drawing and depends on nothing but this file.
"""

import math

from PIL import Image, ImageDraw

CANVAS = 2048  # divisible by every icon size (16, 32, 128, 256)

# Geometry in units of the canvas side.
BODY_SIDE = 0.54
BODY_CORNER = 0.06
KNOB_RADIUS = 0.11
KNOB_OFFSET = 0.08  # knob centre beyond (tab) or inside (blank) the body's edge
OUTLINE = 0.04  # stroke width, centred on the path

REACH = KNOB_OFFSET + KNOB_RADIUS  # how far a tab sticks out of the body
EXTENT = BODY_SIDE + REACH + OUTLINE  # the whole piece, stroke included, both ways
MARGIN = (1.0 - EXTENT) / 2 + OUTLINE / 2  # from the canvas edge to the path

FILL_TOP = (252, 196, 92)
FILL_BOTTOM = (232, 112, 44)
OUTLINE_COLOUR = (112, 46, 18)

TAB, BLANK = 1, -1
KNOB_STEPS = 240
CORNER_STEPS = 40


def _add(p, q, scale=1.0):
    return (p[0] + q[0] * scale, p[1] + q[1] * scale)


def _knob(start, along, outward, kind):
    """Points of the knob halfway along an edge: an arc round the far side of its circle."""
    centre = _add(_add(start, along, BODY_SIDE / 2), outward, kind * KNOB_OFFSET)
    # The circle meets the edge where the neck opens; walk the long way round.
    first = math.acos(KNOB_OFFSET / KNOB_RADIUS)
    points = []
    for step in range(KNOB_STEPS + 1):
        angle = first + (2 * math.pi - 2 * first) * step / KNOB_STEPS
        offset = _add(
            (along[0] * -math.sin(angle), along[1] * -math.sin(angle)),
            outward,
            -kind * math.cos(angle),
        )
        points.append(_add(centre, offset, KNOB_RADIUS))
    return points


def _corner(corner, incoming, outgoing):
    """Points of the rounded corner between two edges."""
    centre = _add(_add(corner, incoming, -BODY_CORNER), outgoing, BODY_CORNER)
    points = []
    for step in range(CORNER_STEPS + 1):
        t = math.pi / 2 * step / CORNER_STEPS
        offset = _add((-outgoing[0] * math.cos(t), -outgoing[1] * math.cos(t)), incoming, math.sin(t))
        points.append(_add(centre, offset, BODY_CORNER))
    return points


def _outline_path():
    """The closed outline, clockwise on screen, in canvas pixels."""
    x0 = MARGIN
    y0 = MARGIN + REACH
    x1 = x0 + BODY_SIDE
    y1 = y0 + BODY_SIDE
    # Each edge: its start corner, direction, outward normal and knob kind.
    # Tabs stick out of the top and right edges, blanks cut into the bottom and left.
    edges = (
        ((x0, y0), (1, 0), (0, -1), TAB),
        ((x1, y0), (0, 1), (1, 0), TAB),
        ((x1, y1), (-1, 0), (0, 1), BLANK),
        ((x0, y1), (0, -1), (-1, 0), BLANK),
    )
    points = []
    for index, (start, along, outward, kind) in enumerate(edges):
        points += _knob(start, along, outward, kind)
        next_along = edges[(index + 1) % len(edges)][1]
        points += _corner(_add(start, along, BODY_SIDE), along, next_along)
    return [(x * CANVAS, y * CANVAS) for x, y in points]


def _stroke_centres(path, spacing=1.0):
    """Points every `spacing` pixels along the closed path, for the stroke's pen."""
    centres = []
    for (ax, ay), (bx, by) in zip(path, path[1:] + path[:1]):
        steps = max(1, math.ceil(math.hypot(bx - ax, by - ay) / spacing))
        centres += [(ax + (bx - ax) * i / steps, ay + (by - ay) * i / steps) for i in range(steps)]
    return centres


def _mask(path, stroke_value):
    """The piece filled, its outline stroked with `stroke_value` (255 to add, 0 to cut away)."""
    mask = Image.new("L", (CANVAS, CANVAS), 0)
    draw = ImageDraw.Draw(mask)
    draw.polygon(path, fill=255)
    # A round pen pressed down along the path: an even stroke with no joint artefacts.
    pen = OUTLINE * CANVAS / 2
    for x, y in _stroke_centres(path):
        draw.ellipse([x - pen, y - pen, x + pen, y + pen], fill=stroke_value)
    return mask


def _colour_layer(path):
    """Outline colour everywhere, a top-to-bottom gradient inside the outline."""
    gradient = Image.linear_gradient("L").resize((CANVAS, CANVAS), Image.BILINEAR)
    fill = Image.composite(
        Image.new("RGB", (CANVAS, CANVAS), FILL_BOTTOM),
        Image.new("RGB", (CANVAS, CANVAS), FILL_TOP),
        gradient,
    )
    outline = Image.new("RGB", (CANVAS, CANVAS), OUTLINE_COLOUR)
    return Image.composite(fill, outline, _mask(path, 0))


class Logo:
    """The full-size drawing, ready to be rendered at any icon size."""

    def __init__(self):
        path = _outline_path()
        self._colour = _colour_layer(path)
        self._alpha = _mask(path, 255)

    def render(self, side):
        """Straight-alpha RGBA picture of side x side pixels; transparent pixels are all zero."""
        colour = self._colour.resize((side, side), Image.BOX)
        alpha = self._alpha.resize((side, side), Image.BOX)
        picture = Image.merge("RGBA", (*colour.split(), alpha))
        clear = Image.new("RGBA", (side, side), (0, 0, 0, 0))
        return Image.composite(picture, clear, alpha.point(lambda a: 255 if a else 0))
