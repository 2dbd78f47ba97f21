#!/usr/bin/env bash
# Build benchmark: vellumine-build on the chinese-poetry package beside a
# SQLite FTS5 index of the same page texts (per-character tokens with
# optimize, and the trigram tokenizer). Not run in CI: it downloads the
# package (about 85 MB) once into a cache folder outside the repository.
#
#   bench/build_bench.sh [BUILD_DIR]      (default: build)
#
# Environment: VELLUMINE_BENCH_CACHE (default ~/.cache/vellumine-bench).
# Needs npm, sqlite3 (3.34 or later for trigram) and /usr/bin/time.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
tool=$build/bin/vellumine-build
cache=${VELLUMINE_BENCH_CACHE:-$HOME/.cache/vellumine-bench}
[ -x "$tool" ] || { echo "no $tool: build first (scripts/build.sh $build)" >&2; exit 1; }

mkdir -p "$cache"
package=$cache/package
if [ ! -d "$package/dist" ]; then
  (cd "$cache" && npm pack --silent chinese-poetry@2.0.1 >/dev/null && tar xzf chinese-poetry-2.0.1.tgz)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vellumine-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

# Runs a command under /usr/bin/time; sets $secs (wall clock) and $peak_mb.
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null
  read -r secs kb <"$work/time"
  peak_mb=$((kb / 1024))
}

mb() { awk -v b="$1" 'BEGIN { printf "%.0f", b / 1e6 }'; }

rows=()
row() { rows+=("$(printf '%-24s %-26s %8s %9s %9s' "$@")"); }

for corpus in yuding tang,song; do
  case $corpus in
    yuding) label="御定全唐詩" ;;
    *) label="全唐詩+全宋詩" ;;
  esac
  out=$work/dataset
  rm -rf "$out"
  measure "$tool" --quiet --chinese-poetry "$package" --books "$corpus" "$out"
  size=$(du -cb "$out"/* | tail -1 | cut -f1)
  row "$label" "vellumine-build" "$secs" "$(mb "$size")" "$peak_mb"
  rm -rf "$out"

  # The same page texts for SQLite: the text cell of every page, markup
  # removed, one page a record (ASCII record separators for .import).
  "$tool" --quiet --chinese-poetry "$package" --books "$corpus" --texts "$work/texts.txt" "$work/dataset2"
  rm -rf "$work/dataset2"
  chars=$(wc -m <"$work/texts.txt")
  tr '\n' '\036' <"$work/texts.txt" >"$work/raw.txt"
  sed 's/./& /g' "$work/texts.txt" | tr '\n' '\036' >"$work/spaced.txt"

  rm -f "$work/char.db"
  measure sqlite3 "$work/char.db" \
    "CREATE VIRTUAL TABLE pages USING fts5(body, tokenize='unicode61');" \
    ".mode ascii" ".import $work/spaced.txt pages" \
    "INSERT INTO pages(pages) VALUES('optimize');"
  row "$label" "FTS5 per-character" "$secs" "$(mb "$(stat -c %s "$work/char.db")")" "$peak_mb"

  rm -f "$work/tri.db"
  measure sqlite3 "$work/tri.db" \
    "CREATE VIRTUAL TABLE pages USING fts5(body, tokenize='trigram');" \
    ".mode ascii" ".import $work/raw.txt pages" \
    "INSERT INTO pages(pages) VALUES('optimize');"
  row "$label" "FTS5 trigram" "$secs" "$(mb "$(stat -c %s "$work/tri.db")")" "$peak_mb"
  rows+=("$(printf '%-24s %s' "" "($chars characters of page text)")")
  rm -f "$work"/*.db "$work"/*.txt
done

printf '%-24s %-26s %8s %9s %9s\n' "collection" "builder" "time s" "size MB" "peak MB"
printf '%s\n' "${rows[@]}"
