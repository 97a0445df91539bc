"""The first visit of a fresh profile on a slow phone network: what it transfers, when the first
frame comes, and a loading bar that counts every byte of the game."""
from harness import PHONE_LANDSCAPE

BYTES_PER_SECOND = 200_000  # 1.6 Mbit/s
LATENCY_MS = 150

TRANSFERRED = """
const entries = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
return {bytes: entries.reduce((sum, e) => sum + (e.transferSize || 0), 0),
        files: entries.map((e) => [e.name.replace(/^.*\\//, ''), e.transferSize, e.encodedBodySize, e.decodedBodySize])};
"""


def run(t):
    b = t.browser
    b.phone(PHONE_LANDSCAPE)
    b.network(bytes_per_second=BYTES_PER_SECOND, latency_ms=LATENCY_MS)
    bars = []
    t.open()
    try:
        state = b.wait_for(lambda s: (s["timings"] or {}).get("firstFrame"), 120,
                           on_sample=lambda s: bars.append(t.driver.run(
                               "return [document.getElementById('loading-fill').style.width,"
                               " document.getElementById('loading-text').textContent];")))
    finally:
        b.network()
    first_frame_s = state["timings"]["firstFrame"] / 1000
    sent = t.driver.run(TRANSFERRED)
    t.shared["first_visit_files"] = sent["files"]
    t.figure("first visit: bytes transferred", sent["bytes"])
    t.figure("first visit: seconds to the first frame at 1.6 Mbit/s, 150 ms", round(first_frame_s, 1))
    t.check("first visit transfers at most 3 MB", sent["bytes"] <= 3_000_000, f"{sent['bytes'] / 1e6:.2f} MB")
    t.check("first frame within 20 s at 1.6 Mbit/s", first_frame_s <= 20, f"{first_frame_s:.1f} s")
    big = [f for f in sent["files"] if f[3] > 100_000]
    t.check("large files come compressed", big and all(f[2] < f[3] * 0.8 for f in big),
            [(f[0], f[2], f[3]) for f in big])
    # The bar moves while the files arrive and is full only at their end.
    widths = [float(w.rstrip('%') or 0) for w, _ in bars]
    moving = [w for w in widths if 5 < w < 95]
    t.check("the loading bar moves over all the bytes", len(set(moving)) >= 5 and max(widths, default=0) >= 99,
            f"{len(set(moving))} steps between 5% and 95%; last text {bars[-1][1] if bars else None!r}")
