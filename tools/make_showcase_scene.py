#!/usr/bin/env python3
"""Writes the destruction showcase: assets/scenes/Showcase.json and one template per
sub-scene under assets/templates/showcase/. Run from the repository root after changing
the layout below; the JSON files are what the game loads."""
import json
import math
import os

SPACING = 40  # sub-scene i sits at (SPACING * i, 0)
TEMPLATES = "templates/showcase"


def obj(name, position=None, components=None, children=None, **extra):
    o = {"name": name}
    if position is not None:
        o["position"] = position
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def sprite(path, order=0, layer=None, color=None):
    c = {"type": "SpriteRenderer", "sprite": path, "sortingOrder": order}
    if layer:
        c["sortingLayer"] = layer
    if color:
        c["color"] = color
    return c


def destructible(name, art, position, scale, split=False, extra=None, layer=None, body=None, collider=True):
    comps = [sprite(art, 1)]
    if collider:
        comps.append({"type": "PolygonCollider"})
    if body:
        comps.append(body)
    f = {"type": "Fracta"}
    if split:
        f["split"] = {"enabled": True, "splitLimit": True, "maxSplits": 6}
    if layer:
        f["destructionLayer"] = layer
    comps.append(f)
    comps += extra or []
    return obj(name, position, comps, scale=scale)


def controller(tool, children=None, **settings):
    c = {"type": "FractaController", "destructionType": tool,
         "visuals": {"destructionColor": "#FFD23F", "lineWidth": 0.6}}
    c.update(settings)
    return obj("Controller", [0, 0, 0], [c], children=children, active=False)


def floor(y, width):
    return obj("Floor", [0, y, 0], [
        sprite("art/showcase/slab.svg", 0, color=[0.55, 0.5, 0.6, 1]),
        {"type": "BoxCollider", "size": [10, 5]},
    ], scale=[width / 10, 0.06, 1])


STAMPS = ["art/fx/scorch.svg", "art/ui/hud/star.svg", "art/ui/hud/coin.svg"]
FALLING = {"type": "Body2D", "gravityFactor": 0, "angularDamping": 0.5}

