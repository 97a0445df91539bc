#!/usr/bin/env python3
"""Plays the browser build in headless Chromium and checks it end to end.

Serves build-web/ on localhost, starts Debian's chromium through chromium-driver (WebDriver
over HTTP, Python's standard library only) with a fresh profile, then:
  1. loads ?scene=Desert&seed=3&autoplay=1 (--query), measures the frame rate of the battle at
     1280 x 720, waits for the run report (outcome, turns, craters cut),
     and saves a screenshot of the end;
  2. loads the page again in the same profile, checks that the coins stored by the first
     run come back from IndexedDB, and taps the menu's PLAY button with a finger (touch
     events), which must start the first level.
  4. (measure_backends) plays a stretch of a battle and of the main menu with each drawing
     backend (renderer=software, renderer=gpu: WebGL through Chromium's SwiftShader) at
     1280 x 720 and at 844 x 390 with a device scale of 3, each also with the CPU throttled
     4x, and records the game's own work per frame (Module.crateredWorkMs) and the frame rate.
Writes results.json, the screenshots and the browser's console to the output folder
(default build-web/test/). Exit status 0 when every check passed.
"""
import argparse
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

    def cdp(self, command, params):
        return self.call("POST", f"/session/{self.session}/goog/cdp/execute", {"cmd": command, "params": params})

    def go(self, url):
        self.call("POST", f"/session/{self.session}/url", {"url": url})

    def run(self, script, *args):
        return self.call("POST", f"/session/{self.session}/execute/sync", {"script": script, "args": list(args)})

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


