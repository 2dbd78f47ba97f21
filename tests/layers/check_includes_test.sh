#!/usr/bin/env bash
# The include check must catch what it is for: a small tree per case, each
# with one include, and whether the check passes it.
set -euo pipefail
check=$(cd "$(dirname "$0")" && pwd)/check_includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# file | include line | expected exit status
while IFS='|' read -r file include expected; do
  tree=$work/case
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n#include <vector>\n' "$include" >"$tree/$file"
  set +e
  output=$(bash "$check" "$tree")
  got=$?
  set -e
  if [[ $got != "$expected" ]]; then
    echo "FAIL: $file with '$include': exit $got, expected $expected"
    echo "$output"
    failures=1
  fi
done <<'CASES'
store/a.cpp|#include "search/index.h"|1
store/a.h|#include "platform/file.h"|0
platform/a.cpp|#include "store/file_list.h"|1
platform/a.cpp|#include "platform/file.h"|0
search/a.cpp|#include "store/file_list.h"|0
search/a.cpp|#include "panel/panel_model.h"|1
search/a.cpp|#include "tools/builder/page_text.h"|1
store/a.cpp|#  include   "app/copy_limit.h"|1
store/a.cpp|#include <search/index.h>|1
search/a.cpp|#include "index.h"|1
search/a.cpp|#include <utf8.h>|0
CASES
exit $failures