SUBSCENES = [
    {
        "name": "Cuts", "title": "Straight and free-hand cuts",
        "info": "Drag to cut. The straight cut runs from where you press to where you let go; "
                "the free-hand cut follows the pointer. The mouse wheel changes the cut's width.",
        # The view aims half a unit above the content: the crate stays below the information.
        "tools": [("Straight", 0), ("Free-hand", 1)], "size": 6, "distance": 0.5,
        "content": [
            controller("LinearCut", cutSize=0.25),
            destructible("Crate", "art/demo/crate.svg", [-4.5, 0, 0], [4, 4, 1], split=True),
            destructible("Rock", "art/demo/rock.svg", [3.5, 0, 0], [3.5, 3.5, 1], split=True),
        ],
    },
    {
        "name": "Punch and brush", "title": "Polygon punch and brushes",
        "info": "Punch: every click erases a polygon. Polygon brush: hold the button and paint the "
                "polygon away. Cut brush: hold and drag to cut short straight pieces. "
                "The mouse wheel resizes the polygon or the cut.",
        # A wider view aimed a unit above the slab keeps it below the open information panel.
        "tools": [("Punch", 2), ("Polygon brush", 4), ("Cut brush", 5)], "size": 7, "distance": 1,
        "content": [
            controller("Polygon", polygonSize=1.1, polygonType="Circle", polygonEdgeCount=15, cutSize=0.35),
            destructible("Slab", "art/showcase/slab.svg", [0, 0, 0], [1, 1, 1]),
        ],
    },
    {
        "name": "Stamps", "title": "Texture stamps",
        "info": "Each click stamps a picture onto every object under it. Stamps colour only what "
                "is there: they never paint onto holes or empty space. The wheel resizes the stamp.",
        "tools": [("Stamp", 3), ("Punch", 2)], "size": 6, "distance": 0.5,
        "content": [
            controller("Modifier", modifierSize=[0.8, 0.8], randomModifierID=True, polygonSize=0.6,
                       modifierTextures=STAMPS),
            destructible("Crate", "art/demo/crate.svg", [-4.5, 0, 0], [4, 4, 1]),
            destructible("Slab", "art/showcase/slab.svg", [3.5, 0, 0], [0.55, 0.55, 1]),
        ],
    },
    {
        "name": "Splitting", "title": "Splitting into falling pieces",
        "info": "Cut an object through and it splits: every piece becomes an object of its own with "
                "its own outline and body, and falls.",
        "tools": [("Straight", 0), ("Free-hand", 1)], "size": 6,
        "content": [
            controller("LinearCut", cutSize=0.2),
            obj("Well", [0, -40, 0], children=[
                # Low enough to stay below the information at every screen shape.
                destructible("Tower", "art/showcase/tower.svg", [-3, 40 - 0.9, 0], [0.8, 0.8, 1], split=True,
                             body=FALLING, extra=[{"type": "Gravity2D"}]),
                destructible("Boulder", "art/demo/rock.svg", [3.5, 40 - 1.5, 0], [4, 4, 1], split=True,
                             body=FALLING, extra=[{"type": "Gravity2D"}]),
            ]),
            floor(-3.5, 20),
        ],
    },
    {
        "name": "Anchors", "title": "Anchored objects",
        "info": "The planks hang on hooks. Cut a piece loose from a hook and it gets a body and "
                "falls; pieces still holding on to every hook stay.",
        # A wider view aimed above the planks keeps the top plank below the information.
        "tools": [("Straight", 0), ("Punch", 2)], "size": 6.6, "distance": 0.8,
        "anchors": True,
        "content": [
            controller("LinearCut", cutSize=0.2, polygonSize=0.7, polygonType="Circle"),
        ],
    },
    {
        "name": "Satellites", "title": "Satellites on two layers",
        "info": "Three satellites circle the planet. The first is on layer 2, the others on layer 3. "
                "Choose which layer the brush reaches with the layer buttons.",
        # A wider view, the planet right of the middle: the orbit passes clear of the information.
        "tools": [("Brush", 4), ("Punch", 2)], "layers": True, "size": 7.5, "distance": 0.4,
        "content": [
            controller("PolygonBrush", polygonSize=0.45, polygonType="Circle"),
            obj("Planet", [2.5, 0, 0], [sprite("art/showcase/planet.svg", 0)], scale=[1.2, 1.2, 1]),
            obj("Orbit", [2.5, 0, 0], [{"type": "DemoSatelites", "sateliteDistance": 3.0, "sateliteSpeed": 12,
                                     "sprites": ["art/showcase/satellite_a.svg", "art/showcase/satellite_b.svg",
                                                 "art/showcase/satellite_a.svg"]}]),
        ],
    },
    {
        "name": "Meteors", "title": "Meteor shower",
        "info": "Meteors fall on the ground. Each one cuts a crater five times its size into every "
                "object it reaches and leaves a scorch mark.",
        "tools": [("Punch", 2)], "size": 6,
        "meteors": True,
        "content": [],
    },
    {
        "name": "Wheel", "title": "The wheel",
        "info": "Hold SPACE to spin the wheel. Cut it while it turns: the cut lands where you drew it.",
        # Wider and aimed above the wheel: its rim passes below the information.
        "tools": [("Free-hand", 1), ("Punch", 2)], "size": 7.5, "distance": 1.1,
        "content": [
            controller("ComplexCut", cutSize=0.2, polygonSize=0.6, polygonType="Circle"),
            obj("Wheel", [0, 0, 0], [
                sprite("art/showcase/wheel.svg", 1),
                {"type": "PolygonCollider"},
                {"type": "Body2D", "gravityFactor": 0, "constraints": 3, "angularDamping": 0.3},
                {"type": "Fracta"},
                {"type": "ControllWheel"},
            ], scale=[4, 4, 1]),
        ],
    },
    {
        "name": "Baked", "title": "Sprite shape and tilemap",
        "info": "The hill is a sprite shape and the wall a tilemap. Each is baked into a picture once "
                "and is then erased like any sprite.",
        "tools": [("Cut brush", 5), ("Punch", 2)], "size": 6, "distance": 0.5,
        "baked": True,
        "content": [
            controller("ComplexBrush", cutSize=0.3, polygonSize=0.8, polygonType="Circle"),
        ],
    },
]


def anchored_content():
    hooks, planks = [], []
    hid = 100
    # Planks 1 and 2 lie along the tour's diagonal cut, plank 3 across its vertical one.
    for i, (x, y, w) in enumerate([(-4.5, 1.85, 5.0), (3.5, -0.55, 5.0), (-2.0, -2.8, 5.0)]):
        left, right = hid, hid + 1
        hid += 2
        hooks.append(obj(f"Hook {i + 1}a", [x - w / 2 + 0.3, y, 0], [
            sprite("art/showcase/hook.svg", 2),
            {"type": "BoxCollider", "size": [0.3, 0.9], "isTrigger": True}], id=left))
        hooks.append(obj(f"Hook {i + 1}b", [x + w / 2 - 0.3, y, 0], [
            sprite("art/showcase/hook.svg", 2),
            {"type": "BoxCollider", "size": [0.3, 0.9], "isTrigger": True}], id=right))
        planks.append(destructible(f"Plank {i + 1}", "art/showcase/plank.svg", [x, y, 0], [1, 1, 1], split=True,
                                   extra=[{"type": "FractaAnchors", "anchorColliders": [{"ref": left}, {"ref": right}]},
                                          {"type": "EventAttachGravity"}]))
    return [obj("Well", [0, -40, 0], children=[
        dict(p, position=[p["position"][0], p["position"][1] + 40, 0]) for p in planks
    ])] + hooks + [floor(-4.6, 20)]


