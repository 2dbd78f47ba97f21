#!/usr/bin/env bash
# Whole-process query times of vellumine-search beside its peers on the same
# page texts: the poems of the chinese-poetry package (全唐詩 and 全宋詩),
# once (x1) and replicated five (x5) and ten times (x10). Every run is a
# process of its own with its output to /dev/null:
#
#   vellumine-search   text output, and --json
#   sqlite3            the command-line program over an FTS5 table of one
#                      token per character, printing the matching rowids
#   rg -n              printing the matching lines with their numbers
#
# Each time is the median of RUNS runs, with the page faults (minor + major)
# of that run beside it (getrusage of the children). A start-up row runs
# `vellumine-search --show 5` beside a program that does nothing, built and
# linked as vellumine-search is (startup_baseline). Then the in-process
# query time (query_bench) and the same FTS5 query through Python's sqlite3
# module, without process start-up.
#
#   bash bench/search_bench.sh [BUILD_DIR]     (default: build-bench, Release)
#
# Environment:
#   VELLUMINE_BENCH_CACHE  where the package, data sets and databases go
#                          (default bench/.cache; not in the repository)
#   RUNS                   runs per median (default 15)
#   SCALES                 which of x1 x5 x10 (default "x1 x10")
#   BENCH_PREBUILT=1       use BUILD_DIR/bin as it is (another builder or
#                          engine, e.g. a build of an older commit)
#   BENCH_DATA_SUFFIX      data sets are data-<scale><suffix>, so data sets of
#                          two builders sit side by side (e.g. "-old")
#
# Downloads the package with npm and installs ripgrep and sqlite3 if they
# are missing; not run by CI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${1:-build-bench}
cache=${VELLUMINE_BENCH_CACHE:-$root/bench/.cache}
runs=${RUNS:-15}
scales=${SCALES:-x1 x10}
suffix=${BENCH_DATA_SUFFIX:-}

command -v rg >/dev/null || apt-get install -y -qq ripgrep >/dev/null
command -v sqlite3 >/dev/null || apt-get install -y -qq sqlite3 >/dev/null
if [ "${BENCH_PREBUILT:-0}" != 1 ]; then
  bash scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=Release -DVELLUMINE_TESTS=OFF -DVELLUMINE_GUI=OFF >/dev/null
fi
bin=$(cd "$build/bin" && pwd)
source bench/chinese_poetry.sh
package=$(fetch_chinese_poetry "$cache")

