#!/usr/bin/env bash
# A longer fuzz run by hand: bash fuzz/run.sh TARGET SECONDS [LIBFUZZER OPTIONS...]
#
# Builds the libFuzzer targets with clang into build-fuzz (ASan+UBSan), then
# runs TARGET (data_set, keyword, tables, page, json) for SECONDS on a copy
# of its committed corpus, so that the corpus in the repository only changes
# by hand. New inputs go to build-fuzz/corpus/TARGET; a crash, leak or slow
# input (over one second) is written to build-fuzz/findings/TARGET/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
targets="data_set keyword tables page json"
if [ $# -lt 2 ] || [[ " $targets " != *" $1 "* ]]; then
  echo "usage: bash fuzz/run.sh TARGET SECONDS [libFuzzer options]   (TARGET: $targets)" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2

if ! command -v clang++ >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang
fi

build=$root/build-fuzz
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVELLUMINE_FUZZ=ON -DVELLUMINE_TESTS=OFF -DVELLUMINE_BENCH=OFF -DVELLUMINE_GUI=OFF >/dev/null
cmake --build "$build" --target "${target}_fuzz" -j "$(nproc)"

corpus=$build/corpus/$target
findings=$build/findings/$target
mkdir -p "$corpus" "$findings"
cp -n "$root/fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true
before=$(ls "$corpus" | wc -l)

# The data set targets write their files into a temporary folder: keep it
# in memory where there is one.
[ -d /dev/shm ] && export TMPDIR=/dev/shm
status=0
"$build/bin/${target}_fuzz" "$corpus" -max_total_time="$seconds" -timeout=1 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$@" || status=$?

after=$(ls "$corpus" | wc -l)
echo "run.sh: $((after - before)) new inputs in $corpus (copy the useful ones to fuzz/corpus/$target/)"
if [ -n "$(ls -A "$findings")" ]; then
  echo "run.sh: findings in $findings:"
  ls -l "$findings"
fi
exit $status
