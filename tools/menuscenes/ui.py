"""Small builders for scene-file objects: placements, pictures, texts and buttons."""
import itertools

OUTLINE = "#2B2233"
_ids = itertools.count(100)


def new_id():
    return next(_ids)


def obj(name, components=(), children=(), oid=None, active=True, **extra):
    o = {"name": name}
    if oid is not None:
        o["id"] = oid
    if not active:
        o["active"] = False
    o.update(extra)
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def place(anchor=(0.5, 0.5), pivot=None, offset=(0, 0), size=(100, 100), anchor_high=None):
    return {"type": "RectPlacement", "anchorLow": list(anchor), "anchorHigh": list(anchor_high or anchor),
            "pivot": list(pivot or anchor), "offset": list(offset), "extraSize": list(size)}


def fill_parent(offset=(0, 0), inset=(0, 0)):
    return place((0, 0), (0.5, 0.5), offset, (-inset[0], -inset[1]), (1, 1))


def image(sprite=None, color=None, pointer=False, sliced=None, ppu=1.0, cid=None, aspect=False, **extra):
    c = {"type": "Image", "receivesPointer": pointer}
    if cid is not None:
        c["id"] = cid
    if sprite:
        c["sprite"] = sprite
    if color is not None:
        c["color"] = color
    if sliced is not None:
        c.update({"imageType": "Sliced", "sliceBorder": sliced, "pixelsPerUnitMultiplier": ppu})
    if aspect:
        c["preserveAspect"] = True
    c.update(extra)
    return c


def text(value, size, color="#FFFFFF", align="MiddleCenter", bold=True, shadow="#1B1424CC", cid=None, **extra):
    c = {"type": "Text", "text": value, "fontSize": size, "bold": bold, "alignment": align, "color": color,
         "receivesPointer": False}
    if cid is not None:
        c["id"] = cid
    if shadow:
        c.update({"shadowColor": shadow, "shadowOffset": [0, -2]})
    c.update(extra)
    return c


def call(target, method, argument=None, component=None):
    c = {"target": {"ref": target}, "method": method}
    if component:
        c["component"] = component
    if argument is not None:
        c["argument"] = argument
    return c


def button(calls, cid=None, **extra):
    c = {"type": "Button", "pressedScale": 0.94, "onClick": list(calls)}
    if cid is not None:
        c["id"] = cid
    c.update(extra)
    return c


def label(name, value, size, placement, **kw):
    return obj(name, [placement, text(value, size, **kw)])


def panel_box(name, placement, children=(), color=(0.16, 0.13, 0.22, 0.94), oid=None, active=True, extra=()):
    return obj(name, [placement, image("art/ui/hud/panel.svg", list(color), sliced=64, ppu=2.5), *extra], children,
               oid=oid, active=active)


def big_button(name, caption, placement, calls, color="#5BD15B", shade="#1F5E1ACC", size=44, oid=None,
               active=True, icon=None, extra=()):
    children = [obj("Label", [fill_parent((0, 5)), text(caption, size, shadow=shade)])]
    if icon:
        children.insert(0, obj("Icon", [place((0, 0.5), (0, 0.5), (14, 5), (44, 44)), image(icon, aspect=True)]))
        children[1]["components"][0] = place((0, 0), (0.5, 0.5), (26, 5), (-64, 0), (1, 1))
    return obj(name, [placement, image("art/ui/hud/button.svg", color, pointer=True, sliced=40, ppu=1.5),
                      button(calls), *extra], children, oid=oid, active=active)
