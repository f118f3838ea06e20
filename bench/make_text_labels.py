#!/usr/bin/env python3
"""Writes a document of COUNT fixed labels on a square grid, each with a text of its own (or, with
--same-text, all with one text), for measuring what opening many labels costs.

Usage: bench/make_text_labels.py COUNT OUT [--same-text]
"""
import base64
import json
import math
import struct
import sys


def fixed_label_buffer(x, y, z, text, height_pixels=32, max_distance=300.0):
    units = text.encode("utf-16-le")
    reversed_units = b"".join(units[i:i + 2] for i in range(len(units) - 2, -1, -2))
    return (struct.pack("<iddd", 20140905, x, y, z) +
            struct.pack("<BI", 1, len(units) + 2) + reversed_units + b"\0\0" +
            struct.pack("<?di", True, max_distance, height_pixels) + struct.pack("<d", 1.0))


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(args) != 2:
        sys.exit(__doc__)
    count, out = int(args[0]), args[1]
    same = "--same-text" in sys.argv
    side = max(1, math.ceil(math.sqrt(count)))
    spacing = 12.0
    with open(out, "w", encoding="utf-8") as f:
        scene = {"ground": {"center": [0.0, 0.0], "z": 0.0, "size": side * spacing, "spacing": 10.0},
                 "buildings": []}
        f.write('{\n  "format": "korax-document",\n  "version": 1,\n  "scene": ')
        f.write(json.dumps(scene))
        f.write(',\n  "nodes": [\n')
        for i in range(count):
            x = (i % side - side / 2) * spacing
            y = (i // side - side / 2) * spacing
            text = "标注" if same else "标注 %d" % i
            node = {"name": "标注 %d" % i,
                    "data": {"id": "{0B5E1A00-0000-4000-8001-%012d}" % i, "text2": "固定名标注",
                             "buffers": [base64.b64encode(fixed_label_buffer(x, y, 2.0, text)).decode()]}}
            f.write(("    " if i == 0 else ",\n    ") + json.dumps(node, ensure_ascii=False))
        f.write("\n  ]\n}\n")


if __name__ == "__main__":
    main()
