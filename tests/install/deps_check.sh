#!/bin/sh
# scripts/deps with an npm that cannot reach its registry (a stub that fails and leaves a mark):
# playing, and building the web page, must not ask npm at all, while the test profile does ask
# it for the browser checks' driver and so fails here.
#   deps_check.sh SOURCE_DIR WORK_DIR
set -eu
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work/tree/scripts" "$work/bin"
cp "$source_dir/scripts/deps" "$work/tree/scripts/"
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$work/tree/"
cat >"$work/bin/npm" <<STUB
#!/bin/sh
echo "\$*" >>"$work/npm-called"
echo "npm: the registry cannot be reached" >&2
exit 1
STUB
chmod +x "$work/bin/npm"
failures=0

# run PROFILE WANT_STATUS WANT_NPM
run() {
  rm -f "$work/npm-called"
  set +e
  PATH="$work/bin:$PATH" sh "$work/tree/scripts/deps" "$1" >"$work/out" 2>&1
  got=$?
  set -e
  called=no
  [ -f "$work/npm-called" ] && called=yes
  if [ "$got" -ne "$2" ] || [ "$called" != "$3" ]; then
    printf 'deps %s: exit %s, npm asked: %s (wanted %s, %s); it said:\n' "$1" "$got" "$called" "$2" "$3" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
}

run play 0 no
run web 0 no
run test 1 yes
run nonsense 2 no

[ "$failures" -eq 0 ] && echo "deps check: play and web need no npm"
exit "$failures"
