#!/usr/bin/env python3
"""Draws the browser app's icons (web/icons/icon-192.png and icon-512.png) from the game's art:
the T-34 shop picture (assets/art/tanks/t34/icon.svg) on a round plate of the page's theme
colour over the desert sky, with a crater cut into the ground below it.

The art uses basic SVG only (paths of straight lines, circles, ellipses, groups with
translate/rotate/scale, fill, stroke, opacity), which this small rasteriser draws with 4x4
samples a pixel. Standard library only. Run from the repository root:
  python3 tools/appicons/make_app_icons.py
"""
import math
import os
import re
import struct
import xml.etree.ElementTree as ET
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ART = os.path.join(ROOT, "assets", "art", "tanks", "t34", "icon.svg")
OUT = os.path.join(ROOT, "web", "icons")
THEME = "#101820"
SKY = ("#F6C77A", "#E9955B")
GROUND = "#C98A4B"
OUTLINE = "#2B2233"
SAMPLES = 4


def colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4))


def matrix_of(transform):
    m = (1, 0, 0, 1, 0, 0)
    for name, args in re.findall(r"(\w+)\(([^)]*)\)", transform or ""):
        v = [float(a) for a in re.split(r"[ ,]+", args.strip()) if a]
        if name == "translate":
            step = (1, 0, 0, 1, v[0], v[1] if len(v) > 1 else 0)
        elif name == "scale":
            step = (v[0], 0, 0, v[1] if len(v) > 1 else v[0], 0, 0)
        elif name == "rotate":
            c, s = math.cos(math.radians(v[0])), math.sin(math.radians(v[0]))
            step = (c, s, -s, c, 0, 0)
        else:
            continue
        m = multiply(m, step)
    return m


def multiply(a, b):
    return (a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1], a[0] * b[2] + a[2] * b[3],
            a[1] * b[2] + a[3] * b[3], a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5])


def apply(m, p):
    return (m[0] * p[0] + m[2] * p[1] + m[4], m[1] * p[0] + m[3] * p[1] + m[5])


def ellipse(cx, cy, rx, ry, n=72):
    return [(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n)) for i in range(n)]


def path_outlines(d):
    outlines, closed = [], []
    for part in re.findall(r"M[^M]*", d):
        points = [(float(x), float(y)) for x, y in re.findall(r"(-?[\d.]+)[ ,](-?[\d.]+)", part)]
        outlines.append(points)
        closed.append("Z" in part or "z" in part)
    return outlines, closed


def stroke_polygons(points, closed, width):
    """A stroke as quads along its segments and discs at its corners (round joins and caps)."""
    half = width / 2
    pairs = list(zip(points, points[1:] + points[:1] if closed else points[1:]))
    shapes = []
    for (x0, y0), (x1, y1) in pairs:
        length = math.hypot(x1 - x0, y1 - y0)
        if length == 0:
            continue
        nx, ny = -(y1 - y0) / length * half, (x1 - x0) / length * half
        shapes.append([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])
    shapes += [ellipse(x, y, half, half, 12) for x, y in points]
    return shapes


