"""A supersampled painting surface for the game's pictures.

Shapes are given in picture pixels and drawn at `scale` times the size; the
picture is averaged down at the end, which gives every edge a soft rim of
about one pixel. Colours are kept premultiplied by coverage, so a picture
with transparent surroundings (a piece) comes out with alpha 0 outside its
figure and 255 on it.

How a shape is painted depends on the Style: the cartoon style fills flat and
draws a dark outline; the soft style shades each shape as a rounded body lit
from the upper left, adds film grain and casts blurred shadows.
"""

from dataclasses import dataclass
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

LIGHT = (-0.6, -0.8)  # direction the light comes from: upper left


@dataclass(frozen=True)
class Style:
    outline: float  # outline width in picture pixels; 0 draws none
    relief: float  # strength of the rounded-body shading; 0 fills flat
    grain: float  # amplitude of the film grain
    shadow_blur: float  # blur of cast shadows in picture pixels; 0 for hard ones


CARTOON = Style(outline=2.6, relief=0.0, grain=0.0, shadow_blur=0.0)
SOFT = Style(outline=0.0, relief=0.55, grain=0.035, shadow_blur=9.0)


# Shapes: each knows its bounding box and draws itself onto a PIL mask.

class Shape:
    def bounds(self):
        raise NotImplementedError

    def draw(self, pen, place):
        """Draws onto `pen` (an ImageDraw of a mask); `place` maps a picture
        point to a mask point."""
        raise NotImplementedError


class Polygon(Shape):
    def __init__(self, points):
        self.points = [tuple(p) for p in points]

    def bounds(self):
        xs, ys = zip(*self.points)
        return min(xs), min(ys), max(xs), max(ys)

    def draw(self, pen, place):
        pen.polygon([place(p) for p in self.points], fill=255)


class Ellipse(Shape):
    def __init__(self, box):
        self.box = box

    def bounds(self):
        return self.box

    def draw(self, pen, place):
        (x0, y0), (x1, y1) = place(self.box[:2]), place(self.box[2:])
        pen.ellipse((x0, y0, x1, y1), fill=255)


def circle(cx, cy, r):
    return Ellipse((cx - r, cy - r, cx + r, cy + r))


class Rounded(Shape):
    def __init__(self, box, radius):
        self.box, self.radius = box, radius

    def bounds(self):
        return self.box

    def draw(self, pen, place):
        (x0, y0), (x1, y1) = place(self.box[:2]), place(self.box[2:])
        scale = (x1 - x0) / max(self.box[2] - self.box[0], 1e-9)
        pen.rounded_rectangle((x0, y0, x1, y1), radius=self.radius * scale, fill=255)


def rect(x0, y0, x1, y1):
    return Polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])


class Stroke(Shape):
    """A thick polyline with round joints and caps: limbs, rods, cables."""

    def __init__(self, points, width):
        self.points, self.width = [tuple(p) for p in points], width

    def bounds(self):
        xs, ys = zip(*self.points)
        half = self.width / 2
        return min(xs) - half, min(ys) - half, max(xs) + half, max(ys) + half

    def draw(self, pen, place):
        spots = [place(p) for p in self.points]
        scale = place((1, 0))[0] - place((0, 0))[0]
        width = self.width * scale
        pen.line(spots, fill=255, width=int(round(width)), joint="curve")
        for x, y in (spots[0], spots[-1]):
            pen.ellipse((x - width / 2, y - width / 2, x + width / 2, y + width / 2), fill=255)


class Union(Shape):
    def __init__(self, *shapes):
        self.shapes = shapes

    def bounds(self):
        boxes = [s.bounds() for s in self.shapes]
        return (min(b[0] for b in boxes), min(b[1] for b in boxes),
                max(b[2] for b in boxes), max(b[3] for b in boxes))

    def draw(self, pen, place):
        for shape in self.shapes:
            shape.draw(pen, place)


# Fills: a colour, or a pattern function of picture coordinates.

def shade(colour, factor):
    return tuple(max(0.0, min(255.0, c * factor)) for c in colour)


