"""Reloads at random moments of the menus and of a normal (not autoplay) match, with taps all
over the screen in between: after each reload the store holds everything that was committed,
also when a copy to IndexedDB was still running at the reload (the page keeps the store file
in web storage inside the frame that committed).
A key that the game's start itself counts up (how often the menu showed the tutorial) is read
after that start, so it may be higher than committed, never lower."""
import json
import random
import time

from harness import PHONE_LANDSCAPE
from checks.win_reload import SNAPSHOT_AND_RELOAD, started_entries

ROUNDS = 8
# Points of the frame (fractions of its size) whose buttons write to the store: the menu's sound
# and music switches and the "How to play" panel's GOT IT (seven taps in ten); other taps go anywhere.
WRITING_TAPS = [(0.63, 0.09), (0.70, 0.09), (0.5, 0.75)]


def run(t):
    b = t.browser
    b.phone(PHONE_LANDSCAPE)
    rng = random.Random(t.options.seed)
    queries = ["", "scene=Desert"]
    # The keys a bare start of the menu changes.
    t.open(queries[0])
    first = started_entries(b)
    t.open(queries[0])
    loaded = started_entries(b)
    counted = {k for k, v in loaded.items() if first.get(k) != v}

    def kept(committed, after):
        return all(after.get(k) == v or (k in counted and isinstance(v, int) and after.get(k, v - 1) >= v)
                   for k, v in committed.items())

    lost, pending, wrote = [], 0, 0
    for round_ in range(ROUNDS):
        # Taps anywhere (menus, buttons, the battle), for a random while.
        size = b.state()["canvas"]
        until = time.time() + rng.uniform(0.3, 4.0)
        while time.time() < until:
            x, y = rng.choice(WRITING_TAPS) if rng.random() < 0.7 else (rng.random(), rng.random())
            b.tap((x * size[0], y * size[1]), size)
            time.sleep(rng.uniform(0.0, 0.4))
        snapshot = t.driver.run(SNAPSHOT_AND_RELOAD)
        committed = json.loads(snapshot["entries"])
        wrote += committed != loaded
        after = started_entries(b)
        if snapshot["busy"]:
            pending += 1
        ok = kept(committed, after)
        if not ok:
            lost.append({"round": round_, "committed": committed, "after": after, "busy": snapshot["busy"]})
        # Half the rounds start in a battle.
        t.open(queries[round_ % 2])
        loaded = started_entries(b)
    t.figure("random reloads: a copy to IndexedDB was running at the reload", f"{pending} of {ROUNDS}")
    t.check("rounds wrote to the store before their reload", wrote >= 1, f"{wrote} of {ROUNDS}")
    t.check(f"{ROUNDS} reloads at random moments lose nothing committed", not lost, lost[:1] or f"start counts {sorted(counted)}")
