"""Online duels between the page (on a phone's screen, touch only) and the desktop build through
one relay on loopback, each desktop client headless with a data folder of its own:
- CREATE ROOM by touch shows the room's code and link; SHARE LINK hands the page's address with
  ?room=CODE to the share sheet; a desktop joining with that code starts the match;
- the page opened with a desktop host's link (?room=CODE) joins it at once and, slower than
  the headless host, still plays its turn and hands the next one back; a `room` that is no
  room code is ignored with a console warning;
- the page hosts and a desktop joins; both autoplay one match, the page out of sight for a few
  seconds in the middle and later offline for a few (the desktop sees it away, it resumes its
  seat); both reports must tell the same match: outcome, turns, holes and their digest,
  checkpoints."""
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

from urllib.parse import parse_qs, urlsplit

from harness import PHONE_LANDSCAPE

MATCH_SECONDS = 420  # a match at the page's real-time pace (usually two to four minutes)
HIDDEN_SECONDS = 4
OFFLINE_SECONDS = 3
# The page out of sight and back, as the browser tells it (visibilityState and its event).
HIDE = ("Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});"
        "document.dispatchEvent(new Event('visibilitychange'));")
SHOW = "delete document.visibilityState; document.dispatchEvent(new Event('visibilitychange'));"


class Process:
    """A program whose output lines are kept (and searched) as they come; killed on close."""

    def __init__(self, args, log_path):
        self.log = open(log_path, "w")
        self.lines = []
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                        env={**os.environ, "SDL_AUDIODRIVER": "dummy", "SDL_VIDEODRIVER": "dummy"})
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.rstrip("\n"))
            self.log.write(line)
            self.log.flush()

    def wait_for(self, pattern, timeout):
        """The first group of the first output line matching `pattern`, or None."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            for line in list(self.lines):
                m = re.search(pattern, line)
                if m:
                    return m.group(1)
            if self.process.poll() is not None and not self.reader.is_alive():
                return None
            time.sleep(0.05)
        return None

    def wait(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            if self.wait(10) is None:
                self.process.kill()
                self.process.wait()
        self.reader.join(timeout=5)
        self.log.close()



class Console:
    """The page's console lines, kept as they come (reading the browser's log empties it)."""

    def __init__(self, t):
        self.t = t
        self.lines = []

    def read(self):
        entries = self.t.driver.console()
        self.t.shared.setdefault("console", []).extend(entries)
        self.lines += [e.get("message", "") for e in entries]
        return self.lines

    def wait_for(self, pattern, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for line in self.read():
                m = re.search(pattern, line)
                if m:
                    return m.group(1) if m.groups() else m.group(0)
            time.sleep(0.2)
        return None


def open_page(t, query):
    """The page on a phone's screen with these parameters; its console from then on."""
    t.browser.phone(PHONE_LANDSCAPE)
    log = Console(t)
    log.read()
    t.open(query)
    return log


def start_relay(t, name):
    relay = Process([t.options.relay, "--port", "0"], os.path.join(t.out, f"online-relay-{name}.log"))
    port = relay.wait_for(r"listening on ws://127\.0\.0\.1:(\d+)", 10)
    if not port:
        relay.close()
        raise RuntimeError("the relay did not start")
    return relay, f"ws://127.0.0.1:{port}/"


def desktop(t, folder, name, url, *args):
    os.makedirs(os.path.join(folder, name), exist_ok=True)
    return Process([t.options.native, "--headless", "--relay", url, "--data-dir", os.path.join(folder, name, "data"),
                    *args], os.path.join(t.out, f"online-desktop-{name}.log"))


def tap_share(t, b, size):
    """SHARE LINK with the share sheet standing in: what it was given."""
    t.driver.run("window.crateredShared = null; navigator.share = (d) => { window.crateredShared = d; "
                 "return Promise.resolve(); };")
    b.tap((size[0] * 0.5, size[1] * 0.56), size)
    deadline = time.time() + 10
    while time.time() < deadline:
        shared = t.driver.run("return window.crateredShared;")
        if shared:
            return shared
        time.sleep(0.2)
    return None


