#!/usr/bin/env bash
# The include check must catch what it is for: a small tree with one header
# in each folder, and per case one more file with one include, whether the
# check passes it and, when it does not, that it names the file and line.
set -euo pipefail
check=$(cd "$(dirname "$0")" && pwd)/check_includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The headers the cases include.
tree=$work/tree
for header in platform/file.h platform/utf8.h store/file_list.h search/index.h reader/reading.h \
  res/pictures.h controls/true_color.h panel/panel_model.h app/browser.h app/copy_limit.h \
  tools/builder/page_text.h tests/gui/fake_browser.h; do
  mkdir -p "$tree/${header%/*}"
  : >"$tree/$header"
done

failures=0
# file | include line | expected exit status
while IFS='|' read -r file include expected; do
  [[ -z $file || $file == '#'* ]] && continue
  mkdir -p "$tree/${file%/*}"
  printf '%s\n#include <vector>\n' "$include" >"$tree/$file"
  set +e
  output=$(bash "$check" "$tree")
  got=$?
  set -e
  rm "$tree/$file"
  if [[ $got != "$expected" ]]; then
    echo "FAIL: $file with '$include': exit $got, expected $expected"
    echo "$output"
    failures=1
  elif [[ $got == 1 && $output != "$file:1: "* ]]; then
    echo "FAIL: $file with '$include': the report does not name $file:1"
    echo "$output"
    failures=1
  fi
done <<'CASES'
# The engine's own layers.
store/a.cpp|#include "search/index.h"|1
store/a.h|#include "platform/file.h"|0
platform/a.cpp|#include "store/file_list.h"|1
platform/a.cpp|#include "platform/file.h"|0
search/a.cpp|#include "store/file_list.h"|0
search/a.cpp|#include "panel/panel_model.h"|1
search/a.cpp|#include "tools/builder/page_text.h"|1
search/a.cpp|#include "tests/gui/fake_browser.h"|1
store/a.cpp|#  include   "app/copy_limit.h"|1
store/a.cpp|#include <search/index.h>|1
# The reader over the engine, the GUI over the reader.
reader/a.cpp|#include "search/index.h"|0
reader/a.cpp|#include "panel/panel_model.h"|1
res/a.cpp|#include "reader/reading.h"|0
res/a.h|#include "controls/true_color.h"|1
controls/a.cpp|#include "res/pictures.h"|0
controls/a.cpp|#include "panel/panel_model.h"|1
panel/a.cpp|#include "app/browser.h"|1
app/a.cpp|#include "panel/panel_model.h"|0
app/a.cpp|#include "store/file_list.h"|0
# Includes judged by the file they reach.
panel/a.cpp|#include "../app/browser.h"|1
store/a.cpp|#include "../search/index.h"|1
app/a.cpp|#include "../panel/panel_model.h"|1
search/a.cpp|#include "index.h"|1
search/a.cpp|#include "missing.h"|1
store/a.cpp|#include <search/missing.h>|0
platform/a.cpp|#include <utf8.h>|0
search/a.cpp|#include <utf8.h>|0
# No wx header below the GUI.
search/a.cpp|#include <wx/string.h>|1
reader/a.h|#include <wx/panel.h>|1
platform/a.cpp|#include "wx/string.h"|1
panel/a.cpp|#include <wx/panel.h>|0
# The programs over the engine.
tools/builder/a.cpp|#include "search/index.h"|0
tools/builder/a.cpp|#include "tools/builder/page_text.h"|0
tools/builder/a.cpp|#include "page_text.h"|1
tools/search/a.cpp|#include "reader/reading.h"|1
tools/a.cpp|#include "controls/true_color.h"|1
# Tests, benchmarks and fuzzers over everything.
tests/gui/a.cpp|#include "app/browser.h"|0
tests/gui/a.cpp|#include "fake_browser.h"|0
tests/a.cpp|#include "../panel/panel_model.h"|0
bench/a.cpp|#include "reader/reading.h"|0
fuzz/a.cpp|#include "tools/builder/page_text.h"|0
CASES
exit $failures
