"""What the browser test's checks share: the site server, Debian's chromium driven through
chromium-driver (WebDriver over HTTP, Python's standard library only), phone shapes, touches,
the page's state, and the list of results."""
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PHONE_LANDSCAPE = (844, 390)
PHONE_PORTRAIT = (390, 844)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        with socket.socket() as s:
            if s.connect_ex(("127.0.0.1", port)) == 0:
                return True
        time.sleep(0.1)
    return False


class Site:
    """web/serve.py on a free port; it can be stopped (the network gone) and started again."""

    def __init__(self, directory):
        self.directory = directory
        self.port = free_port()
        self.process = None

    @property
    def url(self):
        return f"http://localhost:{self.port}/"

    def start(self):
        self.process = subprocess.Popen([sys.executable, os.path.join(ROOT, "web", "serve.py"), "--directory",
                                         self.directory, "--port", str(self.port), "--quiet"], stdout=subprocess.DEVNULL)
        if not wait_for_port(self.port, 20):
            raise RuntimeError("the web server did not start")

    def stop(self):
        if self.process:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
            self.process = None


class WebDriver:
    """The few WebDriver commands the test needs."""

    def __init__(self, port):
        self.base = f"http://127.0.0.1:{port}"
        self.session = None

    def call(self, method, path, body=None, timeout=120):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.loads(response.read() or b"{}").get("value")
        except urllib.error.HTTPError as e:
            detail = e.read().decode(errors="replace")
            raise RuntimeError(f"WebDriver {method} {path}: {e.code} {detail[:2000]}") from None

    def start(self, chromium, args):
        value = self.call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": chromium, "args": args},
            "goog:loggingPrefs": {"browser": "ALL"},
        }}})
        self.session = value["sessionId"]
        self.call("POST", f"/session/{self.session}/timeouts", {"script": 30000, "pageLoad": 120000})

    def cdp(self, command, params=None):
        return self.call("POST", f"/session/{self.session}/goog/cdp/execute", {"cmd": command, "params": params or {}})

    def go(self, url):
        self.call("POST", f"/session/{self.session}/url", {"url": url})

    def run(self, script, *args):
        return self.call("POST", f"/session/{self.session}/execute/sync", {"script": script, "args": list(args)})

    def run_async(self, script, *args):
        return self.call("POST", f"/session/{self.session}/execute/async", {"script": script, "args": list(args)})

    def new_tab(self):
        return self.call("POST", f"/session/{self.session}/window/new", {"type": "tab"})["handle"]

    def tabs(self):
        return self.call("GET", f"/session/{self.session}/window/handles")

    def switch_to(self, handle):
        self.call("POST", f"/session/{self.session}/window", {"handle": handle})

    def close_tab(self):
        self.call("DELETE", f"/session/{self.session}/window")

    def screenshot(self, path):
        png = base64.b64decode(self.call("GET", f"/session/{self.session}/screenshot"))
        with open(path, "wb") as f:
            f.write(png)

    def console(self):
        try:
            return self.call("POST", f"/session/{self.session}/se/log", {"type": "browser"}) or []
        except RuntimeError:
            return []

    def quit(self):
        if self.session:
            try:
                self.call("DELETE", f"/session/{self.session}", timeout=30)
            except Exception:
                pass
            self.session = None


# The page's state in one call: the run report, frames, canvas and stage boxes, what it shows.
STATE_SCRIPT = """
const m = window.Module || {}, work = m.crateredWorkMs || [], shown = (id) => { const e = document.getElementById(id);
  return e && !e.hidden ? e.textContent.trim() : null; };
const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
const c = document.getElementById('canvas');
return {report: window.crateredReport, frames: m.crateredFrames || 0, canvas: [c.width, c.height],
  game: m.crateredSize || null,
  canvasBox: box(document.getElementById('last-frame') || c), stageBox: box(document.getElementById('stage')),
  workMs: work.length ? work.reduce((a, b) => a + b, 0) / work.length : null,
  message: shown('message'), elsewhere: shown('elsewhere'), turn: shown('turn'),
  saves: window.CrateredSaves ? CrateredSaves.stats : null, owner: window.CrateredSaves ? CrateredSaves.isOwner() : null,
  timings: window.crateredTimings || null};
"""