def create_room_by_touch(t, folder, url):
    b = t.browser
    log = open_page(t, f"relay={url}")
    size = b.wait_for_frames(60, 60)["game"]
    b.tap((size[0] * 0.565, size[1] * 0.75), size)  # GOT IT of a first visit's "How to play"
    b.wait_for_frames(b.state()["frames"] + 20, 20)
    b.tap((size[0] * 0.466, size[1] * 0.717), size)  # PLAY ONLINE
    b.wait_for_frames(b.state()["frames"] + 20, 20)
    b.tap((size[0] * 0.40, size[1] * 0.56), size)  # CREATE ROOM
    code = log.wait_for(r"online: room ([A-Z0-9]{6}) created", 20)
    t.check("CREATE ROOM by touch gets a room", code is not None, code)
    if not code:
        return
    b.wait_for_frames(b.state()["frames"] + 20, 20)
    t.shot("online-create-room.png")
    shared = tap_share(t, b, size)
    link = (shared or {}).get("url", "")
    parts = urlsplit(link)
    query = parse_qs(parts.query)
    t.check("SHARE LINK shares the page's address with the room",
            link.startswith(t.site.url) and query.get("room") == [code] and query.get("relay") == [url], link)
    guest = desktop(t, folder, "guest-of-touch", url, "--autoplay", "--online-join", code)
    try:
        started = guest.wait_for(r"online: the match (starts)", 30) and log.wait_for(r"online: the match starts", 30)
        t.check("a desktop joining with the shared code starts the match on both", started, code)
        if started:
            b.wait_for_frames(b.state()["frames"] + 90, 30)
            t.shot("online-duel-start.png")
    finally:
        t.open("frames=1")  # leaves the duel
        guest.close()


def join_by_link(t, folder, url):
    b = t.browser
    log = open_page(t, f"relay={url}&room=%3Cb%3EK7PQ2M")
    b.wait_for_frames(60, 60)
    warned = log.wait_for(r'page parameter \\?"room\\?" is not a room code', 5)
    t.check("a room parameter that is no code is ignored with a warning",
            warned and not any("online:" in line for line in log.read()), warned)
    host = desktop(t, folder, "host-of-link", url, "--autoplay", "--online-host", "--scene", "Desert")
    try:
        code = host.wait_for(r"online: room ([A-Z0-9]{6})", 30)
        if not code:
            raise RuntimeError("the desktop host got no room")
        t.open(f"relay={url}&room={code.lower()}&autoplay=1&seed={t.options.seed}")
        joined = log.wait_for(r"online: joined room ([A-Z0-9]{6})", 30)
        started = joined == code and log.wait_for(r"online: the match starts", 30)
        t.check("the page opened with ?room=CODE joins that room at once", started, joined)
        # The headless host (8 times real time) ends its first turn before the page's "Get ready"
        # is over: the page must still play its own turn and hand the next one back.
        handed = started and log.wait_for(r"online: turn 2 (ends)", 90)
        t.check("the page, slower than its host, plays its turn and hands the next one back", handed,
                host.wait_for(r"(online: turn 2 ended on the other device)", 10) if handed else "no checkpoint")
    finally:
        t.open("frames=1")
        host.close()


