#!/usr/bin/env python3
"""Draws the plug-in's bitmap and cursor resources.

Run from any folder; the files are written beside this script:
  checkerboard_3056.bmp  80 x 80, 24-bit: 8-pixel squares of grey 231 and white, grey at the top left
  close_3061.bmp         16 x 16, 24-bit, opaque close button
  pipette_3058.cur       32 x 32 monochrome eyedropper pointing to the lower left, hot spot 15, 16
The output is deterministic, so the committed files are exactly what this script makes.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def dib_stride(width, bits):
    return (width * bits + 31) // 32 * 4


def info_header(width, height, bits, image_size, colours_used=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size, 2835, 2835,
                       colours_used, 0)


def bmp24(pixels):
    """pixels: rows from the top, each a list of (r, g, b)."""
    height, width = len(pixels), len(pixels[0])
    stride = dib_stride(width, 24)
    rows = b""
    for row in reversed(pixels):  # DIB rows are stored bottom-up
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        rows += line + b"\0" * (stride - len(line))
    header = info_header(width, height, 24, len(rows))
    offset = 14 + len(header)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + header + rows


def checkerboard():
    grey, white = (231, 231, 231), (255, 255, 255)
    return [[grey if (x // 8 + y // 8) % 2 == 0 else white for x in range(80)] for y in range(80)]


def close_button():
    edge = (211, 200, 203)
    border = (112, 28, 22)
    grey = (128, 128, 128)
    white = (255, 255, 255)
    size = 16

    def inside_rounded(x, y, lo, hi, radius):
        cx = min(max(x, lo + radius), hi - radius)
        cy = min(max(y, lo + radius), hi - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius + 0.25

    def on_cross(x, y, half_width):
        # The two diagonals of the 6..9 x 6..9 centre, from pixel 4 to pixel 11.
        if not (4 <= x <= 11 and 4 <= y <= 11):
            return False
        return abs(x - y) <= half_width or abs((15 - x) - y) <= half_width

    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            if not inside_rounded(x, y, 1, 14, 2):
                row.append(edge)
            elif not inside_rounded(x, y, 2, 13, 1):
                row.append(border)
            elif on_cross(x, y, 0.5):
                row.append(white)
            elif on_cross(x, y, 1.5) or (3 <= x <= 12 and 3 <= y <= 12 and on_cross(x, y, 1.0)):
                row.append(grey)
            else:
                # Salmon at the top to red at the bottom.
                t = (y - 2) / 11
                row.append((int(250 - 50 * t), int(150 - 120 * t), int(130 - 105 * t)))
        pixels.append(row)
    return pixels


def pipette_masks():
    """Returns (and_mask, xor_mask) rows from the top, 32 x 32, 1 = set."""
    size = 32
    tip = (15.5, 16.5)  # centre of the hot-spot pixel
    axis = (1 / math.sqrt(2), -1 / math.sqrt(2))  # from the tip up and to the right

    def profile(u):
        if u < 2.0:
            return 0.6, "solid"   # the tip
        if u < 10.0:
            return 1.6, "hollow"  # the glass tube
        if u < 12.0:
            return 3.2, "solid"   # the collar
        if u < 18.0:
            return 2.4, "solid"   # the bulb
        return None, None

    kind = [[None] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - tip[0], y + 0.5 - tip[1]
            u = dx * axis[0] + dy * axis[1]
            v = -dx * axis[1] + dy * axis[0]
            if u < -0.5:
                continue
            half, part = profile(max(u, 0.0))
            if half is not None and abs(v) <= half:
                kind[y][x] = part

    and_mask = [[1] * size for _ in range(size)]
    xor_mask = [[0] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            near = any(kind[y + j][x + i] for j in (-1, 0, 1) for i in (-1, 0, 1)
                       if 0 <= y + j < size and 0 <= x + i < size)
            if kind[y][x] == "hollow":
                edge = any(not (0 <= y + j < size and 0 <= x + i < size) or kind[y + j][x + i] is None
                           for j, i in ((-1, 0), (1, 0), (0, -1), (0, 1)))
                and_mask[y][x] = 0
                xor_mask[y][x] = 0 if edge else 1  # black outline, white glass
            elif kind[y][x] == "solid":
                and_mask[y][x] = 0  # black
            elif near:
                and_mask[y][x] = 0
                xor_mask[y][x] = 1  # a white halo keeps the cursor visible on dark pictures
    and_mask[16][15], xor_mask[16][15] = 0, 0  # the hot spot itself is always black
    return and_mask, xor_mask


def pack_1bit(rows):
    stride = dib_stride(len(rows[0]), 1)
    out = b""
    for row in reversed(rows):
        line = bytearray(stride)
        for x, bit in enumerate(row):
            if bit:
                line[x // 8] |= 0x80 >> (x % 8)
        out += bytes(line)
    return out


def cursor(hot_x, hot_y):
    and_mask, xor_mask = pipette_masks()
    size = len(and_mask)
    bits = pack_1bit(xor_mask) + pack_1bit(and_mask)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info_header(size, size * 2, 1, len(bits)) + palette + bits
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, hot_x, hot_y, len(image), 6 + 16)
    return directory + entry + image


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    write("checkerboard_3056.bmp", bmp24(checkerboard()))
    write("close_3061.bmp", bmp24(close_button()))
    write("pipette_3058.cur", cursor(15, 16))
