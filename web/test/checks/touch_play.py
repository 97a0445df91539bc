"""Touch only on a phone's landscape screen (844 x 390 CSS px, device scale 3): the canvas fills
the screen with no bars, and a finger on PLAY starts the first level."""
from harness import PHONE_LANDSCAPE


def play_button(size):
    """Where the main menu's PLAY is drawn in a frame of `size` (the bottom row's right end)."""
    return (size[0] * 0.88, size[1] * 0.88)


def run(t):
    b = t.browser
    b.phone(PHONE_LANDSCAPE)
    t.open("frames=500")
    state = b.wait_for_frames(60, 60)
    t.shot("phone-menu.png")
    box, stage = state["canvasBox"], state["stageBox"]
    t.check("the canvas fills the phone's screen (no bars)",
            all(abs(a - s) <= 1.5 for a, s in zip(box, stage)) and stage[2] == PHONE_LANDSCAPE[0],
            f"canvas {[round(v) for v in box]}, screen {[round(v) for v in stage]}")
    size = state["game"]
    # The "How to play" panel's GOT IT when it shows (its right part: without the panel that
    # point is bare ground between PLAY ONLINE and SHOP).
    b.tap((size[0] * 0.565, size[1] * 0.75), size)
    b.wait_for_frames(state["frames"] + 30, 30)
    b.tap(play_button(size), size)
    report = b.wait_for_report(120)
    t.shot("phone-after-play.png")
    t.check("a tap on PLAY starts the first level", report.get("scene") == "Desert", report.get("scene"))
    if "coins_after_win" in t.shared:
        t.check("a later load finds the coins of the win", report.get("coinsEarned") == t.shared["coins_after_win"],
                f"{report.get('coinsEarned')} (the win left {t.shared['coins_after_win']})")
