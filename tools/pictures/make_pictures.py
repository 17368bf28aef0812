#!/usr/bin/python3
"""Writes the game's twelve pictures into src/images/. Run from anywhere.

Every picture is drawn from code with fixed seeds, so a second run writes the
same files.
"""

import pathlib

from PIL import Image

import figures
import lamps
import output
import overlays
import room
import scene
import title

OUT = pathlib.Path(__file__).resolve().parents[2] / "src" / "images"
TITLE_SEED = 5
TITLE_JPEG_DPI = 71


def stage_pictures(stage):
    """Draws and writes one stage's background and pieces; returns them."""
    folder = OUT / stage.folder
    background = room.bedroom(stage).rgb()
    man = figures.man(stage.man.size, stage.style, stage.seed + 1).rgba()
    futon = figures.futon(stage.futon.size, stage.style, stage.seed + 2).rgba()
    output.save_jpeg(background, folder / "BedRoom.jpg", stage.jpeg_dpi)
    output.save_png(man, folder / f"{stage.man.name}.png")
    output.save_png(futon, folder / f"{stage.futon.name}.png")
    return background, man, futon


def solved_view(stage, background, man, futon):
    """The canvas as the stage shows it once both pieces are home."""
    view = Image.new("RGBA", scene.CANVAS_SIZE, (0, 0, 0, 255))
    view.paste(background, scene.BACKGROUND_AT)
    view.alpha_composite(man, stage.man.true_place)
    view.alpha_composite(futon, stage.futon.true_place)
    return view.convert("RGB")


def main():
    drawn = [stage_pictures(stage) for stage in scene.STAGES]
    last = scene.STAGES[-1]
    picture = title.title(solved_view(last, *drawn[-1]), TITLE_SEED)
    output.save_jpeg(picture, OUT / "Title.jpg", TITLE_JPEG_DPI)
    output.save_png(picture.convert("RGBA"), OUT / "Title.png")
    for name in overlays.LABELS:
        output.save_png(overlays.overlay(name, scene.CANVAS_SIZE), OUT / name)
    for name, centre, edge, colours in lamps.LAMPS:
        output.save_png(lamps.lamp(centre, edge, colours), OUT / name)


if __name__ == "__main__":
    main()
