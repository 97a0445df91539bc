"""A later visit with the network gone (the server stopped): the service worker's copy starts
the game, quickly."""
from harness import PHONE_LANDSCAPE


def run(t):
    b, d = t.browser, t.driver
    b.phone(PHONE_LANDSCAPE)
    t.open()
    b.wait_for_frames(10, 60)
    worker = d.run_async("const done = arguments[arguments.length - 1];"
                         "navigator.serviceWorker.ready.then(() => done(!!navigator.serviceWorker.controller), () => done(false));")
    t.check("a service worker controls the page", worker)
    t.site.stop()
    b.network(offline=True)
    try:
        t.open()
        state = b.wait_for(lambda s: (s["timings"] or {}).get("firstFrame"), 60)
        seconds = state["timings"]["firstFrame"] / 1000
        t.shot("offline.png")
        t.figure("offline visit: seconds to the first frame", round(seconds, 2))
        t.check("offline, the game starts within 2 s", seconds <= 2, f"{seconds:.2f} s")
    finally:
        b.network()
        t.site.start()
