#!/bin/sh
# Runs two builds of bench_frame in turns (ABAB), ROUNDS times (default 7), and prints each run's
# figures: BM_DesktopFrame (steady, 4x multisampling) and BM_FrameGather, medians of their three
# repetitions. Usage: bench/frame_abab.sh OLD_BENCH_FRAME NEW_BENCH_FRAME [ROUNDS]
# Runs under xvfb-run; TAVULI_BENCH_ALLOCS=report lets a build that still allocates keep its
# figures. The JSON of every run stays in $OUT (default: a new temporary folder).
set -eu
[ $# -ge 2 ] || { echo "usage: bench/frame_abab.sh OLD NEW [ROUNDS]" >&2; exit 2; }
old=$1 new=$2 rounds=${3:-7}
out=${OUT:-$(mktemp -d)}
i=1
while [ "$i" -le "$rounds" ]; do
  for side in A B; do
    bin=$old
    [ $side = B ] && bin=$new
    TAVULI_BENCH_ALLOCS=report xvfb-run -a "$bin" \
      --benchmark_filter='BM_DesktopFrame/0/4|BM_FrameGather' --benchmark_format=json \
      >"$out/$side-$i.json" 2>"$out/$side-$i.err"
    echo "$side $i: $(uptime | sed 's/.*load/load/')"
  done
  i=$((i + 1))
done
python3 - "$out" "$rounds" <<'EOF'
import json, sys
out, rounds = sys.argv[1], int(sys.argv[2])
keys = ["cpu_time", "game_cpu_ms", "present_cpu_ms", "finish_cpu_ms", "gather_cpu_ms",
        "game_allocs_per_frame", "draw_allocs_per_frame", "world_quads"]
for side in "AB":
    print(f"== {side}")
    for i in range(1, rounds + 1):
        runs = json.load(open(f"{out}/{side}-{i}.json"))["benchmarks"]
        line = []
        for b in runs:
            if b.get("aggregate_name") != "median":
                continue
            name = b["run_name"].split("/")[0]
            figures = ", ".join(f"{k}={b[k]:.3f}" for k in keys if k in b)
            line.append(f"{name}: {figures}")
        print(f"{i}: " + " | ".join(line))
print(f"(JSON in {out})")
EOF
