"""Two tabs: the second says the game is open elsewhere and waits; on "Play here" it takes the
save over, and the first stops its game and never saves again (so it cannot overwrite the
newer progress of the second)."""
import time

from harness import PHONE_LANDSCAPE


def run(t):
    b, d = t.browser, t.driver
    b.phone(PHONE_LANDSCAPE)
    t.open()
    b.wait_for_frames(30, 60)
    first = d.tabs()[0]
    second = d.new_tab()
    d.switch_to(second)
    b.phone(PHONE_LANDSCAPE)
    t.open()
    state = b.wait_for(lambda s: s["elsewhere"], 60)
    t.shot("second-tab.png")
    t.check("a second tab says the game is open elsewhere", "another tab" in state["elsewhere"], state["elsewhere"])
    time.sleep(1)
    t.check("the second tab does not start the game by itself", b.state()["frames"] == 0)

    d.run("document.getElementById('play-here').click();")
    state = b.wait_for_frames(30, 60)
    t.check("on request the second tab takes the save over and plays", state["owner"] is True and not state["elsewhere"])
    d.switch_to(first)
    state = b.wait_for(lambda s: s["elsewhere"], 10)
    saves, frames = state["saves"]["saves"], state["frames"]
    t.check("the first tab says the game moved", "another tab" in state["elsewhere"], state["elsewhere"])
    time.sleep(2)
    later = b.state()
    t.check("the first tab has stopped: no frames, no saves, not the owner",
            later["frames"] == frames and later["saves"]["saves"] == saves and later["owner"] is False,
            f"frames {frames} -> {later['frames']}, saves {saves} -> {later['saves']['saves']}")
    # The second tab goes; the first plays again after a reload.
    d.switch_to(second)
    d.close_tab()
    d.switch_to(first)
    t.open()
    state = b.wait_for_frames(10, 60)
    t.check("once the other tab is closed, a reload plays here again", state["owner"] is True)