def wait_for_report(driver, timeout, on_sample=None):
    """Polls the page until it publishes its run report; on_sample(frames, seconds) sees progress."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        state = driver.run(
            "const c = document.getElementById('canvas'), m = window.Module || {}, work = m.crateredWorkMs || [];"
            "return {report: window.crateredReport, frames: m.crateredFrames || 0, canvas: [c.width, c.height],"
            " workMs: work.length ? work.reduce((a, b) => a + b, 0) / work.length : null,"
            " message: document.getElementById('message').hidden ? null : document.getElementById('message').textContent};")
        if state["report"] is not None:
            return state["report"]
        if state["message"]:
            raise RuntimeError("the page shows: " + state["message"])
        if on_sample:
            on_sample(state, time.time())
        time.sleep(0.5)
    raise RuntimeError(f"no run report within {timeout} s")


def median(values):
    values = sorted(v for v in values if v is not None)
    if not values:
        return None
    middle = len(values) // 2
    return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2


def measure_backends(options, site, profile_root, check):
    """Section 4: the drawing backends side by side, in a browser of their own with WebGL."""
    figures = []
    driver_port = free_port()
    log = open(os.path.join(options.out, "chromedriver-backends.log"), "w")
    chromedriver = subprocess.Popen([options.driver, f"--port={driver_port}"], stdout=log, stderr=subprocess.STDOUT)
    driver = WebDriver(driver_port)
    profile = os.path.join(profile_root, "backends")
    try:
        if not wait_for_port(driver_port, 20):
            raise RuntimeError("chromium-driver did not start")
        # WebGL without a GPU: Chromium's SwiftShader behind ANGLE.
        args = ["--headless", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", f"--user-data-dir={profile}", "--window-size=1280,720",
                "--autoplay-policy=no-user-gesture-required"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        driver.start(options.chromium, args)
        screens = [("1280x720", 1280, 720, 1), ("844x390 x3", 844, 390, 3)]
        stretches = [("battle", "scene=Desert&seed=3&autoplay=1&frames=700", 240, 660),
                     ("menu", "scene=0&frames=420", 120, 400)]
        for screen_name, width, height, scale in screens:
            driver.cdp("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                              "deviceScaleFactor": scale, "mobile": scale > 1})
            for throttle in (1, 4):
                driver.cdp("Emulation.setCPUThrottlingRate", {"rate": throttle})
                for stretch, query, first_frame, last_frame in stretches:
                    row = {"screen": screen_name, "cpuThrottle": throttle, "stretch": stretch}
                    for backend in ("software", "gpu"):
                        size = "" if width == 1280 else f"&size={width}x{height}"
                        driver.go(f"{site}?{query}{size}&renderer={backend}")
                        samples = []

                        def sample(state, t):
                            if first_frame <= state["frames"] <= last_frame:
                                samples.append((t, state["frames"], state["workMs"], state["canvas"]))

                        report = wait_for_report(driver, options.timeout, sample)
                        fps = None
                        if len(samples) >= 2 and samples[-1][0] > samples[0][0]:
                            fps = (samples[-1][1] - samples[0][1]) / (samples[-1][0] - samples[0][0])
                        lines = [e.get("message", "") for e in driver.console()]
                        on_gpu = any("Drawing the screen on the GPU" in m for m in lines)
                        row[backend] = {"workMs": round(median(s[2] for s in samples) or 0, 2),
                                        "framesPerSecond": round(fps, 1) if fps else None,
                                        "canvas": samples[-1][3] if samples else None,
                                        "drawnOnGpu": on_gpu, "exitCode": report.get("exitCode")}
                        check(f"{stretch} at {screen_name}, CPU /{throttle}, {backend}: ran",
                              report.get("exitCode") == 0 and (on_gpu == (backend == "gpu")), row[backend])
                    soft, gpu = row["software"]["workMs"], row["gpu"]["workMs"]
                    row["gpuShareOfSoftwareWork"] = round(gpu / soft, 3) if soft else None
                    figures.append(row)
                    print(f"  {stretch:6} {screen_name:10} CPU/{throttle}: game work software {soft} ms, gpu {gpu} ms;"
                          f" fps software {row['software']['framesPerSecond']}, gpu {row['gpu']['framesPerSecond']}")
        driver.cdp("Emulation.setCPUThrottlingRate", {"rate": 1})
    finally:
        driver.quit()
        chromedriver.terminate()
        try:
            chromedriver.wait(timeout=10)
        except subprocess.TimeoutExpired:
            chromedriver.kill()
        log.close()
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", default=os.path.join(ROOT, "build-web"), help="the built page")
    parser.add_argument("--out", default=os.path.join(ROOT, "build-web", "test"), help="where results go")
    parser.add_argument("--chromium", default="/usr/bin/chromium")
    parser.add_argument("--driver", default="/usr/bin/chromedriver")
    parser.add_argument("--timeout", type=float, default=900, help="seconds a run may take")
    # A seed whose match the bot wins in the browser, so that coins are stored for the second
    # load (the page's floating point can play a seed differently from the desktop).
    parser.add_argument("--query", default="scene=Desert&seed=3&autoplay=1", help="page parameters of the match")
    parser.add_argument("--backends", choices=("on", "off"), default="on",
                        help="section 4, the drawing backends' figures")
    options = parser.parse_args()

    if not os.path.exists(os.path.join(options.site, "cratered.wasm")):
        print(f"browser test: no build in {options.site}; run scripts/web first", file=sys.stderr)
        return 2
    os.makedirs(options.out, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="cratered-chromium-")
    server_port, driver_port = free_port(), free_port()
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "web", "serve.py"), "--directory", options.site,
                               "--port", str(server_port), "--quiet"], stdout=subprocess.DEVNULL)
    driver_log = open(os.path.join(options.out, "chromedriver.log"), "w")
    chromedriver = subprocess.Popen([options.driver, f"--port={driver_port}"], stdout=driver_log, stderr=subprocess.STDOUT)
    driver = WebDriver(driver_port)
    results = {"checks": {}}
    failures = []

    def check(name, ok, detail=""):
        results["checks"][name] = bool(ok)
        print(f"  {'ok  ' if ok else 'FAIL'} {name}{': ' + str(detail) if detail != '' else ''}")
        if not ok:
            failures.append(name)

    try:
        if not wait_for_port(server_port, 20) or not wait_for_port(driver_port, 20):
            raise RuntimeError("the web server or chromium-driver did not start")
        args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}", "--window-size=1280,720",
                "--autoplay-policy=no-user-gesture-required"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        driver.start(options.chromium, args)
        # The page's viewport is exactly the game's size, so the frame is shown unscaled.
        driver.cdp("Emulation.setDeviceMetricsOverride", {"width": 1280, "height": 720, "deviceScaleFactor": 1,
                                                          "mobile": False})
        site = f"http://localhost:{server_port}/"

        # 1: a seeded autoplay match to its end.
        print(f"browser test: {site}?{options.query}")
        started = time.time()
        driver.go(site + "?" + options.query)
        samples = []

        def sample(state, t):
            samples.append((t, state["frames"], state["workMs"], state["canvas"]))
            if state["frames"] >= 900 and not os.path.exists(battle_shot):
                driver.screenshot(battle_shot)

        battle_shot = os.path.join(options.out, "autoplay-battle.png")
        if os.path.exists(battle_shot):
            os.remove(battle_shot)
        report = wait_for_report(driver, options.timeout, sample)
        wall = time.time() - started
        driver.screenshot(os.path.join(options.out, "autoplay-end.png"))
        results["report"] = report
        results["seconds"] = round(wall, 1)
        # Frame rate over the battle (loading and the result screen left out), and the share
        # of a frame the game's own work took.
        battle = [s for s in samples if s[1] > 120]
        if len(battle) >= 4:
            first, last = battle[len(battle) // 10], battle[-2]
            if last[0] > first[0]:
                results["framesPerSecond"] = round((last[1] - first[1]) / (last[0] - first[0]), 1)
            work = [s[2] for s in battle if s[2] is not None]
            if work:
                results["gameWorkMsPerFrame"] = round(sum(work) / len(work), 2)
        size = battle[-1][3] if battle else None
        results["canvas"] = size
        print(f"  report: {json.dumps(report)}")
        check("run ended cleanly", report.get("exitCode") == 0, report.get("exitCode"))
        check("match finished", report.get("outcome") in ("win", "loss"), report.get("outcome"))
        check("turns were played", isinstance(report.get("turns"), int) and report["turns"] > 0, report.get("turns"))
        holes = (report.get("destruction") or {}).get("holesCut")
        check("shots cratered the ground", isinstance(holes, int) and holes > 0, holes)
        check("progress kept in the browser", report.get("persistentStore") is True, report.get("persistentStore"))
        check("canvas is 1280 x 720", size == [1280, 720], size)
        coins = {key: report.get(key) for key in ("coins", "coinsEarned")}
        check("report tells the stored coins", all(isinstance(v, int) for v in coins.values()), coins)
        if report.get("outcome") == "win":
            check("a won match stores coins", 100 <= (coins["coinsEarned"] or 0) <= 399, coins)
        else:
            print("  note: the match was lost, so it stored no coins; the second load checks zeros")
        print(f"  frames per second at {size}: {results.get('framesPerSecond')}"
              f" (game work {results.get('gameWorkMsPerFrame')} ms a frame)")

        # 2: a second load of the page reads the coins back from IndexedDB, and a finger on
        # the menu's PLAY button starts the first level, as a click does.
        # This time the page is smaller than the game and of another shape: the canvas must
        # fill it with the aspect kept, and the tap must land where the button is shown.
        viewport = (1000, 700)
        driver.cdp("Emulation.setDeviceMetricsOverride", {"width": viewport[0], "height": viewport[1],
                                                          "deviceScaleFactor": 1, "mobile": False})
        driver.go(site + "?frames=400")
        tapped = []

        def tap_play(state, t):
            if state["frames"] >= 60 and not tapped:
                driver.screenshot(os.path.join(options.out, "second-load.png"))
                box = driver.run("const r = document.getElementById('canvas').getBoundingClientRect();"
                                 "return [r.left, r.top, r.width, r.height];")
                fits = (abs(box[2] - viewport[0]) <= 1 or abs(box[3] - viewport[1]) <= 1) and \
                    box[2] <= viewport[0] and box[3] <= viewport[1] and abs(box[2] / box[3] - 1280 / 720) < 0.01
                check("canvas fills the page with its aspect kept", fits, [round(v) for v in box])
                driver.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
                # Points of the 1280 x 720 frame: the "How to play" panel's GOT IT (shown after a
                # first match; elsewhere the tap meets bare ground), then PLAY.
                for x, y in ((640, 516), (1015, 538)):
                    point = [{"x": box[0] + box[2] * x / 1280, "y": box[1] + box[3] * y / 720, "id": 1}]
                    driver.cdp("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
                    time.sleep(0.2)
                    driver.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
                    time.sleep(0.8)
                tapped.append(state["frames"])

        second = wait_for_report(driver, 180, tap_play)
        results["secondReport"] = second
        check("a tap on PLAY starts the first level", tapped and second.get("scene") == "Desert", second.get("scene"))
        found = {key: second.get(key) for key in coins}
        check("second load finds the stored coins", found == coins and second.get("persistentStore") is True,
              f"{found} (the first run left {coins})")

        # 3: a browser without WebAssembly gets a clear message instead of the game (the
        # page is loaded with the WebAssembly object taken away before any script runs).
        driver.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": "delete window.WebAssembly;"})
        driver.go(site)
        time.sleep(1)
        shown = driver.run("const m = document.getElementById('message'); return m.hidden ? '' : m.textContent;")
        check("no WebAssembly: the page says so", "WebAssembly" in shown, shown[:60])

        # 4: the drawing backends' figures, in a browser of their own.
        if options.backends == "on":
            print("browser test: drawing backends")
            results["backends"] = measure_backends(options, site, profile, check)
    except Exception as e:  # the failure is reported, then the browser and server are shut down
        failures.append(str(e))
        print(f"browser test: {e}", file=sys.stderr)
    finally:
        with open(os.path.join(options.out, "console.log"), "w") as f:
            for entry in driver.console():
                f.write(f"{entry.get('level')} {entry.get('message')}\n")
        driver.quit()
        for process in (chromedriver, server):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
        driver_log.close()
        shutil.rmtree(profile, ignore_errors=True)

    results["passed"] = not failures
    with open(os.path.join(options.out, "results.json"), "w") as f:
        json.dump(results, f, indent=2)
    print(f"browser test: {'passed' if not failures else 'FAILED: ' + ', '.join(failures)} (results in {options.out})")
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
