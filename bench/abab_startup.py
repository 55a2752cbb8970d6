#!/usr/bin/env python3
# Empty-script process runs, start to exit, interleaved over builds: each run gets a fresh,
# empty data folder (a first start), timed from spawn to exit. A build given as nofsync:PATH runs
# with the preload of bench/nofsync.c (its path in NOFSYNC), fsync a no-op.
#   ROUNDS=9 PER=3 bench/abab_startup.py OLD/tavuli-headless NEW/tavuli-headless
import os, shutil, subprocess, sys, time, statistics, tempfile
builds = sys.argv[1:]
rounds = int(os.environ.get("ROUNDS", "9"))
per = int(os.environ.get("PER", "5"))  # runs per build per round, median taken
res = {b: [] for b in builds}
base = tempfile.mkdtemp()
for r in range(rounds):
    for b in builds:
        ts = []
        for k in range(per):
            d = os.path.join(base, "d")
            shutil.rmtree(d, ignore_errors=True); os.mkdir(d)
            t0 = time.perf_counter()
            env = dict(os.environ)
            path = b
            if b.startswith("nofsync:"):
                path = b[len("nofsync:"):]
                env["LD_PRELOAD"] = os.environ.get("NOFSYNC", "nofsync.so")
            subprocess.run([path, "--data-dir", d, "--script", "/dev/null"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, env=env)
            ts.append(time.perf_counter() - t0)
        res[b].append(statistics.median(ts))
for b in builds:
    v = sorted(res[b])
    print(f"{b}: median {statistics.median(v)*1000:.2f} ms, min {v[0]*1000:.2f}, max {v[-1]*1000:.2f} ({rounds} rounds x median of {per})")
shutil.rmtree(base, ignore_errors=True)
