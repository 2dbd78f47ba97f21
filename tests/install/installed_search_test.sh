#!/usr/bin/env bash
# The installed vellumine-search opens the installed data set by itself
# (<prefix>/share/vellumine, no --data) and answers as the build's program
# does, also after the whole tree is moved; --data still chooses; with no
# data set anywhere the message names the file missing beside the program.
#
#   installed_search_test.sh PREFIX BUILD_BIN
set -uo pipefail
prefix=$1
build_bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The build's program on the data set beside it: what every run must print,
# ending with the sample collection's count for 明月 (--summary: on standard
# output).
expected=$("$build_bin/vellumine-search" --summary 明月)
[ "$(printf '%s\n' "$expected" | tail -n 1)" = "全部で 9 頁で、11 箇所でした。" ] ||
  fail "the build's program answers otherwise for 明月: $(printf '%s\n' "$expected" | tail -n 1)"

# Runs PROGRAM with the rest as arguments in an empty folder; $out, $err, $status.
run() {
  local program=$1
  shift
  out=$(cd "$work/cwd" && "$program" "$@" 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
}
mkdir "$work/cwd" "$work/empty"

run "$prefix/bin/vellumine-search" --summary 明月
[ "$status" -eq 0 ] && [ "$out" = "$expected" ] || fail "installed: status $status, output differs: $err"

cp -a "$prefix" "$work/moved"
run "$work/moved/bin/vellumine-search" --summary 明月
[ "$status" -eq 0 ] && [ "$out" = "$expected" ] || fail "moved tree: status $status, output differs: $err"

run "$work/moved/bin/vellumine-search" --data "$work/empty" 明月
[ "$status" -eq 3 ] && [[ $err == *"$work/empty/Index-idx.h"* ]] || fail "--data: status $status: $err"

rm -r "$work/moved/share/vellumine"
run "$work/moved/bin/vellumine-search" 明月
[ "$status" -eq 3 ] && [[ $err == *"$work/moved/bin/Index-idx.h"* ]] || fail "no data set: status $status: $err"

[ "$failures" -eq 0 ] && echo "installed search passed"
exit $((failures > 0))
