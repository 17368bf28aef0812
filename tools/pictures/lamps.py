"""The progress marks: a 25 x 25 square lamp with a dark rim on black
corners, unlit (grey face) or lit (yellow face), as palette pictures with an
exact number of colours."""

import numpy as np
from PIL import Image

SIZE = 25
# name, face colour at its centre, at its edge, palette size
LAMPS = (
    ("White.png", (214, 214, 210), (122, 124, 126), 37),
    ("Yellow.png", (255, 250, 190), (236, 178, 20), 38),
)


def _smooth(centre, edge):
    """The lamp in full colour: rounded rim, a radial face, a highlight."""
    ys, xs = np.mgrid[0:SIZE, 0:SIZE].astype(np.float32) + 0.5
    c = SIZE / 2
    # Rounded-square distance: 0 in the middle, 1 at the face's edge.
    d = ((np.abs(xs - c) ** 4 + np.abs(ys - c) ** 4) ** 0.25) / 9.0
    r = np.hypot(xs - c + 2, ys - c + 2) / 12.0
    face = np.asarray(centre, np.float32) * (1 - np.clip(r, 0, 1)[..., None]) \
        + np.asarray(edge, np.float32) * np.clip(r, 0, 1)[..., None]
    rim = np.asarray((70, 70, 74), np.float32) * (1.1 - 0.35 * (ys / SIZE))[..., None]
    pixels = np.where((d < 1.0)[..., None], face, rim)
    outer = ((np.abs(xs - c) ** 4 + np.abs(ys - c) ** 4) ** 0.25) / 12.2
    pixels = np.where((outer > 1.0)[..., None], 0.0, pixels)
    # Soften the face's border into the rim.
    edge_band = np.clip(1.0 - np.abs(d - 1.0) / 0.08, 0, 1)[..., None]
    pixels = pixels * (1 - 0.5 * edge_band) + rim * 0.5 * edge_band * (d < 1.1)[..., None]
    return np.clip(pixels, 0, 255).astype(np.uint8)


def lamp(centre, edge, colours):
    """The lamp as a palette picture of exactly `colours` entries, every one
    of them used."""
    smooth = Image.fromarray(_smooth(centre, edge), "RGB")
    # Median cut can leave a box empty; asking for a few more boxes finds
    # a cut that uses exactly the wanted number.
    for asked in range(colours, 256):
        quantised = smooth.quantize(colors=asked, method=Image.Quantize.MEDIANCUT,
                                    dither=Image.Dither.NONE)
        indices = np.asarray(quantised)
        used = np.unique(indices)
        if len(used) == colours:
            break
    else:
        raise ValueError(f"no quantisation of the lamp has {colours} colours")
    palette = np.asarray(quantised.getpalette(), dtype=np.uint8).reshape(-1, 3)
    # Number the used colours 0..n-1 so the palette holds exactly them.
    renumber = np.zeros(256, dtype=np.uint8)
    renumber[used] = np.arange(len(used), dtype=np.uint8)
    image = Image.fromarray(renumber[indices], "P")
    image.putpalette(palette[used].flatten().tobytes(), rawmode="RGB")
    return image
