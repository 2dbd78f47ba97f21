#!/usr/bin/env bash
# The installed desktop program starts on the installed data set and writes
# only into the user's XDG folders and its temporary folder: started in an
# empty folder with a home of its own, it writes the contents listing
# dwtk.txt into $XDG_CACHE_HOME/vellumine when it has loaded
# <prefix>/share/vellumine/dwtk.dir; SIGTERM then ends it cleanly, with the
# profile in $XDG_CONFIG_HOME/vellumine. Afterwards the current folder is
# still empty and the home holds nothing but the XDG folders that lie in it.
# A profile of an earlier version (~/.Vellumine) is moved to the new place.
# Runs on the display it is given (run_under_xvfb.sh).
#
#   installed_program_test.sh PREFIX
set -uo pipefail
prefix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the program once in the empty folder $work/cwd, with the home
# $work/home and the XDG variables of "NAME=VALUE" words (others unset);
# waits for the listing $listing, then ends it with SIGTERM. Returns
# nonzero when it did not get that far.
run() {
  rm -rf "$work/cwd" "$work/tmp" && mkdir -p "$work/cwd" "$work/tmp"
  (cd "$work/cwd" &&
    exec env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_RUNTIME_DIR \
      HOME="$work/home" TMPDIR="$work/tmp" "$@" "$prefix/bin/vellumine" >"$work/log" 2>&1) &
  pid=$!
  for _ in $(seq 1 600); do
    [ -s "$listing" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$listing" ]; then
    fail "no contents listing $listing: the installed program did not load the data set"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    cat "$work/log"
    return 1
  fi
  kill -TERM "$pid"
  for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && { fail "still running after SIGTERM"; kill -9 "$pid"; }
  wait "$pid" || { fail "exit status $? after SIGTERM"; cat "$work/log"; }
  # Whole once the program has ended.
  grep -q "御定全唐詩" "$listing" || fail "the listing lacks the sample's books"
  [ -z "$(ls -A "$work/cwd")" ] || fail "written into the current folder: $(ls -A "$work/cwd")"
  [ -z "$(ls -A "$work/tmp")" ] || fail "left in TMPDIR: $(ls -A "$work/tmp")"
  return 0
}

# XDG folders outside the home: the home stays empty.
xdg=$work/xdg
rm -rf "$work/home" "$xdg" && mkdir -p "$work/home" "$xdg/runtime" && chmod 700 "$xdg/runtime"
listing=$xdg/cache/vellumine/dwtk.txt
if run XDG_CONFIG_HOME="$xdg/config" XDG_CACHE_HOME="$xdg/cache" XDG_DATA_HOME="$xdg/data" \
  XDG_STATE_HOME="$xdg/state" XDG_RUNTIME_DIR="$xdg/runtime"; then
  [ -z "$(ls -A "$work/home")" ] || fail "XDG folders elsewhere: written into the home: $(cd "$work/home" && find . -mindepth 1 | head)"
  grep -q "SplitterWnd" "$xdg/config/vellumine/vellumine.conf" 2>/dev/null ||
    fail "no profile $xdg/config/vellumine/vellumine.conf"
fi

# No XDG variables: the folders in the home, and nothing else there. A
# profile of an earlier version is taken over, with what it held.
rm -rf "$work/home" && mkdir -p "$work/home"
printf '[Settings]\nOldSetting=kept\n' >"$work/home/.Vellumine"
listing=$work/home/.cache/vellumine/dwtk.txt
if run; then
  others=$(cd "$work/home" && find . -mindepth 1 \( -path ./.config -o -path ./.cache -o -path ./.local \) -prune -o -print)
  [ -z "$others" ] || fail "default XDG folders: written into the home: $others"
  others=$(cd "$work/home/.local" 2>/dev/null && find . -mindepth 1 -maxdepth 1 ! -name share ! -name state)
  [ -z "$others" ] || fail "written into ~/.local: $others"
  profile=$work/home/.config/vellumine/vellumine.conf
  [ ! -e "$work/home/.Vellumine" ] || fail "the old profile ~/.Vellumine stayed"
  grep -q "OldSetting=kept" "$profile" 2>/dev/null || fail "the old profile's settings did not reach $profile"
  grep -q "SplitterWnd" "$profile" 2>/dev/null || fail "no window layout in $profile"
fi

[ "$failures" -eq 0 ] && echo "installed program passed"
exit $((failures > 0))
