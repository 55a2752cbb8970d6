#!/bin/sh
# Installs a build into a fresh prefix with `cmake --install` and runs the installed headless game
# from an unrelated folder: it must find the installed resources and play a short script.
#   check.sh BUILD_DIR PREFIX
set -eu
build=$1
prefix=$2
fail() {
  echo "install check: $*" >&2
  exit 1
}
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

[ -x "$prefix/bin/tavuli-headless" ] || fail "bin/tavuli-headless is not installed"
for f in scene.json scene/map.json "MapRemake - 1.csv" "TextRemake - ja.csv" demo.txt; do
  [ -f "$prefix/share/tavuli/resources/$f" ] || fail "share/tavuli/resources/$f is not installed"
done

if [ -f "$build/tavuli.png" ]; then
  # the desktop game, its menu entry and its icon
  [ -x "$prefix/bin/tavuli" ] || fail "bin/tavuli is not installed"
  entry="$prefix/share/applications/tavuli.desktop"
  [ -f "$entry" ] || fail "no desktop entry in share/applications"
  grep -qxF "Exec=\"$prefix/bin/tavuli\"" "$entry" ||
    fail "the desktop entry does not start the installed tavuli by its path: $(grep '^Exec' "$entry")"
  grep -qx 'Icon=tavuli' "$entry" || fail "the desktop entry names no icon"
  icon="$prefix/share/icons/hicolor/256x256/apps/tavuli.png"
  [ -f "$icon" ] || fail "no icon in share/icons/hicolor/256x256/apps"
  # a PNG (signature) of 256 x 256 pixels (the IHDR fields)
  head=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
  [ "$head" = "89504e470d0a1a0a0000000d4948445200000100""00000100" ] || fail "the icon is not a 256x256 PNG ($head)"
  version=$(cd / && "$prefix/bin/tavuli" --version)
  case "$version" in
    *"(resources: $prefix/share/tavuli/resources)"*) ;;
    *) fail "the installed tavuli does not use the installed resources: $version" ;;
  esac
fi

version=$(cd / && "$prefix/bin/tavuli-headless" --version)
case "$version" in
  *"(resources: $prefix/share/tavuli/resources)"*) ;;
  *) fail "the installed tavuli-headless does not use the installed resources: $version" ;;
esac

data="$prefix/data"
state=$(cd / && printf 'wait 0.5\nwalk 3,14\n' |
  "$prefix/bin/tavuli-headless" --data-dir "$data" --script - --state 2>/dev/null) ||
  fail "the installed tavuli-headless could not play a short script"
# the seed was planted on 3,14: that tile is grass now
echo "$state" | tail -n 1 | grep -q '"name":"3,14","code":"[0-9]*","stage":1' ||
  fail "the installed game did not play as expected: $(echo "$state" | tail -n 1 | cut -c1-200)"
rm -rf "$prefix"
echo "install check: the installed game runs from $prefix"