def meteor_content():
    ground = [destructible(f"Ground {i + 1}", "art/showcase/slab.svg", [x, -3.2, 0], [0.55, 0.6, 1])
              for i, x in enumerate([-6.6, -1.1, 4.4])]
    meteors = []
    for i in range(8):
        x = -7 + 2 * i + (0.6 if i % 2 else -0.3)
        y = 6 + 2.6 * i
        meteors.append(obj(f"Meteor {i + 1}", [x, y + 40, 0], [
            sprite("art/showcase/meteor.svg", 3),
            {"type": "CircleCollider", "radius": 0.5},
            {"type": "Body2D", "gravityFactor": 0, "velocity": [0.8, -3]},
            {"type": "Gravity2D"},
            {"type": "Meteor", "modifierTexture": "art/fx/scorch.svg"},
        ], scale=[0.6, 0.6, 1]))
    # The meteors hang under the controller, so they fall when the sub-scene is opened.
    return [controller("Polygon", [obj("Sky Well", [0, -40, 0], children=meteors)], polygonSize=0.8,
                       polygonType="Circle")] + ground


def baked_content():
    hill = obj("Hill", [-3.5, 0, 0], [
        {"type": "SpriteShapeController", "fillTexture": "art/demo/soil.svg", "fillPixelsPerUnit": 100,
         "edgeTexture": "art/demo/grass_edge.svg", "edgeHeight": 0.55, "edgeOffset": 0.55, "edgeUpAngle": 60,
         "spline": {"points": [
             {"position": [-4.5, -4]}, {"position": [4.5, -4]},
             {"position": [4.5, -1.0], "mode": "Smooth"}, {"position": [1.5, 1.8], "mode": "Smooth"},
             {"position": [-2.0, 0.8], "mode": "Smooth"}, {"position": [-4.5, -0.8], "mode": "Smooth"}]}},
        {"type": "SpriteShapeRenderer", "sortingOrder": 1},
        {"type": "PolygonCollider", "paths": [[[-4.5, -4], [4.5, -4], [4.5, -1], [1.5, 1.8], [-2, 0.8],
                                               [-4.5, -0.8]]]},
        {"type": "Fracta", "textureType": "SpriteShape", "pixelsPerUnit": 60, "scaledPixelsPerUnit": 60},
    ])
    tiles = [{"cell": [x, y], "sprite": "art/demo/crate.svg"} for x in range(4) for y in range(5) if not (y == 4 and x % 2)]
    wall = obj("Wall", [4.0, -3.5, 0], [{"type": "Grid", "cellSize": [1, 1, 0]}], children=[
        obj("Bricks", [0, 0, 0], [
            {"type": "Tilemap", "tiles": tiles, "tileAnchor": [0.5, 0.5, 0]},
            {"type": "TilemapRenderer", "sortingOrder": 1},
            {"type": "Fracta", "textureType": "Tilemap", "gridSize": {"x": 1, "y": 1}, "scaledPixelsPerUnit": 60},
        ])])
    return [hill, wall]


def button(name, label, offset, size, calls, color="#3F8FD6", font=26, anchor=(0.5, 0)):
    return obj(name, components=[
        {"type": "RectPlacement", "anchorLow": list(anchor), "anchorHigh": list(anchor), "pivot": [0.5, 0.5],
         "offset": offset, "extraSize": size},
        {"type": "Image", "sprite": "art/ui/hud/button.svg", "color": color, "receivesPointer": True,
         "imageType": "Sliced", "sliceBorder": 40, "pixelsPerUnitMultiplier": 2},
        {"type": "Button", "pressedScale": 0.94, "onClick": calls},
    ], children=[obj("Label", components=[
        {"type": "RectPlacement", "anchorLow": [0, 0], "anchorHigh": [1, 1], "pivot": [0.5, 0.5],
         "offset": [0, 3], "extraSize": [0, 0]},
        {"type": "Text", "text": label, "fontSize": font, "bold": True, "alignment": "MiddleCenter",
         "color": "#FFFFFF", "shadowColor": "#1B142488", "shadowOffset": [0, -2], "receivesPointer": False}])])


