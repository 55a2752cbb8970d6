#!/bin/sh
# Plays the walkthrough on seeds 1-3 with two headless builds and compares event lines, states and
# the stored save byte for byte. Usage: bench/compare_runs.sh OLD NEW [SCRIPT] (default: the walkthrough)
set -u
[ $# -ge 2 ] || { echo "usage: bench/compare_runs.sh OLD_HEADLESS NEW_HEADLESS [SCRIPT]" >&2; exit 2; }
old=$1 new=$2 script=${3:-$(dirname "$0")/../tests/walkthrough/full_game.txt}
out=$(mktemp -d)
status=0
for seed in 1 2 3; do
  for side in old new; do
    bin=$old; [ $side = new ] && bin=$new
    d=$out/$side-$seed
    mkdir -p $d/data
    "$bin" --data-dir $d/data --seed $seed --script "$script" --state > $d/stdout 2> $d/stderr
    echo $? > $d/rc
  done
  for f in stdout rc; do
    cmp -s $out/old-$seed/$f $out/new-$seed/$f || { echo "seed $seed: $f differs"; status=1; }
  done
  if ! diff -r $out/old-$seed/data $out/new-$seed/data > /dev/null; then
    echo "seed $seed: data folder differs"; status=1
  fi
  echo "seed $seed: $(wc -l < $out/new-$seed/stdout) lines, rc $(cat $out/new-$seed/rc), $(tail -1 $out/new-$seed/stderr)"
done
[ $status = 0 ] && echo "identical" && rm -rf $out || echo "kept $out"
exit $status
