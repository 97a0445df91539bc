#!/usr/bin/env python3
"""Writes the interface and the standing tanks of the main menu (scene 0) and of the reward
screen (scene 1) into assets/scenes/MainMenu.json and Victory.json.

The world of each scene (camera, backdrop, ground, sound, event system, level loader) is
kept as it is in the file; the objects this script owns are replaced. The menu canvas is laid
out for 1280 x 720 and fits every landscape phone shape: from 4:3 (800 x 600 gives a canvas of
about 1109 x 831 units) to 21:9 (2560 x 1080: about 1479 x 624 units). Everything a finger
presses is at least TARGET units high, 11.3% of the screen height even on a 4:3 screen (44
CSS px on a phone 390 px high). Run from the repository root:
python3 tools/menuscenes/make_menu_scenes.py
"""
import itertools
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui import (big_button, button, call, fill_parent, image, label, new_id, obj, panel_box, place,  # noqa: E402
                text)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCENES = os.path.join(ROOT, "assets", "scenes")
LOADER, SOUND = 1, 3  # ids of the level loader and the sound manager in both scenes
TANKS = [("t34", "T-34", 1), ("desertcat", "Desert Cat", 2), ("steelcrumbler", "Steel Crumbler", 3),
         ("assasin", "Assasin", 4), ("scavanger", "Scavanger", 5)]
WEAPONS = ["rocket", "homing", "cluster", "driller"]
LEVELS = ["Desert", "Hills", "Snow"]
DARK = [0.16, 0.13, 0.22, 0.94]
CARD = "#3C3350"
GOLD = "#FFD23F"
PALE = "#C9BEDF"
# The whole parent, as a rectangle in percent of it.
SCREEN_PERCENT = {"type": "UICanvasScale", "rect": [0, 0, 100, 100]}
CARD_IMAGES = []  # the card pictures of the tank choice and the shop, painted as one group
TARGET = 96  # the least height (and width) of anything pressed, in canvas units
TOP_BAR = -16  # top edge of the coin box and the buttons beside it


def load(name):
    with open(os.path.join(SCENES, name)) as f:
        return json.load(f)


