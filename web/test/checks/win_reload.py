"""A won match, and the page reloaded the moment the win is in the store (its coins and the
level's progress, before the run ends, as a player closing the tab would): both are there
after the reload."""
import json
import time

from harness import PHONE_LANDSCAPE
from checks.autoplay_match import desktop_report

ENTRIES = "return CrateredSaves.entries();"
# Reads what the store holds and reloads in the same task, so no frame of the game runs between.
SNAPSHOT_AND_RELOAD = """
const snapshot = {entries: CrateredSaves.entries(), busy: CrateredSaves.busy(),
                  saved: CrateredSaves.stats.savedEntries, frames: Module.crateredFrames};
location.reload();
return snapshot;
"""


def started_entries(b, timeout=60):
    """The store as a fresh page load finds it, read at its first frame (before it writes anything)."""
    b.wait_for(lambda s: s["frames"] >= 1, timeout, poll=0.05)
    return json.loads(b.driver.run(ENTRIES))


# What a won battle writes.
WIN_KEYS = ("Coins Earned", "Desert progress")


# The page's game size at the phone's landscape shape (the autoplay check holds the page to it).
GAME_SIZE = (1558, 720)


def winning_seed(t, tries=12):
    """The first seed from the test's own on whose match the player wins. A seeded page match is the
    desktop's headless match of that seed (the autoplay check holds them equal), so the desktop finds
    it in seconds and the check does not rest on one seed happening to win."""
    for seed in range(t.options.seed, t.options.seed + tries):
        report = desktop_report(t, GAME_SIZE, seed)
        if report is None or report.get("outcome") == "win":
            return seed
    return None


def run(t):
    b = t.browser
    b.phone(PHONE_LANDSCAPE)
    seed = winning_seed(t)
    if seed is None:
        t.check("a seed on which the player wins", False, "none among the seeds tried")
        return
    t.figure("seed of the won match", seed)
    t.open(f"scene=Desert&seed={seed}&autoplay=1")
    b.wait_for(lambda s: s["frames"] >= 1, 60)
    before = json.loads(b.driver.run(ENTRIES))
    deadline = time.time() + 900
    snapshot = None
    while time.time() < deadline:
        if b.state()["report"] is not None:
            break
        now = json.loads(b.driver.run(ENTRIES) or "{}")
        if any(now.get(k) != before.get(k) for k in WIN_KEYS):
            snapshot = b.driver.run(SNAPSHOT_AND_RELOAD)
            break
        time.sleep(0.05)
    if snapshot is None:
        t.check("the match was won before its run ended", False, "nothing was written (a lost match?)")
        return
    won = {k: json.loads(snapshot["entries"]).get(k) for k in WIN_KEYS}
    after = started_entries(b)
    found = {k: after.get(k) for k in WIN_KEYS}
    t.check("a win survives a reload at once", found == won,
            f"won {won} (before the match {[before.get(k) for k in WIN_KEYS]}), after the reload {found}; "
            f"a save was {'running' if snapshot['busy'] else 'not running'} at the reload")
    t.shared["coins_after_win"] = found["Coins Earned"]
