#!/bin/sh
# Runs bench/web.mjs on two web builds in turns (ABAB), ROUNDS times (default 7): A is the build
# in OLD_TREE (its build/web/ and its wasm headless game), B this tree's. Each run's whole output
# stays in $OUT (default: a new temporary folder); the figures that move are printed per run.
#   bench/web_abab.sh OLD_TREE [ROUNDS]
# Both builds must be made first (scripts/web-build in each tree; bench/web-figures here also
# makes the native release build both are timed against).
set -eu
[ $# -ge 1 ] || { echo "usage: bench/web_abab.sh OLD_TREE [ROUNDS]" >&2; exit 2; }
cd "$(dirname "$0")/.."
old=$(cd "$1" && pwd) rounds=${2:-7}
out=${OUT:-$(mktemp -d)}
export NODE_PATH=/usr/share/nodejs
i=1
while [ "$i" -le "$rounds" ]; do
  for side in A B; do
    if [ $side = A ]; then
      TAVULI_WEB_SITE="$old/build/web" TAVULI_WEB_HEADLESS="$old/build/web-cmake/node/tavuli-headless.js" \
        node bench/web.mjs 5 >"$out/$side-$i.txt" 2>&1
    else
      node bench/web.mjs 5 >"$out/$side-$i.txt" 2>&1
    fi
    echo "== $side $i"
    grep -E '^machine|^total brotli|later visits|where it goes|longest frame|load average|walkthrough' \
      "$out/$side-$i.txt" | sed -e 's/animation frames after the first: [^;]*; //' \
      -e 's/; atlas uploads.*//'
  done
  i=$((i + 1))
done
echo "every run's output: $out"
