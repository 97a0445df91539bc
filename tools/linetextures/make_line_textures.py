#!/usr/bin/env python3
"""Writes the two line textures the geometry kit's line meshes use.

LineTexture16.png (48x16): the line's rounded end in the left third, its body in the
middle third (soft edges across v), the right third mirrors the end. White, so the
vertex-lit line shader tints it. LegacyLineTexture.png (16x16): a soft stroke across v.

Run: python3 tools/linetextures/make_line_textures.py assets/Textures
"""
import math
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: rows top to bottom, each a list of (r, g, b, a)."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def soft(distance, radius, feather=1.5):
    """Alpha of a point `distance` from the stroke's centre line."""
    return max(0.0, min(1.0, (radius - distance) / feather + 0.5))


def line_texture():
    w, h, third = 48, 16, 16
    radius = h / 2 - 1
    rows = []
    for y in range(h):
        cy = y + 0.5 - h / 2
        row = []
        for x in range(w):
            cx = x + 0.5
            if cx < third:  # rounded end: a half disc whose flat side faces the body
                d = math.hypot(max(0.0, third - cx - (third - radius - 1)), cy)
            elif cx > 2 * third:
                d = math.hypot(max(0.0, cx - 2 * third - (third - radius - 1)), cy)
            else:
                d = abs(cy)
            a = soft(d, radius)
            row.append((255, 255, 255, int(round(a * 255))))
        rows.append(row)
    return w, h, rows


def legacy_texture():
    w = h = 16
    radius = h / 2 - 1
    rows = [[(255, 255, 255, int(round(soft(abs(y + 0.5 - h / 2), radius) * 255)))] * w for y in range(h)]
    return w, h, rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/Textures"
    write_png(f"{out}/LineTexture16.png", *line_texture())
    write_png(f"{out}/LegacyLineTexture.png", *legacy_texture())


if __name__ == "__main__":
    main()
