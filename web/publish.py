#!/usr/bin/env python3
"""Lays out the browser build's site: every file of the game and the page under a name with
its content hash (so browsers and the service worker may keep it for good), index.html
pointing at those names, the web app manifest, the service worker with the list of files it
keeps, and brotli and gzip copies of every compressible file for web/serve.py to send.

Run by the build after the game links:
  publish.py --linked DIR --web web/ --out SITE
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

THEME_COLOUR = "#101820"
# The page's own files; the game's three come from the linker.
PAGE_FILES = ["page.js", "saves.js", "page.css", "icons/icon-192.png", "icons/icon-512.png"]
GAME_FILES = ["cratered.js", "cratered.wasm", "cratered.data"]
HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+(\.br|\.gz)?$")
COMPRESSED_TYPES = (".js", ".wasm", ".data", ".css", ".html", ".webmanifest", ".json")


def content_hash(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()[:12]


def write_if_changed(path, text):
    data = text.encode()
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def compress(path):
    """Writes path.br and path.gz next to path (once for hashed files, whose content never changes)."""
    if not path.endswith(COMPRESSED_TYPES):
        return
    hashed = HASHED.search(os.path.basename(path)) is not None
    br, gz = path + ".br", path + ".gz"
    if not (hashed and os.path.exists(br)) or os.path.getmtime(br) < os.path.getmtime(path):
        subprocess.run(["brotli", "--force", "--best", "--output=" + br, path], check=True)
    if not (hashed and os.path.exists(gz)) or os.path.getmtime(gz) < os.path.getmtime(path):
        with open(path, "rb") as src, open(gz, "wb") as raw:
            with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as out:
                shutil.copyfileobj(src, out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--linked", required=True, help="where the linker wrote cratered.js/.wasm/.data")
    parser.add_argument("--web", required=True, help="the page's sources (web/)")
    parser.add_argument("--out", required=True, help="the site folder")
    options = parser.parse_args()
    os.makedirs(options.out, exist_ok=True)

    published = {}  # source name -> {"url": hashed name, "bytes": size}
    sources = [(name, os.path.join(options.linked, name)) for name in GAME_FILES]
    sources += [(name, os.path.join(options.web, name)) for name in PAGE_FILES]
    for name, path in sources:
        stem, ext = os.path.splitext(os.path.basename(name))
        url = f"{stem}.{content_hash(path)}{ext}"
        target = os.path.join(options.out, url)
        if not os.path.exists(target):
            shutil.copyfile(path, target)
        published[name] = {"url": url, "bytes": os.path.getsize(path)}

    def fill(text):
        def value(match):
            key = match.group(1)
            if key == "files":
                return json.dumps({name: published[name] for name in GAME_FILES})
            if key == "theme-colour":
                return THEME_COLOUR
            return published[key]["url"] if key in published else published["icons/" + key]["url"]
        return re.sub(r"\{\{([a-z0-9.-]+)\}\}", value, text)

    with open(os.path.join(options.web, "index.html")) as f:
        write_if_changed(os.path.join(options.out, "index.html"), fill(f.read()))

    manifest = {
        "name": "Cratered",
        "short_name": "Cratered",
        "description": "An artillery duel on ground that craters where the shells land.",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": THEME_COLOUR,
        "theme_color": THEME_COLOUR,
        "icons": [{"src": published[f"icons/icon-{size}.png"]["url"], "sizes": f"{size}x{size}", "type": "image/png",
                   "purpose": "any"} for size in (192, 512)],
    }
    write_if_changed(os.path.join(options.out, "manifest.webmanifest"), json.dumps(manifest, indent=2) + "\n")

    # The service worker keeps this exact set of files; a new build has a new version, so a
    # browser that still runs the old one installs the new one and uses it from the next start.
    kept = ["./", "index.html", "manifest.webmanifest"] + sorted(entry["url"] for entry in published.values())
    version = hashlib.sha256("\n".join(kept).encode() + open(os.path.join(options.out, "index.html"), "rb").read()).hexdigest()[:12]
    with open(os.path.join(options.web, "sw.js")) as f:
        worker = f.read().replace("'{{version}}'", json.dumps(version)).replace("'{{files}}'", json.dumps(kept))
    write_if_changed(os.path.join(options.out, "sw.js"), worker)

    # Hashed files of earlier builds go; everything served gets its compressed copies.
    current = {entry["url"] for entry in published.values()}
    for name in os.listdir(options.out):
        path = os.path.join(options.out, name)
        base = re.sub(r"\.(br|gz)$", "", name)
        if os.path.isfile(path) and HASHED.search(name) and base not in current:
            os.remove(path)
    for name in sorted(current) + ["index.html", "manifest.webmanifest", "sw.js"]:
        compress(os.path.join(options.out, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
