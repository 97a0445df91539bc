"""A seeded autoplay match on a phone's screen: the report, the frame rate, and the same match as
the desktop's headless build plays with that seed (game time advances in fixed steps in both).
The game's log lines reach the console at their own level."""
import json
import os
import re
import subprocess
import tempfile
import time

from harness import PHONE_LANDSCAPE

# What both runs of one seed must agree on.
COMPARED = ("outcome", "turns", "frames", "shots", "damageDealt", "destruction", "tanks", "coinsEarned", "scene")


def desktop_report(t, size, seed=None):
    """The desktop's headless run of the same match at the same size, with a data folder of its own."""
    seed = t.options.seed if seed is None else seed
    if not os.path.exists(t.options.native):
        return None
    with tempfile.TemporaryDirectory(prefix="cratered-desktop-") as folder:
        report = os.path.join(folder, "report.json")
        subprocess.run([t.options.native, "--headless", "--autoplay", "--scene", "Desert", "--seed", str(seed),
                        "--size", f"{size[0]}x{size[1]}", "--data-dir", os.path.join(folder, "data"), "--report", report],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900,
                       env={**os.environ, "SDL_AUDIODRIVER": "dummy", "SDL_VIDEODRIVER": "dummy"})
        with open(report) as f:
            return json.load(f)


def run(t):
    b = t.browser
    b.phone(PHONE_LANDSCAPE)
    t.open(f"scene=Desert&seed={t.options.seed}&autoplay=1")
    samples = []

    def sample(state):
        samples.append((time.time(), state["frames"], state["workMs"], state["game"]))
        if state["frames"] >= 900 and not os.path.exists(os.path.join(t.out, "autoplay-battle.png")):
            t.shot("autoplay-battle.png")

    if os.path.exists(os.path.join(t.out, "autoplay-battle.png")):
        os.remove(os.path.join(t.out, "autoplay-battle.png"))
    report = b.wait_for_report(900, sample)
    b.saves_idle()
    t.shot("autoplay-end.png")
    t.shared["autoplay_report"] = report
    print(f"  report: {json.dumps(report)}")
    battle = [s for s in samples if s[1] > 120]
    if len(battle) >= 4:
        first, last = battle[len(battle) // 10], battle[-2]
        if last[0] > first[0]:
            t.figure("autoplay battle at 844 x 390: frames a second", round((last[1] - first[1]) / (last[0] - first[0]), 1))
        work = [s[2] for s in battle if s[2] is not None]
        if work:
            t.figure("autoplay battle at 844 x 390: game work ms a frame", round(sum(work) / len(work), 2))
    size = battle[-1][3] if battle else None
    t.figure("game size at 844 x 390", size)
    t.check("run ended cleanly", report.get("exitCode") == 0, report.get("exitCode"))
    t.check("match finished", report.get("outcome") in ("win", "loss"), report.get("outcome"))
    t.check("turns were played", isinstance(report.get("turns"), int) and report["turns"] > 0, report.get("turns"))
    holes = (report.get("destruction") or {}).get("holesCut")
    t.check("shots cratered the ground", isinstance(holes, int) and holes > 0, holes)
    t.check("progress kept in the browser", report.get("persistentStore") is True, report.get("persistentStore"))
    t.check("the game is sized to the phone's shape", size == [1558, 720], size)

    desktop = desktop_report(t, size or [1558, 720])
    if desktop is None:
        t.check("the desktop build is there to compare with", False, t.options.native)
    else:
        mine = {k: report.get(k) for k in COMPARED}
        theirs = {k: desktop.get(k) for k in COMPARED}
        t.check("the page plays the seed's match as the desktop does", mine == theirs, f"page {mine}, desktop {theirs}")

    # Log lines keep their level: the page prints each of the game's lines at the level the game
    # marked it with ("warning: ...", "error: ...", or none for information).
    console = t.driver.console()
    t.shared.setdefault("console", []).extend(console)
    lines = [(e.get("level"), m.group(1)) for e in console
             for m in [re.search(r'page\.[0-9a-f]+\.js \d+:\d+ "(.*)"$', e.get("message", ""))] if m]
    expected = lambda text: "SEVERE" if text.startswith("error: ") else "WARNING" if text.startswith("warning: ") else "INFO"
    wrong = [(level, text) for level, text in lines if level != expected(text)]
    warnings = sum(1 for level, _ in lines if level == "WARNING")
    t.check("the game's log lines reach the console at their own level", lines and not wrong,
            f"{len(lines)} lines, {warnings} warnings (the report counts {report.get('warnings')}); wrong: {wrong[:2]}")
