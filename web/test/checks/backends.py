"""The drawing backends side by side: a stretch of a battle and of the main menu with each one
(renderer=software, renderer=gpu: WebGL through Chromium's SwiftShader) at 1280 x 720 and at
844 x 390 with a device scale of 3, each also with the CPU throttled 4x; records the game's own
work per frame (Module.crateredWorkMs) and the frame rate. Runs in a browser of its own, with
WebGL."""
import os
import time

from harness import Browser

# WebGL without a GPU: Chromium's SwiftShader behind ANGLE.
WEBGL_ARGS = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"]
SCREENS = [("1280x720", 1280, 720, 1), ("844x390 x3", 844, 390, 3)]
STRETCHES = [("battle", "scene=Desert&seed=3&autoplay=1&frames=700", 240, 660),
             ("menu", "scene=0&frames=420", 120, 400)]


def median(values):
    values = sorted(v for v in values if v is not None)
    if not values:
        return None
    middle = len(values) // 2
    return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2


def run(t):
    figures = []
    browser = Browser(t.options.chromium, t.options.driver, os.path.join(t.out, "chromedriver-backends.log"), WEBGL_ARGS)
    driver = browser.driver
    try:
        for screen_name, width, height, scale in SCREENS:
            driver.cdp("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                              "deviceScaleFactor": scale, "mobile": scale > 1})
            for throttle in (1, 4):
                driver.cdp("Emulation.setCPUThrottlingRate", {"rate": throttle})
                for stretch, query, first_frame, last_frame in STRETCHES:
                    row = {"screen": screen_name, "cpuThrottle": throttle, "stretch": stretch}
                    for backend in ("software", "gpu"):
                        size = "" if width == 1280 else f"&size={width}x{height}"
                        driver.go(f"{t.site.url}?{query}{size}&renderer={backend}")
                        samples = []

                        def sample(state):
                            if first_frame <= state["frames"] <= last_frame:
                                samples.append((time.time(), state["frames"], state["workMs"], state["canvas"]))

                        report = browser.wait_for_report(900, sample)
                        fps = None
                        if len(samples) >= 2 and samples[-1][0] > samples[0][0]:
                            fps = (samples[-1][1] - samples[0][1]) / (samples[-1][0] - samples[0][0])
                        lines = [e.get("message", "") for e in driver.console()]
                        on_gpu = any("Drawing the screen on the GPU" in m for m in lines)
                        row[backend] = {"workMs": round(median(s[2] for s in samples) or 0, 2),
                                        "framesPerSecond": round(fps, 1) if fps else None,
                                        "canvas": samples[-1][3] if samples else None,
                                        "drawnOnGpu": on_gpu, "exitCode": report.get("exitCode")}
                        t.check(f"{stretch} at {screen_name}, CPU /{throttle}, {backend}: ran",
                                report.get("exitCode") == 0 and (on_gpu == (backend == "gpu")), row[backend])
                    soft, gpu = row["software"]["workMs"], row["gpu"]["workMs"]
                    row["gpuShareOfSoftwareWork"] = round(gpu / soft, 3) if soft else None
                    figures.append(row)
                    print(f"  {stretch:6} {screen_name:10} CPU/{throttle}: game work software {soft} ms, gpu {gpu} ms;"
                          f" fps software {row['software']['framesPerSecond']}, gpu {row['gpu']['framesPerSecond']}")
        driver.cdp("Emulation.setCPUThrottlingRate", {"rate": 1})
    finally:
        browser.close(os.path.join(t.out, "console-backends.log"))
    t.figure("drawing backends", figures)

