#!/usr/bin/python3
"""Writes every icon file of the program from the one logo.

    tools/logo/make_icons.py

needs Debian's python3-pil. The outputs are committed, so the build never runs
this; run it again after changing the logo and commit what changed:

    host/windows/tolvan.ico   the executable's icon group: 16, 32 and 128 pixels
                              as icon bitmaps, 256 pixels as PNG
    host/icons/icon.ico       the same icon file for the bundle
    host/icons/32x32.png, 128x128.png, 128x128@2x.png (256 pixels), icon.icns
"""

from pathlib import Path

import icon_files
from logo import Logo

ROOT = Path(__file__).resolve().parents[2]
BITMAP_SIDES = (16, 32, 128)
PNG_SIDE = 256

# Bundle PNGs by file name and side.
BUNDLE_PNGS = (("32x32.png", 32), ("128x128.png", 128), ("128x128@2x.png", 256))

# ICNS element types that hold PNG streams, by side.
ICNS_TYPES = ((b"icp4", 16), (b"icp5", 32), (b"ic07", 128), (b"ic08", 256))


def write(relative, data):
    path = ROOT / relative
    path.write_bytes(data)
    print(f"{relative}: {len(data)} bytes")


def main():
    logo = Logo()
    pictures = {side: logo.render(side) for side in (16, 32, 128, 256)}
    pngs = {side: icon_files.png(picture) for side, picture in pictures.items()}

    images = [(side, icon_files.icon_bitmap(pictures[side])) for side in BITMAP_SIDES]
    images.append((PNG_SIDE, pngs[PNG_SIDE]))
    icon_group = icon_files.ico(images)
    write("host/windows/tolvan.ico", icon_group)
    write("host/icons/icon.ico", icon_group)

    for name, side in BUNDLE_PNGS:
        write(f"host/icons/{name}", pngs[side])
    write("host/icons/icon.icns", icon_files.icns([(kind, pngs[side]) for kind, side in ICNS_TYPES]))


if __name__ == "__main__":
    main()
