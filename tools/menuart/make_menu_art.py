#!/usr/bin/env python3
"""Draws the menu art into assets/art/ui/menu and the level pictures into assets/art/levels.

Flat cartoon style of the rest of the art: dark plum outline #2B2233 about 3.5 px, light
from the top-left, only basic SVG (path, rect, circle, g transform, two-stop gradients).
The level pictures are the level's own sky, far and near backdrop layers, scaled into one
16:9 picture. Run from the repository root: python3 tools/menuart/make_menu_art.py
"""
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ART = os.path.join(ROOT, "assets", "art")
OUT = "#2B2233"


def write(rel, w, h, comment, body):
    path = os.path.join(ART, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write(f"<!-- {comment} -->\n{body}</svg>\n")


def rrect(x, y, w, h, r, fill, stroke=OUT, sw=3.5, extra=""):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" ry="{r}" fill="{fill}" '
            f'stroke="{stroke}" stroke-width="{sw}" {extra}/>\n')


def gift(open_box):
    b = ""
    b += '<ellipse cx="64" cy="118" rx="46" ry="7" fill="#000000" opacity="0.2"/>\n'
    b += rrect(18, 58, 92, 56, 8, "#E5484D")
    b += '<rect x="22" y="62" width="40" height="48" fill="#FF6B6E" opacity="0.6"/>\n'
    b += rrect(56, 58, 16, 56, 2, "#FFD23F", sw=3)
    if open_box:
        # Lid tipped back, coins spilling out of the box.
        b += '<g transform="rotate(-28 20 52)">' + rrect(8, 38, 104, 22, 6, "#F25F63") + rrect(54, 38, 20, 22, 2, "#FFD23F", sw=3) + "</g>\n"
        for cx, cy in ((50, 50), (70, 44), (62, 30), (82, 54), (40, 40)):
            b += f'<circle cx="{cx}" cy="{cy}" r="11" fill="#FFC83D" stroke="{OUT}" stroke-width="3"/>\n'
            b += f'<circle cx="{cx - 3}" cy="{cy - 3}" r="4" fill="#FFF3C4"/>\n'
    else:
        b += rrect(10, 40, 108, 22, 6, "#F25F63")
        b += rrect(54, 40, 20, 22, 2, "#FFD23F", sw=3)
        # Bow.
        b += f'<path d="M64,40 C52,20 30,22 38,36 C42,42 56,42 64,40Z" fill="#FFD23F" stroke="{OUT}" stroke-width="3.5" stroke-linejoin="round"/>\n'
        b += f'<path d="M64,40 C76,20 98,22 90,36 C86,42 72,42 64,40Z" fill="#FFD23F" stroke="{OUT}" stroke-width="3.5" stroke-linejoin="round"/>\n'
        b += f'<circle cx="64" cy="40" r="7" fill="#FFB020" stroke="{OUT}" stroke-width="3"/>\n'
        b += '<rect x="16" y="44" width="36" height="6" rx="3" fill="#FFFFFF" opacity="0.45"/>\n'
    return b


def arrow():
    # Pointing right; mirrored by scale for the left arrow.
    b = '<circle cx="48" cy="51" r="42" fill="#000000" opacity="0.2"/>\n'
    b += f'<circle cx="48" cy="48" r="42" fill="#FFFFFF" stroke="{OUT}" stroke-width="3.5"/>\n'
    b += f'<path d="M38,26 L64,48 L38,70Z" fill="#B9B9C8" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>\n'
    return b


