#!/usr/bin/env python3
"""Does what the UIEditor component does at design time: for every UIEditor in a scene file,
paints every picture of each of its groups in the group's colour, and writes the file back.

    python3 tools/paint_ui_groups.py assets/scenes/MainMenu.json [more scene files]

A group's "images" are references ({"ref": id}) to Image components (or to objects that carry
one) of the same file. References that name nothing are reported and skipped; the file is
only written when something changed. At run time the component does nothing: the colours
are already in the scene.
"""
import json
import sys


def walk(objects):
    for o in objects:
        yield o
        yield from walk(o.get("children", []))


def paint(path):
    with open(path) as f:
        scene = json.load(f)
    by_id = {}
    for o in walk(scene.get("objects", [])):
        images = [c for c in o.get("components", []) if c.get("type") == "Image"]
        if "id" in o and images:
            by_id[o["id"]] = images[0]
        for c in o.get("components", []):
            if "id" in c and c.get("type") == "Image":
                by_id[c["id"]] = c
    changed = 0
    problems = 0
    for o in walk(scene.get("objects", [])):
        for editor in (c for c in o.get("components", []) if c.get("type") == "UIEditor"):
            for group in editor.get("UIGroups", []):
                color = group.get("color")
                for ref in group.get("images", []):
                    image = by_id.get(ref.get("ref")) if isinstance(ref, dict) else None
                    if image is None:
                        print(f"{path}: group \"{group.get('name', '')}\" names {ref}, which is no picture; skipped",
                              file=sys.stderr)
                        problems += 1
                        continue
                    if color is not None and image.get("color") != color:
                        image["color"] = color
                        changed += 1
    if changed:
        with open(path, "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")
    print(f"{path}: {changed} pictures painted")
    return problems


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    sys.exit(1 if sum(paint(p) for p in sys.argv[1:]) else 0)
