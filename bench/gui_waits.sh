#!/usr/bin/env bash
# What a person waits for in the desktop program: the real program under
# Xvfb with openbox, driven by xdotool as a person would drive it, timed by
# the moments it writes itself with VELLUMINE_WAIT_LOG set (controls/
# wait_log.h). Each round starts the program afresh with an empty profile
# and measures
#
#   start      from the launch to the first turn of the event loop with the
#              window shown: a click then reaches it
#   first page from the launch to the first page shown in the reading view
#   search     from Enter in the keyword box to the result list filled
#              (the range: the contents' last top entry, chosen by End in
#              the tree)
#   marked     from a click on the list's first row to its page, the hits
#              marked, loaded in the view
#   next       from Down in the list to the next row's page loaded
#
# and prints the median and range of each over the rounds.
#
#   bash bench/gui_waits.sh [BUILD_DIR] [DATA_DIR]
#
# BUILD_DIR defaults to build, DATA_DIR to the sample data set beside its
# vellumine. Environment: RUNS (default 5), KEYWORD (default 明月),
# GUI_WAITS_DISPLAY (default 93), GUI_WAITS_SCREENSHOT (a PNG of the screen
# at the end of each round, to see what was timed). Installs xvfb, openbox and xdotool if they
# are missing; not run by CI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program=$build/bin/vellumine
data=${2:-$build/bin}
runs=${RUNS:-5}
keyword=${KEYWORD:-明月}
display=:${GUI_WAITS_DISPLAY:-93}

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v openbox >/dev/null || missing+=(openbox)
command -v xdotool >/dev/null || missing+=(xdotool)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y -qq "${missing[@]}" >/dev/null 2>&1 ||
    { apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null; }
fi
[ -x "$program" ] || { echo "gui_waits.sh: $program is not built" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
[ -z "${GUI_WAITS_KEEP:-}" ] || trap - EXIT
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
DISPLAY=$display openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
export DISPLAY=$display

now() { date +%s%3N; }
# The moment of the first line for `what` in the log after line `from`;
# waits up to 30 s for it.
moment() {
  local log=$1 what=$2 from=${3:-0} t
  for _ in $(seq 600); do
    t=$(awk -v w="$what" -v f="$from" 'NR > f && substr($0, index($0, $3)) == w { printf "%.0f\n", $2; exit }' "$log")
    [ -n "$t" ] && { echo "$t"; return; }
    sleep 0.05
  done
  echo "gui_waits.sh: no '$what' in $log" >&2
  import -window root "$log.png" 2>/dev/null || true
  return 1
}
lines() { wc -l < "$1"; }

results=$work/results
for round in $(seq "$runs"); do
  home=$work/home-$round
  mkdir -p "$home"
  log=$work/log-$round
  : > "$log"
  start=$(now)
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_DATA_HOME=$home/.local/share \
    VELLUMINE_WAIT_LOG=1 "$program" --data "$data" 2>>"$log" >/dev/null &
  app=$!
  ready=$(moment "$log" ready)
  first=$(moment "$log" "page loaded")
  sleep 1
  # The splash goes at the first press; the click goes no further.
  xdotool mousemove 800 500 click 1
  sleep 0.5
  # A click on the empty part of the contents pane, so that the keys go to
  # the tree whatever the window manager made of the splash's going.
  xdotool mousemove 100 900 click 1
  sleep 0.5
  # The reader starts in the contents tree: End chooses its last top entry
  # (集部 in the chinese-poetry data sets) as the range. Then the search
  # tab (Ctrl+Tab), the keyword, Enter.
  xdotool key End
  sleep 0.5
  xdotool key ctrl+Tab
  sleep 0.3
  xdotool type --delay 100 "$keyword"
  sleep 0.5
  from=$(lines "$log")
  xdotool key Return
  searched=$(moment "$log" search "$from")
  filled=$(moment "$log" "list filled" "$from")
  sleep 1
  # The first row of the list, clicked: its page with the hits marked.
  from=$(lines "$log")
  xdotool mousemove 60 381
  clicked=$(now)
  xdotool click 1
  marked=$(moment "$log" "page loaded" "$from")
  sleep 1.5
  # Down in the list: the next row's page.
  from=$(lines "$log")
  pressed=$(now)
  xdotool key Down
  next=$(moment "$log" "page loaded" "$from")
  screenshot=${GUI_WAITS_SCREENSHOT:-}
  [ -z "$screenshot" ] || import -window root "$screenshot"
  echo "$((ready - start)) $((first - start)) $((filled - searched)) $((marked - clicked)) $((next - pressed))" >> "$results"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
done

python3 - "$results" "$runs" "$keyword" <<'PY'
import statistics, sys
rows = [[int(x) for x in line.split()] for line in open(sys.argv[1])]
names = ["start to a usable window", "start to the first page shown", f"Enter to the list filled ({sys.argv[3]})",
         "a click on the list's first row to its page marked", "Down in the list to the next row's page marked"]
print(f"| wait | median | range ({sys.argv[2]} rounds) |")
print("|---|---|---|")
for i, name in enumerate(names):
    values = [r[i] for r in rows if len(r) > i]
    if values:
        print(f"| {name} | {statistics.median(values):.0f} ms | {min(values)}–{max(values)} ms |")
PY
