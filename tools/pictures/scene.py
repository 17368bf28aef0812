"""Where things stand on the two stages.

Places are canvas positions of a piece's top left corner, as the stage pages
give them; the background lies at canvas (50, 0). The room layout puts the
bed under the man's true place and the low table under his starting place.
All room coordinates are background pixels.
"""

from dataclasses import dataclass

import raster

BACKGROUND_AT = (50, 0)
BACKGROUND_SIZE = (1600, 800)
CANVAS_SIZE = (1700, 800)


@dataclass(frozen=True)
class Piece:
    name: str  # file name without extension
    size: tuple  # width, height
    true_place: tuple
    start_place: tuple


@dataclass(frozen=True)
class Layout:
    bed: tuple  # x0, y0, x1, y1 of the mattress top
    bed_front: int  # height of the bed's front side
    table: tuple  # x0, y0, x1, y1 of the table top
    rug: tuple  # x0, y0, x1, y1
    table_cloth: bool  # a cloth spread under the table top


@dataclass(frozen=True)
class Stage:
    folder: str
    style: raster.Style
    jpeg_dpi: int
    man: Piece
    futon: Piece
    layout: Layout
    seed: int


STAGES = (
    Stage(
        folder="Kestrin",
        style=raster.CARTOON,
        jpeg_dpi=96,
        man=Piece("Man", (257, 301), (550, 80), (450, 330)),
        futon=Piece("Futon", (412, 261), (650, 190), (650, 190)),
        layout=Layout(bed=(505, 205, 1035, 425), bed_front=48, table=(390, 525, 690, 605),
                      rug=(285, 496, 805, 750), table_cloth=False),
        seed=11,
    ),
    Stage(
        folder="KestrinReal",
        style=raster.SOFT,
        jpeg_dpi=71,
        man=Piece("Man", (303, 361), (600, 70), (520, 230)),
        futon=Piece("Futon", (476, 251), (720, 240), (720, 240)),
        layout=Layout(bed=(560, 232, 1168, 452), bed_front=46, table=(455, 470, 822, 556),
                      rug=(350, 520, 930, 760), table_cloth=True),
        seed=23,
    ),
)
