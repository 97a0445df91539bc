"""A browser without WebAssembly gets a clear message instead of the game (the page is loaded
with the WebAssembly object taken away before any script runs)."""
import time


def run(t):
    d = t.driver
    d.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": "delete window.WebAssembly;"})
    t.open()
    time.sleep(1)
    shown = d.run("const m = document.getElementById('message'); return m.hidden ? '' : m.textContent;")
    t.check("no WebAssembly: the page says so", "WebAssembly" in shown, shown[:60])