def text(name, value, low, high, offset, size, font, align="UpperLeft", color="#FFFFFF", wrap=False):
    # Texts keep to one line unless asked to wrap (a title must never run into its body).
    t = {"type": "Text", "text": value, "fontSize": font, "bold": True, "alignment": align, "color": color,
         "shadowColor": "#1B1424AA", "shadowOffset": [0, -2], "receivesPointer": False, "wrap": wrap}
    return obj(name, components=[
        {"type": "RectPlacement", "anchorLow": low, "anchorHigh": high, "pivot": [0.5, 0.5], "offset": offset,
         "extraSize": size}, t])


SELECTION = 1  # id of the DemoSelection component
# The least height of anything pressed, in canvas units: 11.3% of the screen height even on a
# 4:3 screen (800 x 600 gives a canvas of about 1109 x 831 units; 2560 x 1080, 1479 x 624).
TARGET = 96


def call(method, arg=None):
    c = {"target": {"ref": SELECTION}, "method": method}
    if arg is not None:
        c["argument"] = arg
    return c


def control_panel(i, s):
    buttons = []
    entries = [(f"Tool {label}", label, [call("SetTool", tool)], "#3F8FD6") for label, tool in s["tools"]]
    if s.get("layers"):
        entries += [("Layer All", "All layers", [call("SetLayer", 0)], "#8C5BD1"),
                    ("Layer 2", "Layer 2", [call("SetLayer", 2)], "#8C5BD1"),
                    ("Layer 3", "Layer 3", [call("SetLayer", 3)], "#8C5BD1")]
    entries += [("Reset", "Reset", [call("ResetCurrentScene")], "#E0A030"),
                ("Info", "Info", [call("OpenInfo", i)], "#5BB04A"),
                ("Back", "Back", [call("SetScene", 0)], "#D0504A")]
    # One row of up to six, else two rows (the upper one full), so that a 4:3 screen holds them.
    width, gap = 160, 10
    rows = [entries] if len(entries) <= 6 else [entries[:len(entries) - 6], entries[-6:]]
    for r, row in enumerate(rows):
        total = len(row) * width + (len(row) - 1) * gap
        y = 20 + TARGET / 2 + (len(rows) - 1 - r) * (TARGET + 10)
        for k, (name, label, calls, color) in enumerate(row):
            x = -total / 2 + width / 2 + k * (width + gap)
            buttons.append(button(name, label, [x, y], [width, TARGET], calls, color, 24))
    return obj(f"{s['name']} Controls", components=[
        {"type": "RectPlacement", "anchorLow": [0, 0], "anchorHigh": [1, 1], "pivot": [0.5, 0.5],
         "offset": [0, 0], "extraSize": [0, 0]}], children=buttons, active=False)


def info_panel(i, s):
    return obj(f"{s['name']} Info", components=[
        {"type": "RectPlacement", "anchorLow": [0, 1], "anchorHigh": [0, 1], "pivot": [0, 1],
         "offset": [24, -24], "extraSize": [540, 210]},
        {"type": "Image", "sprite": "art/ui/hud/panel.svg", "color": [0.13, 0.1, 0.18, 0.86],
         "imageType": "Sliced", "sliceBorder": 64, "pixelsPerUnitMultiplier": 2, "receivesPointer": True},
    ], children=[
        text("Title", f"{i}. {s['title']}", [0, 1], [1, 1], [0, -30], [-40, 36], 23, color="#FFD23F"),
        # The body keeps left of the Close button (140 wide, 14 from the edge, 10 apart).
        text("Text", s["info"], [0, 0], [1, 1], [-82, -22], [-204, -64], 18, wrap=True),
        button("Close", "Close", [-84, 62], [140, TARGET], [call("DisableInfo")], "#6C7580", 22, anchor=(1, 0)),
    ], active=False)


