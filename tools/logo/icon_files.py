"""Byte encoders for the icon formats: icon bitmaps, PNG, ICO and ICNS.

Each takes straight-alpha RGBA pictures (PIL images) and returns bytes. They
are written out by hand so that the files hold exactly the fields and chunks
that Windows and macOS need and nothing that varies between runs.
"""

import struct
import zlib

PIXELS_PER_METRE = 2835  # 72 pixels an inch


def _rgba_rows(picture):
    width, height = picture.size
    data = picture.tobytes()
    stride = width * 4
    return [data[row * stride:(row + 1) * stride] for row in range(height)]


def icon_bitmap(picture):
    """The icon-resource bitmap: info header, BGRA colour rows and AND mask, both bottom-up."""
    side = picture.width
    header = struct.pack(
        "<IiiHHIIiiII",
        40, side, 2 * side, 1, 32, 0, side * side * 4,
        PIXELS_PER_METRE, PIXELS_PER_METRE, 0, 0,
    )
    colour = bytearray()
    mask = bytearray()
    mask_row_bytes = (side + 31) // 32 * 4
    for row in reversed(_rgba_rows(picture)):
        bits = bytearray(mask_row_bytes)
        for x in range(side):
            r, g, b, a = row[4 * x:4 * x + 4]
            colour += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colour) + bytes(mask)


def _png_chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))


def _paeth(left, up, up_left):
    estimate = left + up - up_left
    distances = (abs(estimate - left), abs(estimate - up), abs(estimate - up_left))
    return (left, up, up_left)[distances.index(min(distances))]


def _filtered(kind, row, previous):
    out = bytearray(len(row))
    for i, value in enumerate(row):
        left = row[i - 4] if i >= 4 else 0
        up = previous[i]
        up_left = previous[i - 4] if i >= 4 else 0
        predictor = (0, left, up, (left + up) // 2, _paeth(left, up, up_left))[kind]
        out[i] = (value - predictor) & 0xFF
    return bytes((kind,)) + bytes(out)


def _best_filtered(row, previous):
    # The usual heuristic: the filter whose output has the smallest sum of signed bytes.
    candidates = [_filtered(kind, row, previous) for kind in range(5)]
    return min(candidates, key=lambda line: sum(b if b < 128 else 256 - b for b in line[1:]))


def png(picture):
    """A PNG stream of exactly IHDR (8-bit RGBA), one IDAT and IEND."""
    width, height = picture.size
    previous = bytes(width * 4)
    raw = bytearray()
    for row in _rgba_rows(picture):
        raw += _best_filtered(row, previous)
        previous = row
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + _png_chunk(b"IHDR", header)
        + _png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        + _png_chunk(b"IEND", b"")
    )


def ico(images):
    """An .ico file from (side, encoded image) pairs, smallest first; 256 is written as 0."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    body = b""
    for side, data in images:
        stored_side = side % 256
        directory += struct.pack("<BBBBHHII", stored_side, stored_side, 0, 0, 1, 32, len(data), offset + len(body))
        body += data
    return directory + body


def icns(elements):
    """An .icns file from (four-letter type, PNG stream) pairs."""
    body = b"".join(kind + struct.pack(">I", 8 + len(data)) + data for kind, data in elements)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body
