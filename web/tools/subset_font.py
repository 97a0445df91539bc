#!/usr/bin/env python3
"""Cuts a font down to the characters the game can show, for the browser build's data file.

Kept: printable ASCII, Latin-1, common punctuation, arrows, stars, ticks and the mathematical
signs used in texts, plus every other character that occurs in the game's assets and
sources, so a new text never loses a glyph. Run with Debian's python3 (fonttools):
  subset_font.py --font IN.ttf --out OUT.ttf --scan assets --scan src
"""
import argparse
import os
import sys

from fontTools import subset

RANGES = [(0x20, 0x7E), (0xA0, 0xFF), (0x2010, 0x2027), (0x2030, 0x203A), (0x20AC, 0x20AC), (0x2122, 0x2122),
          (0x2190, 0x2195), (0x2212, 0x2212), (0x2264, 0x2265), (0x2605, 0x2606), (0x2713, 0x2714)]
SKIPPED = (".png", ".ogg", ".wav", ".ttf", ".data")


def characters_in(folders):
    found = set()
    for folder in folders:
        for directory, _, names in os.walk(folder):
            for name in names:
                if name.endswith(SKIPPED):
                    continue
                try:
                    with open(os.path.join(directory, name), encoding="utf-8") as f:
                        found.update(ord(c) for c in f.read() if ord(c) > 0x7E)
                except (UnicodeDecodeError, OSError):
                    continue
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--font", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--scan", action="append", default=[], help="a folder whose texts name characters to keep")
    options = parser.parse_args()
    codes = {c for first, last in RANGES for c in range(first, last + 1)} | characters_in(options.scan)
    os.makedirs(os.path.dirname(os.path.abspath(options.out)), exist_ok=True)
    subset.main([options.font, "--output-file=" + options.out, "--unicodes=" + ",".join(f"U+{c:04X}" for c in sorted(codes)),
                 "--layout-features=*", "--notdef-outline"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