def play(t, folder, url):
    """One autoplay match, the page hosting; returns (page report, desktop report, desktop exit code)."""
    b = t.browser
    log = open_page(t, f"host=1&scene=Desert&relay={url}&seed={t.options.seed}&autoplay=1")
    code = log.wait_for(r"online: room ([A-Z0-9]{6}) created", 60)
    if not code:
        raise RuntimeError("the page got no room")
    report_path = os.path.join(folder, "guest", "report.json")
    guest = desktop(t, folder, "guest", url, "--autoplay", "--seed", str(t.options.seed + 1),
                    "--online-join", code, "--report", report_path,
                    # Headless, the desktop runs up to 8 times real time while it waits for the
                    # page's turns: its frame cap must outlast the page's real-time match.
                    "--frames", str(8 * 60 * (MATCH_SECONDS + 120)))
    try:
        shot = os.path.join(t.out, "online-duel-battle.png")
        if os.path.exists(shot):
            os.remove(shot)

        hidden, offline = [], []

        def sample(state):
            if state["frames"] >= 900 and not os.path.exists(shot):
                t.shot("online-duel-battle.png")
            if state["frames"] >= 1200 and not hidden:
                # The player looks at another app for a few seconds: the page is hidden.
                hidden.append(time.time())
                t.driver.run(HIDE)
                time.sleep(HIDDEN_SECONDS)
                t.driver.run(SHOW)
            if state["frames"] >= 1800 and not offline:
                # The phone's network goes for a few seconds.
                offline.append(time.time())
                b.network(offline=True)
                t.driver.run("window.dispatchEvent(new Event('offline'));")
                time.sleep(OFFLINE_SECONDS)
                b.network(offline=False)

        started = time.time()
        page = b.wait_for_report(MATCH_SECONDS, sample)
        t.figure("online duel page against desktop: seconds", round(time.time() - started))
        exit_code = guest.wait(30)
        theirs = None
        if os.path.exists(report_path):
            with open(report_path) as f:
                theirs = json.load(f)
        # Each drop the match lived through was resumed.
        page["dropsInTheMatch"] = len(hidden) + len(offline)
        return page, theirs, exit_code
    finally:
        b.network()
        guest.close()


def run(t):
    for name, path in (("desktop build", t.options.native), ("relay", t.options.relay)):
        if not os.path.exists(path):
            t.check(f"the {name} is there to duel with", False, path)
            return
    folder = tempfile.mkdtemp(prefix="cratered-online-")
    relay, url = start_relay(t, "duel")
    try:
        create_room_by_touch(t, folder, url)
        join_by_link(t, folder, url)
        page, desktop_report, exit_code = play(t, folder, url)
    finally:
        relay.close()
        shutil.rmtree(folder, ignore_errors=True)
    t.shot("online-duel-end.png")
    print(f"  page report: {json.dumps(page)}")
    print(f"  desktop report: {json.dumps(desktop_report)}")
    mine, theirs = page.get("online") or {}, (desktop_report or {}).get("online") or {}
    t.check("the page's run ended cleanly", page.get("exitCode") == 0, page.get("exitCode"))
    t.check("the desktop's run ended cleanly", exit_code == 0 and desktop_report is not None, exit_code)
    if desktop_report is None:
        return
    t.check("the page hosted online", page.get("mode") == "Online" and mine.get("side") == 1,
            f"{page.get('mode')}, side {mine.get('side')}")
    outcome = page.get("outcome")
    t.check("the match was won", outcome in ("player 1 wins", "player 2 wins"), outcome)
    compared = {"outcome": (outcome, desktop_report.get("outcome")),
                "turns": (page.get("turns"), desktop_report.get("turns")),
                "holes": (mine.get("holes"), theirs.get("holes")),
                "hole digest": (mine.get("holeDigest"), theirs.get("holeDigest")),
                "checkpoints": (mine.get("checkpoints"), theirs.get("checkpoints")),
                "holes cut": ((page.get("destruction") or {}).get("holesCut"),
                              (desktop_report.get("destruction") or {}).get("holesCut"))}
    t.check("both devices tell the same match", all(a == b for a, b in compared.values()),
            ", ".join(f"{k} {a} / {b}" for k, (a, b) in compared.items()))
    t.check("the page out of sight or offline for a while: the desktop saw it away, and it resumed its seat",
            mine.get("resumed", 0) >= page.get("dropsInTheMatch", 1) >= 1 and
            (theirs.get("longestAwaySeconds") or 0) >= OFFLINE_SECONDS - 1,
            f"{page.get('dropsInTheMatch')} drops, resumed {mine.get('resumed')}, "
            f"longest away {theirs.get('longestAwaySeconds')} s on the desktop")
    t.check("both agreed at every checkpoint",
            mine.get("checkpointDifferences") == 0 and theirs.get("checkpointDifferences") == 0,
            f"{mine.get('checkpointDifferences')} / {theirs.get('checkpointDifferences')}")
    t.check("no errors on either side", page.get("errors") == 0 and desktop_report.get("errors") == 0,
            f"{page.get('errors')} / {desktop_report.get('errors')}")
