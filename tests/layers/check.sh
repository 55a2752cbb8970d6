#!/bin/sh
# scripts/layer-check on small trees of its own: each case writes a layer order and a few files
# that include one another, and the check must pass or fail as the order says, naming the arrow.
#   check.sh SOURCE_DIR WORK_DIR
set -eu
source_dir=$1
work=$2
failures=0

# check NAME STATUS TEXT ORDER FILE[>INCLUDE] ...
#   STATUS and TEXT: the exit status wanted and a phrase its output must hold; ORDER: the lines
#   between the page's layer order marks (\n between them); FILE>INCLUDE: a file under src/ and
#   the one include it holds (none without ">").
check() {
  name=$1 want=$2 text=$3 order=$4
  shift 4
  tree="$work/tree"
  rm -rf "$tree"
  mkdir -p "$tree/scripts" "$tree/docs" "$tree/src"
  cp "$source_dir/scripts/layer-check" "$tree/scripts/"
  printf '<!-- layer order -->\n%b\n<!-- end of layer order -->\n' "$order" \
    >"$tree/docs/architecture.md"
  for spec in "$@"; do
    file=${spec%%>*}
    mkdir -p "$(dirname "$tree/src/$file")"
    : >>"$tree/src/$file"
    case $spec in
      *'>'*) echo "#include \"${spec#*>}\"" >>"$tree/src/$file" ;;
    esac
  done
  set +e
  out=$(sh "$tree/scripts/layer-check" 2>&1)
  got=$?
  set -e
  if [ "$got" -ne "$want" ] || ! printf '%s\n' "$out" | grep -qF -- "$text"; then
    printf 'layer check: %s: exit %s (wanted %s with "%s"); it said:\n%s\n' \
      "$name" "$got" "$want" "$text" "$out" >&2
    failures=$((failures + 1))
  fi
}

two='layer 1: low\nlayer 2: high'

check "an include down the order" 0 "every include runs down" "$two" \
  low/a.h "high/b.cpp>low/a.h"
check "an include up the order" 1 "src/low includes src/high, a layer above it (1)" "$two" \
  "low/a.cpp>high/b.h" high/b.h
check "folders of one layer include each other" 0 "every include runs down" \
  'layer 1: left right\nlayer 2: high' "left/a.cpp>right/b.h" "right/b.cpp>left/a.h"
check "a header beside its file is no arrow" 0 "every include runs down" "$two" \
  "low/a.cpp>a.h" low/a.h
check "a folder the order does not name" 1 "folder src/other has no layer" "$two" \
  "other/a.cpp>low/b.h" low/b.h
check "a subfolder of platform is a folder of its own" 1 \
  "src/platform includes src/platform/draw, a layer above it" \
  'layer 1: platform\nlayer 2: platform/draw' "platform/a.cpp>platform/draw/b.h" platform/draw/b.h
check "an upward arrow the page lists" 0 "every include runs down" \
  "$two\nupwards: low -> high" "low/a.cpp>high/b.h" high/b.h
check "an upward arrow the page lists that no include makes" 1 \
  "the page lists low -> high as running upwards, but no include does" \
  "$two\nupwards: low -> high" low/a.h "high/b.cpp>low/a.h"
check "a page with no layer order" 1 "no layer order" "" low/a.h

rm -rf "$work/tree"
if [ "$failures" -ne 0 ]; then
  echo "layer check: $failures cases failed" >&2
  exit 1
fi
echo "layer check: every case as the order says"
