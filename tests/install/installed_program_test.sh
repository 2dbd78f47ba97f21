#!/usr/bin/env bash
# The installed desktop program starts on the installed data set: its
# panel writes the contents listing dwtk.txt into the current folder when
# it has loaded <prefix>/share/vellumine/dwtk.dir; SIGTERM then ends it
# cleanly. Runs on the display it is given (run_under_xvfb.sh), with a home
# and temporary folder of its own.
#
#   installed_program_test.sh PREFIX
set -uo pipefail
prefix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home TMPDIR=$work/tmp
mkdir -p "$HOME" "$TMPDIR" "$work/cwd"

(cd "$work/cwd" && exec "$prefix/bin/vellumine" >"$work/log" 2>&1) &
pid=$!
listing=$work/cwd/dwtk.txt
for _ in $(seq 1 600); do
  [ -s "$listing" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
status=0
if [ -s "$listing" ]; then
  kill -TERM "$pid"
  for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && { echo "FAIL: still running after SIGTERM"; kill -9 "$pid"; }
  wait "$pid" || { status=$?; echo "FAIL: exit status $status after SIGTERM"; }
  # Whole once the program has ended.
  grep -q "御定全唐詩" "$listing" || { status=1; echo "FAIL: the listing lacks the sample's books"; }
else
  echo "FAIL: no contents listing: the installed program did not load the data set"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  status=1
fi
[ "$status" -eq 0 ] && echo "installed program passed" || cat "$work/log"
exit $((status != 0))