class Canvas:
    def __init__(self, size):
        self.size = size
        self.n = size * SAMPLES
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def fill(self, polygons, rgb, alpha=1.0, union=False):
        """Fills the polygons with coverage from SAMPLES x SAMPLES points a pixel: by the non-zero
        rule over all of them (a path with holes), or each on its own (`union`: a stroke's pieces)."""
        groups = [[p] for p in polygons] if union else [polygons]
        rows = {}
        for group in groups:
            edges = []
            for poly in group:
                for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
                    if y0 != y1:
                        edges.append((x0 * SAMPLES, y0 * SAMPLES, x1 * SAMPLES, y1 * SAMPLES))
            if not edges:
                continue
            top = max(0, int(min(min(e[1], e[3]) for e in edges)))
            bottom = min(self.n - 1, int(max(max(e[1], e[3]) for e in edges)) + 1)
            for row in range(top, bottom + 1):
                y = row + 0.5
                crossings = sorted((x0 + (y - y0) * (x1 - x0) / (y1 - y0), 1 if y1 > y0 else -1)
                                   for x0, y0, x1, y1 in edges if (y0 <= y < y1) or (y1 <= y < y0))
                winding = 0
                for (xa, wa), (xb, _) in zip(crossings, crossings[1:]):
                    winding += wa
                    if winding != 0:
                        start, end = max(0, int(math.ceil(xa - 0.5))), min(self.n - 1, int(math.floor(xb - 0.5)))
                        rows.setdefault(row, set()).update(range(start, end + 1))
        cover = {}
        for row, samples in rows.items():
            base = (row // SAMPLES) * self.size
            for sx in samples:
                cover[base + sx // SAMPLES] = cover.get(base + sx // SAMPLES, 0) + 1
        full = SAMPLES * SAMPLES
        for key, count in cover.items():
            a = alpha * min(count, full) / full
            px = self.pixels[key]
            for i in range(3):
                px[i] = px[i] * (1 - a) + rgb[i] * a
            px[3] = px[3] * (1 - a) + a

    def png(self):
        rows = b"".join(b"\0" + bytes(int(round(min(1, max(0, v)) * 255)) for p in
                                      self.pixels[y * self.size:(y + 1) * self.size] for v in p)
                        for y in range(self.size))
        chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def draw_art(canvas, element, m, opacity):
    tag = element.tag.split("}")[-1]
    m = multiply(m, matrix_of(element.get("transform")))
    opacity *= float(element.get("opacity", 1))
    if tag in ("svg", "g"):
        for child in element:
            draw_art(canvas, child, m, opacity)
        return
    if tag == "path":
        outlines, closed = path_outlines(element.get("d", ""))
    elif tag == "circle":
        r = float(element.get("r"))
        outlines, closed = [ellipse(float(element.get("cx", 0)), float(element.get("cy", 0)), r, r)], [True]
    elif tag == "ellipse":
        outlines = [ellipse(float(element.get("cx", 0)), float(element.get("cy", 0)), float(element.get("rx")),
                            float(element.get("ry")))]
        closed = [True]
    else:
        return
    fill, stroke = element.get("fill", "#000000"), element.get("stroke", "none")
    if fill != "none":
        canvas.fill([[apply(m, p) for p in o] for o in outlines], colour(fill),
                    opacity * float(element.get("fill-opacity", 1)))
    if stroke != "none":
        scale = math.sqrt(abs(m[0] * m[3] - m[1] * m[2]))
        width = float(element.get("stroke-width", 1)) * scale
        shapes = []
        for outline, shut in zip(outlines, closed):
            shapes += stroke_polygons([apply(m, p) for p in outline], shut, width)
        canvas.fill(shapes, colour(stroke), opacity * float(element.get("stroke-opacity", 1)), union=True)


def icon(size):
    canvas = Canvas(size)
    s = size / 512
    # A round plate of sky and cratered ground, the theme colour around it.
    for band in range(32):  # the sky's gradient, top to bottom
        t = band / 31
        c = tuple(x * (1 - t) + y * t for x, y in zip(colour(SKY[0]), colour(SKY[1])))
        y0, y1 = size * band / 32, size * (band + 1) / 32 + 0.5
        canvas.fill([[(0, y0), (size, y0), (size, y1), (0, y1)]], c)
    cx, ground_y = 256 * s, 330 * s
    crater = [(cx + 92 * s * math.cos(a), ground_y + 44 * s * math.sin(a)) for a in
              [math.pi - math.pi * i / 32 for i in range(33)]]
    canvas.fill([[(0, ground_y)] + crater + [(size, ground_y), (size, size), (0, size)]], colour(GROUND))
    r = 225 * s
    circle = ellipse(cx, 256 * s, r, r, 160)
    canvas.fill([[(0, 0), (size, 0), (size, size), (0, size)], list(reversed(circle))], colour(THEME))
    canvas.fill(stroke_polygons(circle, True, 10 * s), colour(OUTLINE), union=True)
    # The tank, 300 units wide, standing on the ground line.
    art = ET.parse(ART).getroot()
    width, height = float(art.get("width")), float(art.get("height"))
    k = 330 * s / width
    draw_art(canvas, art, (k, 0, 0, k, 256 * s - width * k / 2, 345 * s - height * k), 1.0)
    return canvas.png()


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in (192, 512):
        path = os.path.join(OUT, f"icon-{size}.png")
        with open(path, "wb") as f:
            f.write(icon(size))
        print(f"wrote {os.path.relpath(path, ROOT)}")


if __name__ == "__main__":
    main()
