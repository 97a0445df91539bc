"""A phone held upright shows a full-screen picture asking to turn it and waits; turned to
landscape, the game starts filling the screen; turned back, it pauses; turned again, it runs on;
a screen of another landscape shape gets a game of that shape."""
import time

from harness import PHONE_LANDSCAPE, PHONE_PORTRAIT


def run(t):
    b = t.browser
    b.phone(PHONE_PORTRAIT)
    t.open()
    state = b.wait_for(lambda s: s["turn"], 60)
    time.sleep(1)
    box = t.driver.run("const r = document.getElementById('turn').getBoundingClientRect(); return [r.width, r.height];")
    t.shot("portrait.png")
    t.check("upright: a full-screen picture asks to turn the phone",
            "Turn your phone" in state["turn"] and box == list(PHONE_PORTRAIT), f"{state['turn']!r} {box}")
    t.check("upright: the game waits", b.state()["frames"] == 0)
    b.phone(PHONE_LANDSCAPE)
    state = b.wait_for_frames(30, 60)
    t.check("turned: the picture goes and the game fills the screen", not state["turn"] and state["game"] == [1558, 720],
            state["game"])
    b.phone(PHONE_PORTRAIT)
    time.sleep(0.5)
    frames = b.state()["frames"]
    time.sleep(1)
    upright = b.state()
    t.check("upright again: the picture shows and the game pauses", upright["turn"] and upright["frames"] == frames,
            f"frames {frames} -> {upright['frames']}")
    b.phone(PHONE_LANDSCAPE)
    state = b.wait_for_frames(frames + 30, 30)
    t.check("turned again: the game runs on", not state["turn"])
    # Another landscape shape (the browser's bars gone, a wider phone): the game follows it.
    b.phone((800, 400))
    state = b.wait_for(lambda s: s["game"] == [1440, 720], 10)
    box, stage = state["canvasBox"], state["stageBox"]
    t.shot("landscape-2-1.png")
    t.check("a new landscape shape: the game takes it and fills the screen",
            all(abs(a - s) <= 1.5 for a, s in zip(box, stage)), f"game {state['game']} shown at {[round(v) for v in box]}")
