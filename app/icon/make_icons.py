#!/usr/bin/python3
"""Draws the program icon (a report sheet with a bar chart on a blue tile) and writes
quorvel-<size>.png for every size the program ships and quorvel.ico holding them all.
Pure Python, no imaging library: run it again after changing the drawing.
Usage: make_icons.py [output folder, default: this script's folder]"""

import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)

# The drawing, in a 256 x 256 space: (shape, colour) painted in order.
# Shapes: ("round", left, top, right, bottom, radius) or ("rect", left, top, right, bottom).
BLUE = (21, 101, 192)
DARK_BLUE = (13, 71, 161)
WHITE = (255, 255, 255)
RED = (229, 57, 53)
LAYERS = (
    (("round", 8, 8, 248, 248, 44), DARK_BLUE),
    (("round", 16, 16, 240, 240, 38), BLUE),
    (("round", 58, 34, 198, 222, 14), WHITE),
    (("rect", 80, 150, 108, 196), BLUE),
    (("rect", 114, 110, 142, 196), BLUE),
    (("rect", 148, 70, 176, 196), RED),
    (("rect", 76, 196, 180, 204), DARK_BLUE),
)


def inside(shape, x, y):
    kind, left, top, right, bottom = shape[:5]
    if not (left <= x < right and top <= y < bottom):
        return False
    if kind == "rect":
        return True
    radius = shape[5]
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def render(size):
    """Returns the image as rows of (r, g, b, a) tuples, anti-aliased by supersampling."""
    samples = 4 if size >= 128 else 8
    scale = 256 / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    y = (py + (sy + 0.5) / samples) * scale
                    colour = None
                    for shape, fill in LAYERS:
                        if inside(shape, x, y):
                            colour = fill
                    if colour:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            if a:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / samples ** 2)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def dib(rows):
    """A 32-bit BGRA icon image with its AND mask, bottom-up, as icon files hold them."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + pixels + mask


def ico(images):
    """images: (size, rows) pairs. The 256 px image is stored as PNG, the others as DIB."""
    entries = []
    for size, rows in images:
        entries.append((size, png(rows) if size >= 256 else dib(rows)))
    offset = 6 + 16 * len(entries)
    directory = b""
    data = b""
    for size, blob in entries:
        side = 0 if size >= 256 else size
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(blob), offset + len(data))
        data += blob
    return struct.pack("<HHH", 0, 1, len(entries)) + directory + data


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    images = []
    for size in SIZES:
        rows = render(size)
        images.append((size, rows))
        with open(os.path.join(folder, f"quorvel-{size}.png"), "wb") as out:
            out.write(png(rows))
    with open(os.path.join(folder, "quorvel.ico"), "wb") as out:
        out.write(ico(images))


if __name__ == "__main__":
    main()
