#!/usr/bin/env python3
# bench_walkthrough of several builds in turns (ABAB...), ROUNDS rounds; each run the median of
# REPS repetitions; prints per build the median, min and max over the rounds of the run medians.
#   ROUNDS=7 REPS=3 bench/abab_walkthrough.py OLD/bench_walkthrough NEW/bench_walkthrough
import json, os, subprocess, sys, statistics
builds = sys.argv[1:]
rounds = int(os.environ.get("ROUNDS", "7")); reps = os.environ.get("REPS", "3")
res = {b: [] for b in builds}
for r in range(rounds):
    for b in builds:
        out = subprocess.run([b, f"--benchmark_repetitions={reps}", "--benchmark_report_aggregates_only=true",
                              "--benchmark_format=json"], capture_output=True, text=True, check=True).stdout
        doc = json.loads(out)
        med = [x for x in doc["benchmarks"] if x.get("aggregate_name") == "median"][0]
        unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[med["time_unit"]]
        res[b].append(med["real_time"] * unit)
        print(f"round {r+1} {b}: {med['real_time']*unit:.4f} s", file=sys.stderr)
for b in builds:
    v = sorted(res[b])
    print(f"{b}: median {statistics.median(v):.4f} s (min {v[0]:.4f}, max {v[-1]:.4f}) over {rounds} rounds, each the median of {reps}; "
          f"{995/statistics.median(v):,.0f}x real time")