def _fill_array(fill, xs, ys):
    if callable(fill):
        return np.asarray(fill(xs, ys), dtype=np.float32)
    return np.broadcast_to(np.asarray(fill, dtype=np.float32) / 255.0, xs.shape + (3,))


def blur(array, radius):
    """Gaussian blur of a 0..1 mask."""
    if radius <= 0.5:
        return array
    image = Image.fromarray(np.clip(array * 255.0, 0, 255).astype(np.uint8), "L")
    return np.asarray(image.filter(ImageFilter.GaussianBlur(radius)), dtype=np.float32) / 255.0


def _rank_filter(mask, width, kind):
    size = 2 * max(1, int(math.ceil(width))) + 1
    image = Image.fromarray((np.clip(mask, 0, 1) * 255.0).astype(np.uint8), "L")
    return np.asarray(image.filter(kind(size)), dtype=np.float32) / 255.0


def erode(mask, width):
    """The mask shrunk by about `width` pixels on every side."""
    return _rank_filter(mask, width, ImageFilter.MinFilter)


def grow(mask, width):
    """The mask widened by about `width` pixels on every side."""
    return _rank_filter(mask, width, ImageFilter.MaxFilter)


class Canvas:
    def __init__(self, width, height, scale, style, seed, base=None, units=(1.0, 1.0)):
        """A width x height picture drawn at `scale` times its size. Shape
        coordinates are multiplied by `units`, so one drawing made for a
        reference size can be laid out on pictures of other sizes."""
        self.width, self.height, self.scale, self.style = width, height, scale, style
        self.units = units
        size = (height * scale, width * scale)
        # Premultiplied colour in 0..1 and coverage.
        self.colour = np.zeros(size + (3,), dtype=np.float32)
        self.alpha = np.zeros(size, dtype=np.float32)
        if base is not None:
            self.colour[:] = np.asarray(base, dtype=np.float32) / 255.0
            self.alpha[:] = 1.0
        self._grain = None
        if style.grain:
            rng = np.random.default_rng(seed)
            noise = rng.standard_normal(size).astype(np.float32)
            self._grain = noise * style.grain

    # -- masks -------------------------------------------------------------

    def _window(self, shape, margin):
        x0, y0, x1, y1 = shape.bounds()
        sx, sy = self.scale * self.units[0], self.scale * self.units[1]
        left = max(0, int(math.floor(x0 * sx)) - margin)
        top = max(0, int(math.floor(y0 * sy)) - margin)
        right = min(self.width * self.scale, int(math.ceil(x1 * sx)) + margin)
        bottom = min(self.height * self.scale, int(math.ceil(y1 * sy)) + margin)
        return left, top, right, bottom

    def _mask(self, shape, window):
        left, top, right, bottom = window
        if right <= left or bottom <= top:
            return None
        image = Image.new("L", (right - left, bottom - top), 0)
        sx, sy = self.scale * self.units[0], self.scale * self.units[1]
        shape.draw(ImageDraw.Draw(image), lambda p: (p[0] * sx - left, p[1] * sy - top))
        return np.asarray(image, dtype=np.float32) / 255.0

    def _coordinates(self, window):
        left, top, right, bottom = window
        sx, sy = self.scale * self.units[0], self.scale * self.units[1]
        xs = (np.arange(left, right, dtype=np.float32) + 0.5) / sx
        ys = (np.arange(top, bottom, dtype=np.float32) + 0.5) / sy
        return np.meshgrid(xs, ys)

    # -- painting ----------------------------------------------------------

    def paint(self, shape, fill, roundness=None, outline=True, shadow=None, shadow_strength=0.35):
        """Paints one shape.

        fill: an RGB colour (0..255) or a function (xs, ys) -> RGB array in 0..1.
        roundness: how far (picture pixels) the soft style's shading reaches
            in from the edge; by default a sixth of the shape's smaller side.
        outline: whether the cartoon style outlines this shape.
        shadow: (dx, dy) offset of a shadow the shape casts on what lies below.
        """
        style, s = self.style, self.scale * self.units[0]
        x0, y0, x1, y1 = shape.bounds()
        if roundness is None:
            roundness = max(2.0, min(40.0, min(x1 - x0, y1 - y0) / 6))
        if shadow is not None:
            self._cast_shadow(shape, shadow, shadow_strength)

        margin = int(math.ceil(roundness * s * 2)) + 4
        window = self._window(shape, margin)
        mask = self._mask(shape, window)
        if mask is None or not mask.any():
            return
        xs, ys = self._coordinates(window)
        colour = np.array(_fill_array(fill, xs, ys), dtype=np.float32)

        if style.relief:
            colour *= self._relief(mask, roundness * s)[..., None]
        if self._grain is not None:
            left, top, right, bottom = window
            colour *= 1.0 + self._grain[top:bottom, left:right, None]
        if style.outline and outline:
            ring = np.clip(mask - erode(mask, style.outline * s), 0.0, 1.0)
            dark = colour * 0.18
            colour = colour * (1.0 - ring[..., None]) + dark * ring[..., None]
        self._over(window, np.clip(colour, 0.0, 1.0), mask)

    def _relief(self, mask, reach):
        """Brightness factor that makes a flat shape look like a lit, rounded
        body: brighter towards the light, darker at the far rim."""
        body = blur(mask, reach / 2)
        gy, gx = np.gradient(body)
        slope = (gx * LIGHT[0] + gy * LIGHT[1]) * reach
        lit = np.clip(-slope, -1.0, 1.0)
        return (0.78 + 0.22 * body) * (1.0 + self.style.relief * 0.45 * lit)

    def _cast_shadow(self, shape, offset, strength):
        s = self.scale * self.units[0]
        spread = self.style.shadow_blur * self.scale
        margin = int(math.ceil(spread * 3 + max(abs(offset[0]), abs(offset[1])) * s)) + 4
        window = self._window(shape, margin)
        mask = self._mask(shape, window)
        if mask is None:
            return
        dx, dy = int(round(offset[0] * s)), int(round(offset[1] * s))
        moved = np.zeros_like(mask)
        h, w = mask.shape
        moved[max(0, dy):h + min(0, dy), max(0, dx):w + min(0, dx)] = \
            mask[max(0, -dy):h - max(0, dy), max(0, -dx):w - max(0, dx)]
        moved = blur(moved, spread) * strength
        left, top, right, bottom = window
        # Darkens what is there without adding coverage, so a piece's
        # surroundings stay transparent.
        self.colour[top:bottom, left:right] *= (1.0 - moved)[..., None]

    def _over(self, window, colour, mask):
        left, top, right, bottom = window
        region = self.colour[top:bottom, left:right]
        cover = self.alpha[top:bottom, left:right]
        m = mask[..., None]
        region *= 1.0 - m
        region += colour * m
        cover *= 1.0 - mask
        cover += mask

    def glow(self, function):
        """Multiplies the picture's colour by function(xs, ys) (a brightness
        field over the whole picture): window light, vignettes."""
        window = (0, 0, self.width * self.scale, self.height * self.scale)
        xs, ys = self._coordinates(window)
        factor = np.asarray(function(xs, ys), dtype=np.float32)
        if factor.ndim == 2:
            factor = factor[..., None]
        self.colour *= factor
        np.clip(self.colour, 0.0, self.alpha[..., None], out=self.colour)

    # -- results -----------------------------------------------------------

    def _reduced(self):
        s = self.scale
        h, w = self.height, self.width
        colour = self.colour.reshape(h, s, w, s, 3).mean(axis=(1, 3))
        alpha = self.alpha.reshape(h, s, w, s).mean(axis=(1, 3))
        straight = np.where(alpha[..., None] > 0, colour / np.maximum(alpha, 1e-6)[..., None], 0.0)
        return straight, alpha

    def rgb(self):
        colour, _ = self._reduced()
        return Image.fromarray(np.round(np.clip(colour, 0, 1) * 255).astype(np.uint8), "RGB")

    def rgba(self):
        colour, alpha = self._reduced()
        pixels = np.dstack([np.clip(colour, 0, 1), alpha])
        return Image.fromarray(np.round(pixels * 255).astype(np.uint8), "RGBA")