class Browser:
    """Chromium with a fresh profile, driven through chromium-driver."""

    def __init__(self, chromium, driver_path, log_path, extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="cratered-chromium-")
        port = free_port()
        self.log = open(log_path, "w")
        self.process = subprocess.Popen([driver_path, f"--port={port}"], stdout=self.log, stderr=subprocess.STDOUT)
        if not wait_for_port(port, 20):
            raise RuntimeError("chromium-driver did not start")
        self.driver = WebDriver(port)
        # WebGL stays possible (SwiftShader) for the drawing backends that use it.
        args = ["--headless", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", f"--user-data-dir={self.profile}",
                "--window-size=1280,720", "--autoplay-policy=no-user-gesture-required"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.driver.start(chromium, args + list(extra_args))
        self.driver.cdp("Network.enable")

    def close(self, console_path):
        with open(console_path, "w") as f:
            for entry in self.driver.console():
                f.write(f"{entry.get('level')} {entry.get('message')}\n")
        self.driver.quit()
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    # --- the screen ---
    def phone(self, size):
        """A phone's screen of `size` CSS pixels (device scale 3), touch only."""
        w, h = size
        self.driver.cdp("Emulation.setDeviceMetricsOverride", {
            "width": w, "height": h, "deviceScaleFactor": 3, "mobile": True, "screenWidth": w, "screenHeight": h,
            "screenOrientation": {"type": "portraitPrimary" if h > w else "landscapePrimary", "angle": 0 if h > w else 90}})
        self.driver.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def desktop(self, size):
        self.driver.cdp("Emulation.setDeviceMetricsOverride", {"width": size[0], "height": size[1],
                                                                "deviceScaleFactor": 1, "mobile": False})
        self.driver.cdp("Emulation.setTouchEmulationEnabled", {"enabled": False})

    def network(self, offline=False, bytes_per_second=-1, latency_ms=0):
        self.driver.cdp("Network.emulateNetworkConditions", {"offline": offline, "latency": latency_ms,
                                                             "downloadThroughput": bytes_per_second,
                                                             "uploadThroughput": bytes_per_second})

    # --- the page ---
    def state(self):
        return self.driver.run(STATE_SCRIPT)

    def tap(self, frame_point, frame_size):
        """A finger on a point of the game's frame (pixels of `frame_size`), where the canvas shows it."""
        box = self.state()["canvasBox"]
        point = [{"x": box[0] + box[2] * frame_point[0] / frame_size[0],
                  "y": box[1] + box[3] * frame_point[1] / frame_size[1], "id": 1}]
        self.driver.cdp("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        time.sleep(0.15)
        self.driver.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def wait_for(self, what, timeout, on_sample=None, poll=0.25):
        """Polls the page's state until what(state) is true; on_sample(state) sees each poll."""
        deadline = time.time() + timeout
        state = {}
        while time.time() < deadline:
            state = self.state()
            if state["message"]:
                raise RuntimeError("the page shows: " + state["message"])
            if what(state):
                return state
            if on_sample:
                on_sample(state)
            time.sleep(poll)
        last = {k: state.get(k) for k in ("frames", "canvas", "elsewhere", "turn", "owner")}
        raise RuntimeError(f"the page did not get there within {timeout} s (last seen: {last})")

    def wait_for_report(self, timeout, on_sample=None):
        return self.wait_for(lambda s: s["report"] is not None, timeout, on_sample)["report"]

    def wait_for_frames(self, frames, timeout):
        return self.wait_for(lambda s: s["frames"] >= frames, timeout)

    def saves_idle(self, timeout=10):
        return self.wait_for(lambda s: s["saves"] is None or not self.driver.run("return CrateredSaves.busy();"), timeout)


class Results:
    """Named checks, printed as they come; failures gathered for the summary."""

    def __init__(self):
        self.checks = {}
        self.figures = {}
        self.failures = []

    def check(self, name, ok, detail=""):
        self.checks[name] = bool(ok)
        print(f"  {'ok  ' if ok else 'FAIL'} {name}{': ' + str(detail) if detail != '' else ''}", flush=True)
        if not ok:
            self.failures.append(name)

    def figure(self, name, value):
        self.figures[name] = value
        print(f"  figure {name}: {value}", flush=True)
