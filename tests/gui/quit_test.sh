#!/usr/bin/env bash
# The program ends cleanly when the system ends it: SIGTERM, SIGINT and
# SIGHUP close it as a quit does (exit status 0, its private folder gone,
# the window layout written to the profile); a lost display connection
# removes the folder too; a folder left by a killed run goes at the next
# start. Runs on the display it is given (run_under_xvfb.sh) and on a
# display of its own for the lost connection.
#
#   quit_test.sh PROGRAM DATA_DIR
set -uo pipefail
program=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home TMPDIR=$work/tmp
# The XDG folders in that home (their defaults).
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME
mkdir -p "$HOME" "$TMPDIR"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Starts the program in the background; waits until its private folder is
# there (the quit signals are caught from before it is made).
start() {
  (cd "$work" && exec "$program" --data "$data" >"$work/log" 2>&1) &
  pid=$!
  for _ in $(seq 1 300); do
    ls "$TMPDIR" | grep -q "^vellumine-$pid-" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "the program did not start"; cat "$work/log"
  return 1
}

# Waits up to 20 s for the program to end; its exit status in $status.
finish() {
  for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "still running"; kill -9 "$pid"
  fi
  wait "$pid"
  status=$?
}

for signal in TERM INT HUP; do
  rm -rf "${HOME:?}"/.[!.]* "$TMPDIR"/*
  start || continue
  sleep 1
  kill -"$signal" "$pid"
  finish
  [ "$status" -eq 0 ] || fail "SIG$signal: exit status $status"
  [ -z "$(ls -A "$TMPDIR")" ] || fail "SIG$signal: left $(ls "$TMPDIR")"
  grep -rqs "SplitterWnd" "$HOME" || fail "SIG$signal: no profile written"
done

# A folder of a killed run is removed at the next start; others stay.
rm -rf "${TMPDIR:?}"/*
start && { kill -9 "$pid"; wait "$pid" 2>/dev/null; }
stale=$(ls "$TMPDIR")
mkdir "$TMPDIR/vellumine-notours" "$TMPDIR/vellumine-1-abcdef"  # not ours by name; pid 1 lives
start && {
  [ ! -e "$TMPDIR/$stale" ] || fail "the killed run's folder $stale stayed"
  [ -d "$TMPDIR/vellumine-notours" ] && [ -d "$TMPDIR/vellumine-1-abcdef" ] || fail "a folder not ours went"
  kill -TERM "$pid"; finish
}

# The display goes away: the folder goes with the program.
rm -rf "${TMPDIR:?}"/*
fifo=$work/fifo
mkfifo "$fifo"
Xvfb -displayfd 4 -screen 0 1280x800x24 -nolisten tcp 4>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r -t 30 display <"$fifo"
DISPLAY=":$display" start && {
  sleep 1
  kill "$xvfb"; wait "$xvfb" 2>/dev/null
  finish
  [ -z "$(ls -A "$TMPDIR")" ] || fail "display lost: left $(ls "$TMPDIR")"
}

[ "$failures" -eq 0 ] && echo "all quit cases passed"
exit $((failures > 0))