# A replicated package: every poem file linked COPIES times under new file
# numbers, so each copy is a volume of its own (3,130 volumes at x10, well
# within the 9,999 contents entries).
replicate() {
  local copies=$1 rep="$cache/replicated$1"
  [ -d "$rep/dist/quantangshi" ] && return
  mkdir -p "$rep/dist/quantangshi.partial"
  for f in "$package"/dist/quantangshi/poet.{tang,song}.*.json; do
    local base kind num c
    base=$(basename "$f")
    kind=${base%%.[0-9]*}; num=${base#"$kind".}; num=${num%.json}
    for ((c = 0; c < copies; c++)); do
      ln -sf "$f" "$rep/dist/quantangshi.partial/$kind.$((c * 10000000 + num)).json"
    done
  done
  mv "$rep/dist/quantangshi.partial" "$rep/dist/quantangshi"
}

for name in $scales; do
  copies=${name#x}
  src=$package
  if [ "$copies" != 1 ]; then replicate "$copies"; src="$cache/replicated$copies"; fi
  ds="$cache/data-$name$suffix"
  texts="$cache/texts-$name.txt"
  if [ ! -f "$ds/Index-idx.h" ]; then
    texts_arg=(); [ -f "$texts" ] || texts_arg=(--texts "$texts")
    /usr/bin/time -f "built $ds: %e s, %M KB peak" \
      "$bin/vellumine-build" --quiet --no-variants --books tang,song "${texts_arg[@]}" \
      --chinese-poetry "$src" "$ds"
  fi
done

python3 - "$cache" "$bin" "$runs" "$suffix" $scales <<'PY'
import os, resource, sqlite3, statistics, subprocess, sys, time
cache, bin_dir, runs, suffix, scales = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5:]
search = os.path.join(bin_dir, "vellumine-search")
# label, vellumine-search arguments, rg pipeline, FTS5 query (per-character
# tokens). NEAR stands in for the wildcards: it does not keep the order, and
# NEAR(…, 1) also takes 白山; the rows are close enough for timing.
queries = [
    ("月", ["月"], [["-n", "月"]], '"月"'),
    ("明月", ["明月"], [["-n", "明月"]], '"明 月"'),
    ("春風", ["春風"], [["-n", "春風"]], '"春 風"'),
    ("長安", ["長安"], [["-n", "長安"]], '"長 安"'),
    ("明月 AND 故鄉", ["明月 故鄉"], [["-n", "明月"], ["故鄉"]], '"明 月" AND "故 鄉"'),
    ("明月 OR 故鄉", ["--mode", "or", "明月 故鄉"], [["-n", "-e", "明月", "-e", "故鄉"]],
     '"明 月" OR "故 鄉"'),
    ("白?山", ["白?山"], [["-n", "白.山"]], 'NEAR("白" "山", 1)'),
    ("明*月", ["明*月"], [["-n", "明.{0,300}月"]], 'NEAR("明" "月", 300)'),
]

def faults():
    u = resource.getrusage(resource.RUSAGE_CHILDREN)
    return u.ru_minflt + u.ru_majflt

def median_run(fn, n=runs):
    """Median wall time (ms) of fn() and the page faults of that run's children."""
    samples = []
    for _ in range(n):
        f = faults()
        t = time.perf_counter()
        fn()
        samples.append((time.perf_counter() - t, faults() - f))
    samples.sort()
    t, f = samples[len(samples) // 2]
    return t * 1000, f

def run(args):
    subprocess.run(args, stdout=subprocess.DEVNULL, check=True)

def run_pipeline(first, second):
    p1 = subprocess.Popen(first, stdout=subprocess.PIPE)
    subprocess.run(second, stdin=p1.stdout, stdout=subprocess.DEVNULL)
    p1.stdout.close()
    p1.wait()

def build_fts(name):
    db = os.path.join(cache, f"fts-{name}.sqlite")
    if os.path.exists(db):
        return db
    t = time.perf_counter()
    con = sqlite3.connect(db + ".partial")
    con.execute("pragma journal_mode=off")
    con.execute("pragma synchronous=off")
    con.execute("create virtual table chars using fts5(t)")
    with open(os.path.join(cache, f"texts-{name}.txt"), encoding="utf-8") as f:
        con.executemany("insert into chars values (?)", ((" ".join(l.rstrip("\n")),) for l in f))
    con.commit()
    con.execute("insert into chars(chars) values('optimize')")
    con.commit()
    con.close()
    os.rename(db + ".partial", db)
    print(f"built {db} in {time.perf_counter() - t:.0f} s", file=sys.stderr)
    return db

def query_bench(ds):
    out = subprocess.run([os.path.join(bin_dir, "query_bench"), "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true", "--benchmark_format=csv"],
                         env={**os.environ, "VELLUMINE_BENCH_DATA": ds},
                         capture_output=True, text=True).stdout
    result = {}
    for line in out.splitlines():
        if "_median" in line:
            cells = line.split(",")
            result[cells[0].strip('"').replace("_median", "")] = float(cells[2])
    return result

def cell(m):
    return f"{m[0]:.1f} ms ({m[1]})"

print(f"vellumine-search: {search}; medians of {runs} runs; page faults (minor + major) "
      "of the median run in parentheses; ratios: peer time / vellumine-search text time")
for name in scales:
    ds = os.path.join(cache, f"data-{name}{suffix}")
    texts = os.path.join(cache, f"texts-{name}.txt")
    with open(texts, encoding="utf-8") as f:
        pages = chars = 0
        for line in f:
            pages += 1
            chars += len(line) - 1
    db = build_fts(name)
    print(f"\n## {name}: {chars / 1e6:.0f} M characters, {pages} pages ({os.path.basename(ds)})\n")
    print("| query | vellumine-search | --json | sqlite3 FTS5 | ratio | rg -n | ratio |")
    print("|---|---|---|---|---|---|---|")
    baseline = os.path.join(bin_dir, "startup_baseline")
    show = median_run(lambda: run([search, "--data", ds, "--show", "5"]))
    if os.path.exists(baseline):
        base = median_run(lambda: run([baseline]))
        print(f"| start-up: --show 5 / do-nothing program | {cell(show)} | | | | {cell(base)} | |")
    else:
        print(f"| start-up: --show 5 | {cell(show)} | | | | | |")
    for label, vargs, rg, fts in queries:
        v = median_run(lambda: run([search, "--data", ds, "--no-variants"] + vargs))
        j = median_run(lambda: run([search, "--data", ds, "--no-variants", "--json"] + vargs))
        sql = "select rowid from chars where chars match '" + fts.replace("'", "''") + "'"
        s = median_run(lambda: run(["sqlite3", db, sql]))
        if len(rg) == 1:
            r = median_run(lambda: run(["rg"] + rg[0] + [texts]))
        else:
            r = median_run(lambda: run_pipeline(["rg"] + rg[0] + [texts], ["rg"] + rg[1]))
        print(f"| {label} | {cell(v)} | {cell(j)} | {cell(s)} | {s[0] / v[0]:.1f}× "
              f"| {cell(r)} | {r[0] / v[0]:.1f}× |")

    # In process: the engine's query alone beside FTS5 through Python's module.
    inproc = query_bench(ds)
    con = sqlite3.connect(db)
    print("\n| query (in process) | vellumine query | FTS5 rows (Python sqlite3) | ratio |")
    print("|---|---|---|---|")
    for label, _, _, fts in queries:
        c, _ = median_run(lambda: con.execute("select rowid from chars where chars match ?",
                                              (fts,)).fetchall())
        q = inproc.get(label, float("nan"))
        print(f"| {label} | {q:.2f} ms | {c:.2f} ms | {c / q:.1f}× |")
    con.close()
PY
