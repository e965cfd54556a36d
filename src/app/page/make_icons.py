#!/usr/bin/env python3
"""Draws the page's icons at build time: the collector (a blue disc in its white rim) among
green bodies on the game's night blue. Writes icon-192.png, icon-512.png, a maskable
icon-maskable-512.png (the picture within the central safe circle, the colour to the edges)
and favicon.ico (a 32 px PNG inside an ICO) into the folder given.

    make_icons.py OUT_DIR
"""
import math
import struct
import sys
import zlib

BACKGROUND = (27, 42, 85)
GROUND = (220, 226, 238)
RIM = (255, 255, 255)
COLLECTOR = (51, 89, 242)
BODY = (89, 217, 102)


def png(width, height, rows):
    """An indexed PNG (a palette of the picture's few colours, one byte a pixel): a quarter
    of the bytes of RGBA, which the page's size budget feels."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    palette, raw = {}, bytearray()
    for r in rows:
        raw.append(0)
        for i in range(0, len(r), 4):
            raw.append(palette.setdefault(tuple(r[i:i + 4]), len(palette)))
    if len(palette) > 256:
        raise SystemExit(f"make_icons: {len(palette)} colours do not fit a palette")
    colours = sorted(palette, key=palette.get)
    plte = b"".join(bytes(c[:3]) for c in colours)
    trns = bytes(c[3] for c in colours)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", plte) + chunk(b"tRNS", trns) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def coverage(d, aa):
    """Share of a pixel inside a shape whose signed distance at its centre is d (pixels), in
    eighths: smooth edges with few enough colours for a palette."""
    return round(8 * max(0.0, min(1.0, 0.5 - d / aa))) / 8


def draw(size, content, rounded):
    """content: the share of the icon the picture fills; rounded: the plate's corner radius
    as a share of the size (0 fills the square, as a maskable icon must)."""
    rows = []
    c = size / 2.0
    s = size * content / 2.0  # half the picture's extent
    radius = size * rounded
    bodies = [(-0.55, 0.55), (-0.2, 0.62), (0.15, 0.55), (0.5, 0.5), (-0.62, 0.2), (0.62, 0.12),
              (-0.45, -0.1), (0.45, -0.2)]
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            # The plate: a rounded square (or the whole square).
            qx, qy = abs(px - c) - (c - radius), abs(py - c) - (c - radius)
            plate = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
            a = coverage(plate, 1.0) if radius > 0 else 1.0
            col = BACKGROUND
            # The ground: a lighter disc behind everything.
            u, v = (px - c) / s, (c - py) / s
            layers = [(math.hypot(u, v) - 0.98, GROUND)]
            for bx, by in bodies:
                layers.append((math.hypot(u - bx, v - by) - 0.13, BODY))
            layers.append((math.hypot(u, v + 0.15) - 0.42, RIM))
            layers.append((math.hypot(u, v + 0.15) - 0.3, COLLECTOR))
            for d, colour in layers:
                k = coverage(d * s, 1.0)
                if k > 0:
                    col = tuple(int(round(col[i] + (colour[i] - col[i]) * k)) for i in range(3))
            row += [col[0], col[1], col[2], int(round(255 * a))]
        rows.append(row)
    return png(size, size, rows)


def ico(png_bytes, size):
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(png_bytes), 6 + 16)
    return header + entry + png_bytes


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_icons.py OUT_DIR\n")
        return 2
    out = sys.argv[1]
    files = {
        "icon-192.png": draw(192, 0.86, 0.18),
        "icon-512.png": draw(512, 0.86, 0.18),
        # Maskable: launchers cut it to any shape inside the central 80 % circle.
        "icon-maskable-512.png": draw(512, 0.62, 0.0),
        "favicon.ico": ico(draw(32, 0.9, 0.2), 32),
    }
    for name, data in files.items():
        with open(f"{out}/{name}", "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