def speaker(music):
    b = ""
    if music:
        b += f'<path d="M34,70 L34,26 L70,18 L70,62" fill="none" stroke="{OUT}" stroke-width="10" stroke-linejoin="round"/>\n'
        b += '<path d="M34,70 L34,26 L70,18 L70,62" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linejoin="round"/>\n'
        for cx, cy in ((26, 72), (62, 64)):
            b += f'<ellipse cx="{cx}" cy="{cy}" rx="12" ry="9" fill="#FFFFFF" stroke="{OUT}" stroke-width="3.5"/>\n'
    else:
        b += f'<path d="M16,36 L32,36 L52,18 L52,78 L32,60 L16,60Z" fill="#FFFFFF" stroke="{OUT}" stroke-width="3.5" stroke-linejoin="round"/>\n'
        for r in (14, 26):
            b += f'<path d="M{58 + r * 0.2},{48 - r} Q{62 + r},48 {58 + r * 0.2},{48 + r}" fill="none" stroke="{OUT}" stroke-width="9" stroke-linecap="round"/>\n'
            b += f'<path d="M{58 + r * 0.2},{48 - r} Q{62 + r},48 {58 + r * 0.2},{48 + r}" fill="none" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round"/>\n'
    return b


def selector():
    # A glowing frame, 9-slice with 48 px margins, white for tinting.
    b = '<rect x="6" y="6" width="244" height="244" rx="34" ry="34" fill="none" stroke="#FFFFFF" stroke-width="12" opacity="0.35"/>\n'
    b += '<rect x="12" y="12" width="232" height="232" rx="28" ry="28" fill="none" stroke="#FFFFFF" stroke-width="8"/>\n'
    return b


def clock():
    b = f'<circle cx="32" cy="34" r="24" fill="#000000" opacity="0.2"/>\n'
    b += f'<circle cx="32" cy="31" r="24" fill="#FFFFFF" stroke="{OUT}" stroke-width="3.5"/>\n'
    b += f'<path d="M32,16 L32,31 L43,37" fill="none" stroke="{OUT}" stroke-width="4.5" stroke-linecap="round" stroke-linejoin="round"/>\n'
    return b


def video():
    b = rrect(6, 14, 84, 60, 10, "#FFFFFF")
    b += f'<path d="M40,30 L62,44 L40,58Z" fill="#E5484D" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>\n'
    return b


def layer(rel, prefix):
    """The drawing of one backdrop layer, with its ids made unique by `prefix`."""
    text = open(os.path.join(ART, rel)).read()
    inner = re.sub(r"^.*?<svg[^>]*>", "", text, flags=re.S)
    inner = inner.replace("</svg>", "")
    inner = re.sub(r'id="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', inner)
    inner = re.sub(r"url\(#([^)]+)\)", lambda m: f"url(#{prefix}{m.group(1)})", inner)
    return inner


def level_picture(level):
    # 480 x 270: the sky, then the far and near layers along the bottom.
    b = f'<g transform="scale(0.375)">{layer(f"backdrop/{level}/sky.svg", "s")}</g>\n'
    b += f'<g transform="translate(-60 150) scale(0.3)">{layer(f"backdrop/{level}/far.svg", "f")}</g>\n'
    b += f'<g transform="translate(-140 186) scale(0.28)">{layer(f"backdrop/{level}/near.svg", "n")}</g>\n'
    return b


write("ui/menu/gift.svg", 128, 128, "Gift box, closed, with a bow", gift(False))
write("ui/menu/gift_open.svg", 128, 128, "Gift box, opened, coins spilling out", gift(True))
write("ui/menu/arrow.svg", 96, 96, "Round arrow button pointing right; mirror it for left", arrow())
write("ui/menu/icon_music.svg", 96, 96, "Music switch: a note, white for tinting", speaker(True))
write("ui/menu/icon_sound.svg", 96, 96, "Sound switch: a speaker, white for tinting", speaker(False))
write("ui/menu/selector.svg", 256, 256, "Selection frame, 9-slice with 48 px margins, white for tinting", selector())
write("ui/menu/clock.svg", 64, 64, "Clock: the gift is still waiting", clock())
write("ui/menu/video.svg", 96, 88, "Play-a-video badge", video())
for level in ("desert", "hills", "snow"):
    write(f"levels/{level}.svg", 480, 270, f"Level picture: {level}", level_picture(level))