def overview_panel():
    children = [
        text("Title", "DESTRUCTION SHOWCASE", [0.5, 1], [0.5, 1], [0, -70], [1000, 90], 64, "MiddleCenter",
             "#FFD23F"),
        text("Hint", "Pick a scene. In a scene: drag, click and scroll to destroy. R saves a screenshot.",
             [0.5, 1], [0.5, 1], [0, -135], [1100, 40], 24, "MiddleCenter"),
    ]
    for k, s in enumerate(SUBSCENES):
        col, row = k % 3, k // 3
        children.append(button(f"Scene {k + 1}", f"{k + 1}. {s['name']}", [(col - 1) * 360, 400 - row * 110],
                               [330, TARGET], [call("SetScene", k + 1)], "#3F8FD6", 28))
    children.append(button("Main Menu", "Main Menu", [140, 64], [220, TARGET],
                           [{"target": {"ref": 2}, "method": "LoadLevel", "argument": 0}], "#D0504A", 26,
                           anchor=(0, 0)))
    return obj("Overview UI", components=[
        {"type": "RectPlacement", "anchorLow": [0, 0], "anchorHigh": [1, 1], "pivot": [0.5, 0.5],
         "offset": [0, 0], "extraSize": [0, 0]}], children=children)


def template_for(s):
    content = list(s["content"])
    if s.get("anchors"):
        content += anchored_content()
    if s.get("meteors"):
        content += meteor_content()
    if s.get("baked"):
        content += baked_content()
    root = obj(s["name"], [0, 0, 0], children=[obj("Pivot", [0, 1, 0])] + content)
    return {"objects": [root]}


def main():
    os.makedirs(f"assets/{TEMPLATES}", exist_ok=True)
    objects = [
        obj("Camera", [0, 0, -10], [
            {"type": "Camera", "primary": True, "halfHeight": 6, "backgroundColor": "#1B1424FF"},
            {"type": "MakeScreenshotByMouseClick"}]),
        obj("Overview Background", [0, 0, 40], [sprite("art/demo/sky.svg", 0, "Background")],
            scale=[SPACING * (len(SUBSCENES) + 1) / 16 * 1.2, 2.2, 1], id=20),
        obj("Overview", [0, 0, 0], children=[obj("Pivot", [0, 1, 0])], id=21),
        obj("Event System", components=[{"type": "EventSystem"}]),
    ]
    scenes = [{"center": {"ref": 21}, "cameraSize": 6, "background": {"ref": 20}}]
    tints = [[1, 0.85, 0.8, 1], [0.8, 0.9, 1, 1], [0.9, 1, 0.85, 1], [1, 0.95, 0.75, 1], [0.85, 0.8, 1, 1],
             [0.35, 0.35, 0.55, 1], [1, 0.75, 0.65, 1], [0.8, 1, 1, 1], [0.95, 0.9, 0.85, 1]]
    ui_children = [overview_panel()]
    for k, s in enumerate(SUBSCENES):
        i = k + 1
        path = f"{TEMPLATES}/{s['name'].replace(' ', '')}.json"
        with open(f"assets/{path}", "w") as f:
            json.dump(template_for(s), f, indent=1)
            f.write("\n")
        cid, bid, uid, nid = 1000 + 10 * i, 1001 + 10 * i, 1002 + 10 * i, 1003 + 10 * i
        # The sky (16 units wide) is scaled with the view: a 21:9 view of a sub-scene shows no neighbour's.
        sky = 0.3 * s["size"]
        objects.append(obj(f"{s['name']} Background", [SPACING * i, 0, 30],
                           [sprite("art/demo/sky.svg", 1, "Background", tints[k])], scale=[sky, sky, 1], id=bid))
        objects.append(obj(s["name"], [SPACING * i, 0, 0], template=path, id=cid))
        panel = control_panel(i, s)
        panel["id"] = uid
        info = info_panel(i, s)
        info["id"] = nid
        ui_children += [panel, info]
        scenes.append({"center": {"ref": cid}, "cameraSize": s["size"], "prefab": path, "UI": {"ref": uid},
                       "information": {"ref": nid}, "background": {"ref": bid}, "distance": s.get("distance", 0)})
    ui_children[0]["id"] = 30
    objects.append(obj("Showcase UI", components=[{"type": "Canvas", "sortingOrder": 10}], children=ui_children))
    objects.append(obj("Showcase", components=[
        {"type": "DemoSelection", "id": SELECTION, "UI": {"ref": 30}, "scenes": scenes}]))
    objects.append(obj("Level Loader", components=[
        {"type": "Canvas", "sortingOrder": 100},
        {"type": "Animator", "id": 3, "controller": "anim/LevelTransition.json"},
        {"type": "LevelLoader", "id": 2, "anim": {"ref": 3}}], children=[obj("Curtain", components=[
            {"type": "RectPlacement", "anchorLow": [0, 0], "anchorHigh": [1, 1], "pivot": [0.5, 0.5],
             "offset": [0, 0], "extraSize": [0, 0]},
            {"type": "Image", "color": [0.06, 0.04, 0.09, 1], "receivesPointer": False}])]))
    with open("assets/scenes/Showcase.json", "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