def save(name, scene):
    with open(os.path.join(SCENES, name), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def kept_objects(scene, owned):
    """The scene's objects that this script does not write, as two lists: those before its
    own objects and those after them (added to the file later, such as the quit prompt),
    so that a re-run keeps them where they were."""
    names = [o["name"] for o in scene["objects"]]
    last_owned = max((i for i, n in enumerate(names) if n in owned), default=len(names))
    before = [o for o in scene["objects"][:last_owned] if o["name"] not in owned]
    after = [o for o in scene["objects"][last_owned:] if o["name"] not in owned]
    return before, after


def music(clip):
    """The scene's music loop, played through the mixer's music group (the music switch)."""
    return obj("Music", [{"type": "AudioSource", "clip": clip, "loop": True, "playOnStart": True, "volume": 1,
                          "mixerGroup": "Music"}])


def standing_tanks(position, rotation, tappable):
    """The five tanks of the game standing where the menu shows the tank in use; the
    "Tank Index" of the list's animation shows one of them."""
    children = []
    for index, (art, _, cat) in enumerate(TANKS):
        fire_point = new_id()
        components = [{"type": "Animator", "controller": "anim/Tank.json"}]
        if tappable:
            components.append({"type": "MenuTank", "rocket": "templates/menu/MenuRocket.json",
                               "shootPoint": {"ref": fire_point}, "shootSound": "sounds/launch.wav"})
        sprite = lambda part, order: {"type": "SpriteRenderer", "sprite": f"art/tanks/{art}/{part}.svg",
                                      "sortingLayer": "Foreground", "sortingOrder": order}
        body = obj("Body", [], [
            obj("Treads", [sprite("treads", 3)]),
            obj("Hull", [sprite("hull", 2)], [
                obj("Crew", [{"type": "SpriteRenderer", "sprite": f"art/crew/cat_{cat}.svg",
                              "sortingLayer": "Foreground", "sortingOrder": 1}], position=[0, 0.44])],
                position=[0, 0.28])])
        gun = obj("Gun", [], [obj("Barrel", [sprite("gun", 0)], [obj("Fire Point", [], oid=fire_point, position=[0.88, 0])])],
                  position=[0.3, 0.67], rotation=22)
        children.append(obj(f"Tank {index}", components, [body, gun], active=index == 0))
    anim = new_id()
    return obj("Tank List", [{"type": "Animator", "id": anim, "controller": "anim/TankList.json"}], children,
               position=list(position), rotation=rotation, scale=[1.9, 1.9, 1]), anim


def coin_box(coins_text):
    return panel_box("Coins", place((1, 1), (1, 1), (-24, TOP_BAR), (230, TARGET)), [
        obj("Coin Icon", [place((0, 0.5), (0, 0.5), (12, 0), (50, 50)), image("art/ui/hud/coin.svg")]),
        obj("Coins Text", [place((1, 0.5), (1, 0.5), (-18, 0), (150, 50)),
                           text("0", 34, color="#FFE14D", align="MiddleRight", cid=coins_text)]),
    ], color=[0.16, 0.13, 0.22, 0.9])


def level_card(holder, loader_play):
    """The level selector: picture, name, arrows, lock, wins, and the play button."""
    icon, bar, progress, lock, name, play, lock_text, left, right = (new_id() for _ in range(9))
    arrow = lambda n, x, flip, method, oid: obj(n, [place((0.5, 1), (0.5, 0.5), (x, -170), (TARGET, TARGET)),
                                             image("art/ui/menu/arrow.svg", pointer=True),
                                             button([call(holder, method, component="UILevelHolder"),
                                                     call(SOUND, "ButtonSound")])],
                                         scale=[-1 if flip else 1, 1, 1], oid=oid)
    # Below the top bar; on a 21:9 screen it still ends above the bottom row of buttons.
    card = panel_box("Level Card", place((1, 1), (1, 1), (-30, -124), (490, 340)), [
        label("Title", "CHOOSE A BATTLEFIELD", 22, place((0.5, 1), (0.5, 1), (0, -12), (440, 30)), color=PALE),
        obj("Level Name", [place((0.5, 1), (0.5, 1), (0, -40), (440, 44)), text("Desert", 36, color=GOLD, cid=name)]),
        obj("Picture Frame", [place((0.5, 1), (0.5, 1), (0, -88), (280, 164)), image(None, "#2B2233")], [
            obj("Picture", [fill_parent(inset=(6, 6)), image("art/levels/desert.svg", cid=icon)]),
            obj("Lock", [fill_parent(), image(None, [0.08, 0.06, 0.12, 0.62])], [
                obj("Lock Icon", [place((0.5, 0.5), (0.5, 0.5), (0, 14), (96, 96)), image("art/ui/hud/lock.svg")]),
                obj("Locked", [place((0.5, 0.5), (0.5, 0.5), (0, -58), (270, 44)),
                               text("", 17, cid=lock_text, wrap=True)]),
            ], oid=lock, active=False),
        ]),
        arrow("Left Arrow", -192, True, "GoLeft", left),
        arrow("Right Arrow", 192, False, "GoRight", right),
        obj("Progress Track", [place((0.5, 0), (0.5, 0), (-30, 20), (330, 34)),
                               image("art/ui/hud/health_bar_frame.svg", "#FFFFFF")], [
            obj("Progress Fill", [fill_parent(inset=(7, 7)),
                                  image("art/ui/hud/health_bar_fill.svg", "#FFC83D", imageType="Filled",
                                        fillMethod="Horizontal", cid=bar)]),
        ]),
        obj("Progress Text", [place((1, 0), (1, 0), (-24, 20), (100, 34)),
                              text("0/3", 26, align="MiddleRight", cid=progress)]),
        label("Wins Label", "WINS", 16, place((0.5, 0), (0.5, 0), (-30, 56), (330, 22)), color=PALE, align="MiddleLeft"),
    ])
    holder_component = {"type": "UILevelHolder", "id": holder,
                        "levelInfoList": [f"records/levels/{l}.json" for l in LEVELS],
                        "icon": {"ref": icon}, "progressBar": {"ref": bar}, "progressText": {"ref": progress},
                        "lockObject": {"ref": lock}, "playButton": {"ref": play}, "levelNameText": {"ref": name},
                        "lockText": {"ref": lock_text}, "leftArrow": {"ref": left}, "rightArrow": {"ref": right}}
    card["components"].append(holder_component)
    # The bottom row, right to left: PLAY, then the other ways to play and spend (main_menu).
    play_button = big_button("Play Button", "PLAY", place((1, 0), (1, 0), (-30, 24), (280, TARGET)),
                             [call(SOUND, "StartSound"), call(loader_play, "PlayVersusComputer")], size=58, oid=play)
    return card, play_button


def gift_corner(gift, popup):
    """The gift button with its countdown; pressed when due, it opens the gift popup."""
    button_id, timer, coin_text, unavailable, wobble = (new_id() for _ in range(5))
    gift_button = obj("Gift Button", [place((0.5, 0.5), (0.5, 0.5), (0, 8), (120, 120)),
                                      image("art/ui/menu/gift.svg", pointer=True),
                                      button([call(gift, "Click", component="Gift"), call(popup, "SetActive", True)],
                                             cid=button_id),
                                      {"type": "Animator", "id": wobble, "controller": "anim/GiftAttention.json"}])
    # Low enough to clear the title, short enough to clear the menu tank's crew.
    box = panel_box("Gift", place((0, 1), (0, 1), (30, -150), (250, 240)), [
        label("Gift Title", "FREE GIFT", 22, place((0.5, 1), (0.5, 1), (0, -12), (230, 28)), color=PALE),
        gift_button,
        obj("Gift Coins", [place((0.5, 0), (0.5, 0), (0, 28), (220, 34)), text("+ 200", 28, color="#FFE14D", cid=coin_text)]),
        obj("Unavailable", [fill_parent(), image("art/ui/hud/panel.svg", [0.12, 0.1, 0.17, 1], sliced=64, ppu=2.5)], [
            obj("Clock", [place((0.5, 1), (0.5, 1), (-84, -14), (30, 30)), image("art/ui/menu/clock.svg")]),
            label("Next Label", "NEXT GIFT IN", 20, place((0.5, 1), (0.5, 1), (16, -14), (180, 30)), color=PALE),
            obj("Timer", [place((0.5, 0.5), (0.5, 0.5), (0, 30), (236, 50)), text("", 34, color="#FFFFFF", cid=timer)]),
            big_button("Video Button", "FREE NOW", place((0.5, 0), (0.5, 0), (0, 16), (214, TARGET)),
                       [call(gift, "WatchAd", component="Gift"), call(SOUND, "ButtonSound")], color="#FF9F1C",
                       shade="#7A3E00CC", size=24, icon="art/ui/menu/video.svg"),
        ], oid=unavailable),
    ], extra=[{"type": "Gift", "id": gift, "coinAmount": 200, "timeToWaitMilSeconds": 14400000,
               "unavaiable": {"ref": unavailable}, "attentionAnim": {"ref": wobble},
               "giftButton": {"ref": button_id}, "timerGift": {"ref": timer}, "coinText": {"ref": coin_text}}])
    return box


def gift_popup(popup):
    closed, opened, back = new_id(), new_id(), new_id()
    system = new_id()
    return obj("Gift Popup", [place((0, 0), (0.5, 0.5), (0, 0), (0, 0), (1, 1)), SCREEN_PERCENT,
                              image(None, [0.05, 0.03, 0.08, 0.7], pointer=True)], [
        panel_box("Gift Box", place((0.5, 0.5), (0.5, 0.5), (0, 0), (440, 440)), [
            label("Popup Title", "YOUR GIFT", 40, place((0.5, 1), (0.5, 1), (0, -20), (400, 50)), color=GOLD),
            obj("Closed Box", [place((0.5, 0.5), (0.5, 0.5), (0, 0), (200, 200)),
                               image("art/ui/menu/gift.svg", pointer=True),
                               button([call(system, "CLickGift"), call(SOUND, "ButtonSound")]),
                               {"type": "GiftSystem", "id": system, "emptyGift": {"ref": opened},
                                "BackButton": {"ref": back}}],
                [label("Tap Hint", "TAP TO OPEN", 26, place((0.5, 0), (0.5, 1), (0, -8), (300, 34)), color=PALE)],
                oid=closed),
            obj("Opened Box", [place((0.5, 0.5), (0.5, 0.5), (0, 36), (170, 170)), image("art/ui/menu/gift_open.svg")], [
                label("Coins Label", "+ 200 COINS", 34, place((0.5, 0), (0.5, 1), (0, -6), (300, 44)), color="#FFE14D"),
            ], oid=opened, active=False),
            big_button("Back Button", "BACK", place((0.5, 0), (0.5, 0), (0, 30), (240, TARGET)),
                       [call(popup, "SetActive", False), call(closed, "SetActive", True), call(opened, "SetActive", False),
                        call(back, "SetActive", False), call(SOUND, "ButtonSound")], size=36, oid=back, active=False),
        ]),
    ], oid=popup, active=False)


def sound_switches():
    out = []
    for i, (name, icon) in enumerate((("Music", "icon_music"), ("Sound", "icon_sound"))):
        picture = new_id()
        out.append(obj(f"{name} Switch", [place((1, 1), (1, 1), (-370 - i * (TARGET + 10), TOP_BAR), (TARGET, TARGET)),
                                          image("art/ui/hud/button.svg", "#3C3350", pointer=True, sliced=40, ppu=3),
                                          button([call(SOUND, "ButtonSound")]),
                                          {"type": "UISettings", "targetImage": {"ref": picture}, "settingName": name,
                                           "activeColor": [1, 1, 1, 1], "inactiveColor": [0.45, 0.42, 0.5, 0.8]}], [
            obj("Icon", [place((0.5, 0.5), (0.5, 0.5), (0, 4), (60, 60)), image(f"art/ui/menu/{icon}.svg", cid=picture)]),
        ]))
        # The switch flips when pressed.
        out[-1]["components"][2]["onClick"].insert(0, {"target": {"ref": out[-1]["components"][3].setdefault("id", new_id())},
                                                       "method": "SetSettings"})
    return out


def tank_card(index, art, name, menu, selector_parent_x, selector_parent_y):
    holder, icon, cost, lock, coin = (new_id() for _ in range(5))
    CARD_IMAGES.append(new_id())
    return obj(f"Tank Card {index}", [place((0.5, 0.5), (0.5, 0.5), (selector_parent_x, selector_parent_y), (196, 236)),
                                      image("art/ui/hud/button.svg", CARD, pointer=True, sliced=40, ppu=2,
                                            cid=CARD_IMAGES[-1]),
                                      button([call(holder, "SetPlayerTank")]),
                                      {"type": "UITankHolder", "id": holder, "info": f"records/tanks/{art}.json",
                                       "icon": {"ref": icon}, "cost": {"ref": cost}, "locked": {"ref": lock},
                                       "coinIcon": {"ref": coin}, "isPreUnlocked": art == "t34"}], [
        label("Name", name, 20, place((0.5, 1), (0.5, 1), (0, -14), (190, 30)), wrap=False),
        obj("Icon", [place((0.5, 1), (0.5, 1), (0, -50), (176, 110)), image(f"art/tanks/{art}/icon.svg", cid=icon, aspect=True)]),
        obj("Price", [place((0.5, 0), (0.5, 0), (0, 40), (170, 40))], [
            obj("Coin", [place((0, 0.5), (0, 0.5), (14, 0), (34, 34)), image("art/ui/hud/coin.svg")], oid=coin),
            obj("Cost", [place((1, 0.5), (1, 0.5), (-14, 0), (150, 40)), text("0", 26, color="#FFE14D", align="MiddleRight", cid=cost)]),
        ]),
        obj("Lock", [fill_parent(inset=(8, 8)), image(None, [0.08, 0.06, 0.12, 0.55])], [
            obj("Lock Icon", [place((0.5, 1), (0.5, 1), (0, -60), (72, 72)), image("art/ui/hud/lock.svg")]),
        ], oid=lock),
    ])


def tank_panel(menu, selector):
    cards = []
    positions = [(-210, 125), (0, 125), (210, 125), (-105, -125), (105, -125)]
    for i, (art, name, _) in enumerate(TANKS):
        cards.append(tank_card(i, art, name, menu, *positions[i]))
    cards.append(obj("Selector", [place((0.5, 0.5), (0.5, 0.5), (-210, 125), (214, 254)),
                                  image("art/ui/menu/selector.svg", GOLD, sliced=48, ppu=1.2, cid=selector)]))
    # Low enough that the top row clears the top bar on a 21:9 screen.
    grid = obj("Tank Grid", [place((1, 0.5), (1, 0.5), (-40, -50), (640, 500))], cards)
    return grid


def shop_panel(menu):
    packs = []
    for i, (coins, price) in enumerate(((1000, 2), (5000, 8), (12000, 15))):
        price_text, amount_text, pack = new_id(), new_id(), new_id()
        CARD_IMAGES.append(new_id())
        packs.append(obj(f"Coin Pack {i}", [place((0.5, 1), (0.5, 1), (0, -62 - i * 134), (280, 122)),
                                            image("art/ui/hud/button.svg", CARD, pointer=True, sliced=40, ppu=2,
                                                  cid=CARD_IMAGES[-1]),
                                            button([call(pack, "Buy")]),
                                            {"type": "UIBuyCoins", "id": pack, "price": price, "coinAmount": coins,
                                             "priceText": {"ref": price_text}, "coinAmountText": {"ref": amount_text}}], [
            obj("Coins", [place((0, 0.5), (0, 0.5), (18, 8), (64, 64)), image("art/ui/hud/coin.svg")]),
            obj("Amount", [place((1, 1), (1, 1), (-18, -16), (180, 44)), text(str(coins), 34, color="#FFE14D", align="MiddleRight", cid=amount_text)]),
            obj("Price Tag", [place((1, 0), (1, 0), (-16, 20), (120, 46)), image("art/ui/hud/button.svg", "#5BD15B", sliced=40, ppu=3)], [
                obj("Price", [fill_parent((0, 3)), text("2$", 26, shadow="#1F5E1ACC", cid=price_text)])]),
        ]))
    coins_column = obj("Coin Packs", [place((0, 0.5), (0, 0.5), (24, 0), (300, 500))], [
        label("Packs Title", "COINS", 28, place((0.5, 1), (0.5, 1), (0, -16), (280, 36)), color=PALE), *packs])

    upgrade, up_icon, up_name, up_cost = new_id(), new_id(), new_id(), new_id()
    entries = []
    first = None
    for i, weapon in enumerate(WEAPONS):
        eid = new_id()
        first = first or eid
        entries.append({"name": f"Weapon {weapon}", "id": eid, "template": "templates/ui/WeaponEntry.json",
                        "components": [place((0, 1), (0.5, 0.5), (96 + (i % 2) * 184, -168 - (i // 2) * 222), (170, 214)),
                                       {"type": "UIWeaponHolder", "weapon": f"records/weapons/{weapon}.json"},
                                       {"type": "Button", "onClick": [call(eid, "SetWeaponToUpgrade", component="UIWeaponHolder"),
                                                                       call(SOUND, "ConfirmSound")]}]})
    detail = panel_box("Selected Weapon", place((1, 0.5), (1, 0.5), (-20, -26), (250, 420)), [
        obj("Frame", [place((0.5, 1), (0.5, 1), (0, -16), (124, 124)), image("art/ui/hud/weapon_frame.svg")], [
            obj("Icon", [place((0.5, 0.5), (0.5, 0.5), (0, 3), (92, 92)), image("art/weapons/rocket/icon.svg", cid=up_icon, aspect=True)])]),
        obj("Name", [place((0.5, 1), (0.5, 1), (0, -146), (230, 40)), text("Rocket", 32, cid=up_name)]),
        label("Next Label", "NEXT STAR", 18, place((0.5, 1), (0.5, 1), (0, -192), (230, 26)), color=PALE),
        obj("Cost Row", [place((0.5, 1), (0.5, 1), (0, -222), (200, 48))], [
            obj("Coin", [place((0, 0.5), (0, 0.5), (10, 0), (40, 40)), image("art/ui/hud/coin.svg")]),
            obj("Cost", [place((1, 0.5), (1, 0.5), (-10, 0), (140, 48)), text("100", 34, color="#FFE14D", align="MiddleRight", cid=up_cost)])]),
        big_button("Upgrade Button", "UPGRADE", place((0.5, 0), (0.5, 0), (0, 60), (220, TARGET)),
                   [call(upgrade, "Upgrade")], color="#FF9F1C", shade="#7A3E00CC", size=32),
    ], color=[0.1, 0.08, 0.15, 0.9], extra=[{"type": "UpgradeManager", "id": upgrade, "startHolder": {"ref": first},
                                            "icon": {"ref": up_icon}, "weaponName": {"ref": up_name},
                                            "upgradeCost": {"ref": up_cost}}])
    # Inside the box's corner, clear of the top bar above it.
    close = obj("Close", [place((1, 1), (0.5, 0.5), (-14, -62), (TARGET, TARGET)), image("art/ui/hud/close_button.svg", pointer=True),
                          button([call(menu, "MenuOptions"), call(SOUND, "ButtonSound")])])
    upgrades = obj("Upgrades", [place((1, 0.5), (1, 0.5), (-20, 0), (640, 520))], [
        label("Upgrades Title", "WEAPON UPGRADES", 28, place((0, 1), (0, 1), (30, -16), (380, 36)), color=PALE, align="MiddleLeft"),
        *entries, detail])
    return panel_box("Shop Box", place((0.5, 0.5), (0.5, 0.5), (0, -62), (1000, 520)), [coins_column, upgrades, close])


def purchase_prompt(menu):
    """Asks before a tank is bought, or says that coins are missing and offers the shop."""
    prompt, box, title, message, yes_no, shop_back = (new_id() for _ in range(6))
    pair = lambda name, oid, left, right: obj(name, [fill_parent()], [
        big_button(left[0], left[1], place((0.5, 0), (0.5, 0), (-125, 30), (230, TARGET)), left[2], color=left[3],
                   shade=left[4], size=30),
        big_button(right[0], right[1], place((0.5, 0), (0.5, 0), (125, 30), (230, TARGET)), right[2],
                   color="#8C7FA8", shade="#2B2233CC", size=30),
    ], oid=oid)
    # The component stays active; what it shows and hides is the backdrop with the box on it.
    return obj("Purchase Prompt", [place((0, 0), (0.5, 0.5), (0, 0), (0, 0), (1, 1)), SCREEN_PERCENT,
                                   {"type": "PurchasePrompt", "id": prompt, "panel": {"ref": box},
                                    "title": {"ref": title}, "message": {"ref": message},
                                    "buyButtons": {"ref": yes_no}, "notEnoughButtons": {"ref": shop_back}}], [
        obj("Prompt Backdrop", [fill_parent(), image(None, [0.05, 0.03, 0.08, 0.7], pointer=True)], [
            # Opaque: the tank cards under it would show through its text.
            obj("Box", [place((0.5, 0.5), (0.5, 0.5), (0, 0), (600, 340)),
                        image("art/ui/hud/panel.svg", DARK[:3] + [1], sliced=64, ppu=2.5)], [
                obj("Prompt Title", [place((0.5, 1), (0.5, 1), (0, -24), (560, 50)), text("", 36, color=GOLD, cid=title)]),
                obj("Prompt Message", [place((0.5, 1), (0.5, 1), (0, -84), (540, 90)),
                                       text("", 24, cid=message, wrap=True)]),
                pair("Buy Choice", yes_no,
                     ("Yes Button", "BUY", [call(prompt, "Confirm")], "#5BD15B", "#1F5E1ACC"),
                     ("No Button", "NO", [call(prompt, "Cancel"), call(SOUND, "ButtonSound")])),
                pair("Coins Choice", shop_back,
                     ("Get Coins Button", "GET COINS", [call(prompt, "OpenShop"), call(SOUND, "ButtonSound")],
                      "#FF9F1C", "#7A3E00CC"),
                     ("Back Button", "BACK", [call(prompt, "Cancel"), call(SOUND, "ButtonSound")])),
            ]),
        ], oid=box),
    ])


def back_button(menu):
    return big_button("Back Button", "BACK", place((0, 0), (0, 0), (30, 24), (200, TARGET)),
                      [call(menu, "MenuOptions"), call(SOUND, "ButtonSound")], color="#8C7FA8", shade="#2B2233CC", size=34)


def tutorial():
    t = new_id()
    # The same words as the battle's controls: DRAG HERE TO AIM, FIRE and DRIVE.
    lines = ("Drag where it says DRAG HERE TO AIM: the direction sets the angle, the length the power, "
             "and the dots show the rocket's path.\n\n"
             "Press FIRE to shoot. DRIVE with the stick on the left while your fuel lasts.\n\n"
             "Win battles to earn coins, then buy tanks and upgrade your weapons.")
    return obj("Tutorial", [place((0, 0), (0.5, 0.5), (0, 0), (0, 0), (1, 1)), SCREEN_PERCENT,
                            image(None, [0.05, 0.03, 0.08, 0.72], pointer=True), {"type": "Tutorial", "id": t}], [
        panel_box("Tutorial Box", place((0.5, 0.5), (0.5, 0.5), (0, 0), (720, 490)), [
            label("Tutorial Title", "HOW TO PLAY", 44, place((0.5, 1), (0.5, 1), (0, -22), (660, 56)), color=GOLD),
            label("Tutorial Text", lines, 24, place((0.5, 0.5), (0.5, 0.5), (0, 22), (640, 250)), color="#FFFFFF"),
            big_button("Got It", "GOT IT", place((0.5, 0), (0.5, 0), (0, 28), (260, TARGET)),
                       [call(t, "Disable"), call(SOUND, "ButtonSound")], size=38),
        ]),
    ])


KEYPAD = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789"  # the relay's room-code alphabet
# The online panel's ids come from a range of their own: the ids of everything else stay put.
ONLINE_IDS = itertools.count(9000)


def online_panel(online, options):
    """PLAY ONLINE: create a room (its code shows) or join one with a keypad; a status line."""
    code_text, status_text, choices, keypad, panel = (next(ONLINE_IDS) for _ in range(5))
    link_text, share = next(ONLINE_IDS), next(ONLINE_IDS)
    sound = call(SOUND, "ButtonSound")
    keys = []
    for i, ch in enumerate(KEYPAD):
        row, col = divmod(i, 8)
        keys.append(big_button(f"Key {ch}", ch, place((0.5, 0), (0.5, 0), ((col - 3.5) * 104, 128 + (3 - row) * 104),
                                                        (TARGET, TARGET)),
                               [call(online, "TypeCharacter", ch), sound], color="#8C7FA8", shade="#2B2233CC", size=40))
    keypad_obj = obj("Keypad", [place((0, 0), (0.5, 0.5), (0, 0), (0, 0), (1, 1))], [
        *keys,
        big_button("Delete Button", "DEL", place((1, 0), (1, 0), (-250, 24), (170, TARGET)),
                   [call(online, "DeleteCharacter"), sound], color="#FF6B6B", shade="#6B1F1FCC", size=34),
        big_button("Join Code Button", "JOIN", place((1, 0), (1, 0), (-30, 24), (200, TARGET)),
                   [call(online, "SubmitCode"), call(SOUND, "StartSound")], size=38),
    ], oid=keypad, active=False)
    choices_obj = obj("Choices", [place((0, 0), (0.5, 0.5), (0, 0), (0, 0), (1, 1))], [
        big_button("Create Room Button", "CREATE ROOM", place((0.5, 0.5), (1, 0.5), (-16, -40), (330, 110)),
                   [call(online, "CreateRoom"), sound], color="#4DA3FF", shade="#123E73CC", size=34),
        big_button("Join Room Button", "JOIN ROOM", place((0.5, 0.5), (0, 0.5), (16, -40), (330, 110)),
                   [call(online, "JoinRoom"), sound], color="#B779E8", shade="#4A2370CC", size=34),
    ], oid=choices)
    return obj("Online", [place((0, 0), (0.5, 0.5), (0, 0), (0, 0), (1, 1)), SCREEN_PERCENT,
                          image(None, [0.05, 0.03, 0.08, 0.88], pointer=True)], [
        label("Online Title", "PLAY ONLINE", 48, place((0, 1), (0, 1), (36, -22), (460, 64)), color=GOLD,
              shadow="#3A2410DD", align="MiddleLeft"),
        obj("Room Code", [place((1, 1), (1, 1), (-36, -16), (420, 80)),
                          text("", 64, color=GOLD, cid=code_text, wrap=False, align="MiddleRight")]),
        # Between BACK and the keypad's DEL, clear of the keys on the flattest screen.
        obj("Online Status", [place((0.5, 0), (0.5, 0), (-90, 24), (440, TARGET)),
                              text("", 24, color=PALE, cid=status_text)]),
        # A created room's invitation link (in the browser), where the choices were.
        # (OnlineMenu sizes its type to keep a long link on one line of this width.)
        obj("Room Link", [place((0.5, 0.5), (0.5, 0.5), (0, 70), (1000, 48)),
                          text("", 28, color="#9FD3FF", cid=link_text, wrap=False)]),
        big_button("Share Link Button", "SHARE LINK", place((0.5, 0.5), (0.5, 0.5), (0, -40), (330, 110)),
                   [call(online, "ShareLink"), sound], color="#4DA3FF", shade="#123E73CC", size=34, oid=share,
                   active=False),
        choices_obj, keypad_obj,
        big_button("Online Back Button", "BACK", place((0, 0), (0, 0), (30, 24), (200, TARGET)),
                   [call(online, "Back"), sound], color="#8C7FA8", shade="#2B2233CC", size=34),
    ], oid=panel, active=False), {"type": "OnlineMenu", "id": online, "menuOptionsPanel": {"ref": options},
                                  "onlinePanel": {"ref": panel}, "choices": {"ref": choices},
                                  "keypad": {"ref": keypad}, "codeText": {"ref": code_text},
                                  "statusText": {"ref": status_text}, "linkText": {"ref": link_text},
                                  "shareButton": {"ref": share}}


def main_menu():
    scene = load("MainMenu.json")
    owned = {"Menu", "Parked Tank", "Tank List", "Music"}
    objects, after = kept_objects(scene, owned)
    tanks, tank_anim = standing_tanks((-9.6, -1.858, 0), 0.876, tappable=True)

    menu, coins_text, tank_name, info_anim, logo_anim, selector = (new_id() for _ in range(6))
    options, tank_panel_id, shop_id, start, holder, gift, popup, showcase = (new_id() for _ in range(8))

    # Clear of the sound switches on a 4:3 screen.
    logo = obj("Logo", [place((0, 1), (0, 1), (36, -26), (470, 104)), {"type": "Animator", "id": logo_anim,
                                                                      "controller": "anim/MenuLogo.json"}], [
        label("Title", "CRATERED", 78, fill_parent(), color=GOLD, shadow="#3A2410DD", align="MiddleLeft"),
    ])
    tank_info = obj("Tank Info", [place((0, 1), (0, 1), (40, -30), (380, 120)),
                                  {"type": "Animator", "id": info_anim, "controller": "anim/TankInfo.json"}], [
        panel_box("Box", place((0.5, 0.5), (0.5, 0.5), (0, 0), (380, 120)), [
            label("Label", "TANK IN USE", 20, place((0.5, 1), (0.5, 1), (0, -14), (340, 26)), color=PALE),
            obj("Name", [place((0.5, 0), (0.5, 0), (0, 24), (360, 56)), text("T-34", 38, color=GOLD, cid=tank_name, wrap=False)]),
        ], active=False),
    ])
    card, play = level_card(holder, start)
    row = [("TANKS", "TankChoose", menu, "#4DA3FF", "#123E73CC", None),
           ("SHOP", "Shop", menu, "#FF9F1C", "#7A3E00CC", None),
           ("2 PLAYERS", "PlayTwoPlayers", start, "#B779E8", "#4A2370CC", None)]
    buttons = []
    right = -320  # right edge of the next button of the bottom row, left of PLAY
    for caption, method, target, color, shade, _ in row:
        width = 190 if len(caption) > 6 else 160
        calls = [call(SOUND, "StartSound" if target == start else "ButtonSound"), call(target, method)]
        buttons.append(big_button(f"{caption.title()} Button", caption, place((1, 0), (1, 0), (right, 24), (width, TARGET)),
                                  calls, color=color, shade=shade, size=22))
        right -= width + 10
    # Above the 2 PLAYERS button: a duel with a friend on another device.
    online = next(ONLINE_IDS)
    online_button = big_button("Online Button", "PLAY ONLINE", place((1, 0), (1, 0), (right + 200, 24 + TARGET + 12), (190, TARGET)),
                               [call(SOUND, "ButtonSound"), call(online, "Open")], color="#F25C8A", shade="#6B1F3BCC", size=22)
    showcase_button = big_button("Showcase Button", "SHOWCASE", place((0, 0), (0, 0), (30, 24), (210, TARGET)),
                                 [call(SOUND, "ButtonSound"), call(start, "OpenShowcase")], color="#4FC1B0",
                                 shade="#135048CC", size=26, oid=showcase)
    options_panel = obj("Menu Options", [place((0, 0), (0.5, 0.5), (0, 0), (0, 0), (1, 1)),
                                         {"type": "MatchStart", "id": start, "showcaseButton": {"ref": showcase}}],
                        [gift_corner(gift, popup), card, play, *buttons, online_button, showcase_button], oid=options)
    online_screen, online_menu = online_panel(online, options)
    choose_panel = obj("Tank Choose", [place((0, 0), (0.5, 0.5), (0, 0), (0, 0), (1, 1))], [
        tank_panel(menu, selector), back_button(menu)], oid=tank_panel_id, active=False)
    shop = obj("Shop", [place((0, 0), (0.5, 0.5), (0, 0), (0, 0), (1, 1))], [
        label("Shop Title", "SHOP", 56, place((0.5, 1), (0.5, 1), (0, -22), (400, 70)), color=GOLD, shadow="#3A2410DD"),
        shop_panel(menu)], oid=shop_id, active=False)
    shop_plus = obj("Shop Shortcut", [place((1, 1), (1, 1), (-264, TOP_BAR), (TARGET, TARGET)),
                                      image("art/ui/hud/button.svg", "#5BD15B", pointer=True, sliced=40, ppu=3),
                                      button([call(menu, "Shop"), call(SOUND, "ButtonSound")])], [
        label("Plus", "+", 56, fill_parent((0, 4)), shadow="#1F5E1ACC")])

    canvas = obj("Menu", [{"type": "Canvas"},
                          {"type": "UIMenu", "id": menu, "menuOptionsPanel": {"ref": options},
                           "tankChoosePanel": {"ref": tank_panel_id}, "shopPanel": {"ref": shop_id},
                           "tankInUseName": {"ref": tank_name}, "coinsText": {"ref": coins_text},
                           "tankInfoAnim": {"ref": info_anim}, "tankListAnim": {"ref": tank_anim},
                           "logoAnim": {"ref": logo_anim}, "tankSelector": {"ref": selector}}],
                 [logo, tank_info, coin_box(coins_text), shop_plus, *sound_switches(), choose_panel, shop,
                  options_panel, online_screen, gift_popup(popup), purchase_prompt(menu), tutorial()])
    canvas["components"].append(online_menu)
    # Design-time colour groups (tools/paint_ui_groups.py applies them to the file).
    canvas["components"].append({"type": "UIEditor", "UIGroups": [
        {"name": "Cards", "color": CARD, "images": [{"ref": i} for i in CARD_IMAGES]}]})
    # The menu registers before the holders that it serves: it comes first in the scene.
    canvas_components = canvas["components"]
    ordered = [o for o in objects if o["name"] not in ("Level Loader",)]
    loader = [o for o in objects if o["name"] == "Level Loader"]
    scene["objects"] = ordered[:]  # world, sound and event system
    scene["objects"] += loader + [tanks, canvas, music("sounds/menu_music.wav")] + after
    del canvas_components
    save("MainMenu.json", scene)


COLUMN_X = 150  # the reward column's centre, right of the screen's


def victory():
    scene = load("Victory.json")
    owned = {"Victory", "Parked Tank", "Tank List", "Music"}
    objects, after = kept_objects(scene, owned)
    # Far enough right that the whole tank stays in view on a 4:3 screen, resting on the slope.
    tanks, tank_anim = standing_tanks((-5.1, -1.74, 0), 10.0, tappable=False)
    reward, earned, total, choice, cont = (new_id() for _ in range(5))
    # The reward column (panel and buttons) stands right of centre, clear of the tank, and
    # rises from the bottom: on a 21:9 screen the panel still ends below the title. The canvas
    # follows the screen height, as the camera does, so the column keeps its place beside the
    # tank at every screen shape.
    panel = panel_box("Reward", place((0.5, 0), (0.5, 0), (COLUMN_X, 166), (520, 250)), [
        label("Reward Label", "COINS EARNED", 26, place((0.5, 1), (0.5, 1), (0, -16), (480, 34)), color=PALE),
        obj("Earned", [place((0.5, 1), (0.5, 1), (0, -58), (480, 70)), text("+ 0", 60, color="#FFE14D", cid=earned)]),
        label("Total Label", "YOUR COINS", 20, place((0.5, 0), (0.5, 0), (0, 84), (480, 28)), color=PALE),
        obj("Total Row", [place((0.5, 0), (0.5, 0), (0, 38), (260, 50))], [
            obj("Coin", [place((0, 0.5), (0, 0.5), (8, 0), (46, 46)), image("art/ui/hud/coin.svg")]),
            obj("Total", [place((1, 0.5), (1, 0.5), (-8, 0), (190, 50)), text("0", 40, align="MiddleRight", cid=total)])]),
    ])
    choices = obj("Choices", [place((0.5, 0), (0.5, 0), (COLUMN_X, 36), (640, 120))], [
        big_button("Collect Button", "COLLECT", place((0, 0.5), (0, 0.5), (0, 0), (310, 110)),
                   [call(reward, "GetReward"), call(SOUND, "BuySound"), call(choice, "SetActive", False),
                    call(cont, "SetActive", True)], size=44),
        big_button("Double Button", "x2 VIDEO", place((1, 0.5), (1, 0.5), (0, 0), (310, 110)),
                   [call(SOUND, "ButtonSound"), call(reward, "WatchAds")], color="#FF9F1C", shade="#7A3E00CC",
                   size=40, icon="art/ui/menu/video.svg"),
    ], oid=choice)
    continue_button = big_button("Continue Button", "MENU", place((0.5, 0), (0.5, 0), (COLUMN_X, 41), (360, 110)),
                                 [call(SOUND, "ButtonSound"), call(LOADER, "LoadLevel", 0)], color="#4DA3FF",
                                 shade="#123E73CC", size=46, oid=cont, active=False)
    canvas = obj("Victory", [{"type": "Canvas", "widthHeightBlend": 1},
                             {"type": "UIReward", "id": reward, "coinsEarnedText": {"ref": earned},
                              "totalCoinsText": {"ref": total}, "tankListAnim": {"ref": tank_anim}}], [
        # Sized by the screen height: 15 percent of it, in the top fifth of the screen.
        obj("Title", [place((0, 0), (0.5, 0.5), (0, 0), (0, 0), (1, 1)),
                      text("VICTORY!", 112, color=GOLD, shadow="#3A2410DD", wrap=False),
                      {"type": "UITextScale", "ratio": 15, "rect": [5, 76, 90, 20]}]),
        panel, choices, continue_button])
    canvas["children"][0]["components"].append({"type": "Animator", "controller": "anim/TitleBob.json"})
    scene["objects"] = objects + [tanks, canvas, music("sounds/menu_music.wav")] + after
    save("Victory.json", scene)


if __name__ == "__main__":
    main_menu()
    victory()
