#!/usr/bin/env python3
"""Puts the page together: the game's files, the page around them and the icons, with a service
worker that names its cache after the build (a hash of every file it serves).

usage: site.py PAGE_DIR GAME_DIR OUT_DIR
"""

import hashlib
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import icons  # noqa: E402

GAME_FILES = ["tavuli.js", "tavuli.wasm", "tavuli.data"]
ICON_SIZES = [192, 512]


MINIFY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "minify.cjs")


def minified(script, page_scripts=None):
    """The script as every visit downloads it: minified by terser (minify.cjs). With
    `page_scripts` it is the game's runtime, whose top-level names are renamed too, except the
    words of those scripts."""
    node = shutil.which("node") or shutil.which("nodejs")
    if not node:
        sys.exit("site: node is needed to minify the page's scripts")
    env = dict(os.environ)
    env["NODE_PATH"] = os.pathsep.join(p for p in ["/usr/share/nodejs", env.get("NODE_PATH")] if p)
    args = [node, MINIFY] + (["--game"] + page_scripts if page_scripts is not None else [])
    run = subprocess.run(args, input=script, capture_output=True, env=env)
    if run.returncode != 0:
        sys.exit("site: cannot minify: " + run.stderr.decode("utf-8", "replace"))
    return run.stdout


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    page, game, out = argv[1:]
    os.makedirs(out, exist_ok=True)
    served = {}
    for name in GAME_FILES:
        with open(os.path.join(game, name), "rb") as f:
            served[name] = f.read()
    page_scripts = sorted(os.path.join(page, n) for n in os.listdir(page) if n.endswith(".js"))
    served["tavuli.js"] = minified(served["tavuli.js"], page_scripts)
    for name in sorted(os.listdir(page)):
        if name != "sw.js":
            with open(os.path.join(page, name), "rb") as f:
                served[name] = f.read()
            if name.endswith(".js"):
                served[name] = minified(served[name])
    for size in ICON_SIZES:
        name = f"icon-{size}.png"
        cached = os.path.join(out, name)
        # Icons change only with this script; drawing them takes a moment, so keep them.
        stamp = hashlib.sha256(open(icons.__file__, "rb").read()).hexdigest()[:16]
        marker = os.path.join(game, name + ".from")
        if os.path.exists(cached) and os.path.exists(marker) and open(marker).read() == stamp:
            with open(cached, "rb") as f:
                served[name] = f.read()
        else:
            served[name] = icons.png(size)
            write_if_changed(marker, stamp.encode())
    build = hashlib.sha256()
    for name in sorted(served):
        build.update(name.encode() + b"\0" + hashlib.sha256(served[name]).digest())
    version = build.hexdigest()[:16]
    with open(os.path.join(page, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    files = ["./"] + sorted(served)
    worker = worker.replace("@BUILD@", version).replace("@FILES@", json.dumps(files))
    served["sw.js"] = minified(worker.encode())
    for name, data in served.items():
        write_if_changed(os.path.join(out, name), data)
    print(f"site: {len(served)} files in {out} (build {version})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
