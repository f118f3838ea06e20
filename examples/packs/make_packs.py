#!/usr/bin/env python3
"""Draws the overlay pictures of the packs folder and writes them as RGBA PNG files.

NorthLabel.png  64 x 64  the north arrow, pointing to the picture's top edge
Camera.png      48 x 48  the mini-map's camera marker: a dot with its view cone opening to
                         the right edge (the marker is turned with the camera's heading)

Edges are anti-aliased by 4 x 4 supersampling; colours are straight (not multiplied by alpha).
Run from anywhere: the files are written beside this script. Standard library only.
"""

import math
import os
import struct
import zlib

SAMPLES = 4


def write_png(path, width, height, pixels):
    """pixels: rows from the top, each a list of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(chunk(b"IEND", b""))


def render(width, height, shade):
    """shade(x, y) -> (r, g, b, a) or None at a sample point; averaged over each pixel."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            total_a = 0.0
            colour = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    hit = shade(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    if hit is None:
                        continue
                    r, g, b, a = hit
                    total_a += a
                    colour[0] += r * a
                    colour[1] += g * a
                    colour[2] += b * a
            alpha = total_a / (SAMPLES * SAMPLES)
            if total_a == 0:
                row.append((255, 255, 255, 0))
            else:
                row.append(tuple(int(round(c / total_a)) for c in colour) + (int(round(alpha)),))
        rows.append(row)
    return rows


def inside_polygon(x, y, points):
    inside = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def distance_to_segment(x, y, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def north_arrow():
    tip, left, notch, right = (32.0, 3.0), (13.0, 50.0), (32.0, 40.0), (51.0, 50.0)
    outline = [tip, left, notch, right]
    letter = [(27.0, 62.0), (27.0, 53.5), (37.0, 62.0), (37.0, 53.5)]  # the N below the arrow

    def shade(x, y):
        if any(distance_to_segment(x, y, a, b) <= 1.3 for a, b in zip(letter, letter[1:])):
            return (40, 40, 48, 255)
        if inside_polygon(x, y, outline):
            edge = min(distance_to_segment(x, y, a, b) for a, b in zip(outline, outline[1:] + outline[:1]))
            if edge < 1.4:
                return (255, 255, 255, 255)
            return (170, 28, 36, 255) if x < 32.0 else (232, 84, 72, 255)
        edge = min(distance_to_segment(x, y, a, b) for a, b in zip(outline, outline[1:] + outline[:1]))
        if edge < 1.0:
            return (255, 255, 255, 200)  # a soft halo keeps the arrow apart from dark scenes
        return None

    return render(64, 64, shade)


def camera_marker():
    cx, cy, reach, half_angle = 24.0, 24.0, 22.0, math.radians(32)

    def shade(x, y):
        dx, dy = x - cx, y - cy
        r = math.hypot(dx, dy)
        if r <= 4.5:
            return (24, 70, 160, 255)
        if r <= 6.0:
            return (255, 255, 255, 255)
        angle = abs(math.atan2(dy, dx))
        if r <= reach and angle <= half_angle:
            rim = min(reach - r, (half_angle - angle) * r)
            if rim < 1.2:
                return (235, 120, 20, 255)
            return (250, 170, 60, 120)
        return None

    return render(48, 48, shade)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, pixels in (("NorthLabel.png", north_arrow()), ("Camera.png", camera_marker())):
        write_png(os.path.join(here, name), len(pixels[0]), len(pixels), pixels)


if __name__ == "__main__":
    main()
