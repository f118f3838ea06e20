#!/usr/bin/env python3
"""Draws the sample signboard pictures: simple flat signs, each a rounded panel in its own colour
with a white border and a white symbol. Standard library only. Usage: make_signboard_pictures.py OUT_DIR"""
import struct
import sys
import zlib
from pathlib import Path

W, H = 96, 128

SIGNS = [
    ("shop.png", (214, 69, 65), "bag"),
    ("cafe.png", (121, 85, 61), "cup"),
    ("parking.png", (33, 99, 186), "p"),
    ("clinic.png", (46, 160, 67), "cross"),
    ("library.png", (120, 72, 160), "book"),
    ("gate.png", (60, 60, 60), "arch"),
    ("toilet.png", (0, 140, 150), "dot"),
    ("bus.png", (230, 150, 20), "bus"),
    ("info.png", (20, 110, 200), "i"),
    ("sports.png", (200, 60, 120), "ring"),
]


def inside_panel(x, y):
    r = 14
    cx = min(max(x, r), W - 1 - r)
    cy = min(max(y, r), H - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def symbol(kind, x, y):
    mx, my = W // 2, H // 2
    dx, dy = x - mx, y - my
    if kind == "cross":
        return (abs(dx) < 8 and abs(dy) < 26) or (abs(dy) < 8 and abs(dx) < 26)
    if kind == "p":
        return (-18 <= dx <= -8 and -28 <= dy <= 28) or (
            -8 <= dx <= 18 and -28 <= dy <= 4 and not (-8 < dx < 8 and -18 < dy < -6))
    if kind == "i":
        return (abs(dx) < 6 and -8 <= dy <= 28) or (dx * dx + (dy + 20) ** 2 <= 49)
    if kind == "dot":
        return dx * dx + dy * dy <= 400
    if kind == "ring":
        return 324 <= dx * dx + dy * dy <= 676
    if kind == "cup":
        return (-22 <= dx <= 12 and -10 <= dy <= 22) or (12 <= dx <= 24 and -4 <= dy <= 12 and not (14 < dx < 20 and 0 < dy < 8))
    if kind == "bag":
        return (-22 <= dx <= 22 and -8 <= dy <= 28) or (-12 <= dx <= 12 and -22 <= dy <= -8 and not (-6 < dx < 6 and dy > -16))
    if kind == "book":
        return -26 <= dx <= 26 and -20 <= dy <= 20 and abs(dx) > 2
    if kind == "arch":
        return (-28 <= dx <= 28 and -28 <= dy <= 28) and not (dx * dx + (dy - 4) ** 2 <= 256 or (abs(dx) <= 16 and dy > 4))
    if kind == "bus":
        return (-24 <= dx <= 24 and -24 <= dy <= 18 and not (-18 <= dx <= 18 and -18 <= dy <= -2)) or (
            (dx + 14) ** 2 + (dy - 22) ** 2 <= 36) or ((dx - 14) ** 2 + (dy - 22) ** 2 <= 36)
    return False


def pixels(colour, kind):
    rows = []
    for y in range(H):
        row = bytearray([0])  # filter: none
        for x in range(W):
            if not inside_panel(x, y):
                row += bytes((0, 0, 0, 0))
            elif not inside_panel(x - 5, y - 5) or not inside_panel(x + 5, y + 5) or symbol(kind, x, y):
                row += bytes((255, 255, 255, 255))
            else:
                row += bytes((*colour, 255))
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(colour, kind):
    header = struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels(colour, kind), 9)) + chunk(b"IEND", b"")


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, colour, kind in SIGNS:
        (out / name).write_bytes(png(colour, kind))


if __name__ == "__main__":
    main()
