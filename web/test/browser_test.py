#!/usr/bin/env python3
"""Plays the browser build in headless Chromium as a phone user would and checks it end to end.

Serves build-web/ with web/serve.py, starts Debian's chromium through chromium-driver with a
fresh profile, and runs the checks of web/test/checks/ in order (each one its own module with
a run(test) function; a check that fails or raises does not stop the others):
  first_visit      the first visit at 1.6 Mbit/s with 150 ms latency: bytes, first frame, loading bar
  autoplay_match   a seeded autoplay match at 844 x 390: report, frame rate, the same match as the
                   desktop headless build plays with that seed, log levels in the console
  win_reload       the page reloaded right after a win's coins are paid keeps them
  random_reloads   reloads at random moments of menus and a match lose nothing committed
  two_tabs         a second tab says the game is open elsewhere, takes over on request, and the
                   first one stops saving
  touch_play       touch only at 844 x 390: the canvas fills the screen, a tap on PLAY starts a level
  online_duel      the page at 844 x 390 joins a desktop's room through a relay on loopback by its
                   invitation link; both autoplay one match and tell the same one
  portrait         a phone held upright shows the "turn your phone" picture; turned, the game runs
  offline_visit    with the server gone, the page starts from the service worker's copy
  no_webassembly   a browser without WebAssembly gets a clear message
  backends         the drawing backends' figures (software and WebGL), in a browser of its own
Writes results.json (checks and figures), screenshots and the browser's console to the output
folder (default build-web/test/). Exit status 0 when every check passed.
"""
import argparse
import importlib
import json
import os
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import ROOT, Browser, Results, Site  # noqa: E402

CHECKS = ["first_visit", "autoplay_match", "win_reload", "random_reloads", "two_tabs", "touch_play", "online_duel", "portrait",
          "offline_visit", "no_webassembly", "backends"]


class Test:
    """What every check gets: the browser, the site, the results, the options and the output folder."""

    def __init__(self, options, browser, site, results):
        self.options = options
        self.browser = browser
        self.driver = browser.driver
        self.site = site
        self.results = results
        self.check = results.check
        self.figure = results.figure
        self.out = options.out
        self.shared = {}  # what one check leaves for a later one (the autoplay report, say)

    def open(self, query=""):
        """Loads the page with these parameters. The software rasteriser draws (the reference
        picture): headless Chromium's WebGL is emulated on the CPU, far slower than a phone's
        GPU; the backends check measures both."""
        if "renderer=" not in query:
            query = "&".join(part for part in (query, "renderer=" + self.options.renderer) if part)
        self.driver.go(self.site.url + "?" + query)

    def shot(self, name):
        self.driver.screenshot(os.path.join(self.out, name))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", default=os.path.join(ROOT, "build-web"), help="the built site")
    parser.add_argument("--out", default=os.path.join(ROOT, "build-web", "test"), help="where results go")
    parser.add_argument("--chromium", default="/usr/bin/chromium")
    parser.add_argument("--driver", default="/usr/bin/chromedriver")
    parser.add_argument("--native", default=os.path.join(ROOT, "build", "cratered"),
                        help="the desktop build, whose headless run of the seeded match the page must repeat")
    parser.add_argument("--relay", default=os.path.join(ROOT, "build", "cratered-relay"),
                        help="the relay program of the online duel check")
    parser.add_argument("--seed", type=int, default=3, help="the seed of the autoplay matches")
    parser.add_argument("--renderer", default="software", choices=("software", "gpu"),
                        help="the drawing backend of the page in the checks other than backends")
    parser.add_argument("--only", action="append", choices=CHECKS, help="run only these checks (repeatable)")
    parser.add_argument("--skip", action="append", choices=CHECKS, default=[], help="leave these checks out (repeatable)")
    parser.add_argument("--backends", choices=("on", "off"), default="on", help="off: --skip backends")
    options = parser.parse_args()

    if not os.path.exists(os.path.join(options.site, "index.html")):
        print(f"browser test: no build in {options.site}; run scripts/web first", file=sys.stderr)
        return 2
    os.makedirs(options.out, exist_ok=True)
    results = Results()
    site = Site(options.site)
    browser = None
    try:
        site.start()
        browser = Browser(options.chromium, options.driver, os.path.join(options.out, "chromedriver.log"))
        test = Test(options, browser, site, results)
        skipped = set(options.skip) | ({"backends"} if options.backends == "off" else set())
        for name in [n for n in options.only or CHECKS if n not in skipped]:
            print(f"browser test: {name}", flush=True)
            try:
                importlib.import_module("checks." + name).run(test)
            except Exception as e:  # reported; the next check still runs
                traceback.print_exc()
                results.check(f"{name} ran to its end", False, e)
    except Exception as e:
        traceback.print_exc()
        results.failures.append(str(e))
    finally:
        if browser:
            browser.close(os.path.join(options.out, "console.log"))
        site.stop()

    passed = not results.failures
    with open(os.path.join(options.out, "results.json"), "w") as f:
        json.dump({"passed": passed, "checks": results.checks, "figures": results.figures}, f, indent=2)
    failed = len(results.failures)
    print(f"browser test: {'passed' if passed else 'FAILED: ' + ', '.join(results.failures)} (results in {options.out})")
    print(f"{len(results.checks) - failed} passed, {failed} failed")
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
