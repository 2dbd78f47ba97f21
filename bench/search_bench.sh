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
# The cells of a row run in turn, RUNS rounds, so that they share the
# machine's load alike; each time is the median, with the page faults
# (minor + major) of that run beside it (getrusage of the children). A start-up row runs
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
#   RUNS                   rounds (default 15)
#   SCALES                 which of x1 x5 x10 (default "x1 x10")
#   BENCH_PREBUILT=1       use BUILD_DIR/bin as it is
#   BENCH_BEFORE=DIR       also time the programs in DIR (a build of an older
#                          commit: its vellumine-build, vellumine-search and
#                          query_bench) on data sets of its own builder,
#                          data-<scale>-old, in the same rounds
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

before=${BENCH_BEFORE:-}
[ -z "$before" ] || before=$(cd "$before" && pwd)
for name in $scales; do
  copies=${name#x}
  src=$package
  if [ "$copies" != 1 ]; then replicate "$copies"; src="$cache/replicated$copies"; fi
  texts="$cache/texts-$name.txt"
  for tag in "" ${before:+-old}; do
    ds="$cache/data-$name$tag"
    builder=$bin/vellumine-build; [ -n "$tag" ] && builder=$before/vellumine-build
    if [ ! -f "$ds/Index-idx.h" ]; then
      texts_arg=(); [ -f "$texts" ] || texts_arg=(--texts "$texts")
      /usr/bin/time -f "built $ds: %e s, %U s user, %S s system, %M KB peak" \
        "$builder" --quiet --no-variants --books tang,song "${texts_arg[@]}" \
        --chinese-poetry "$src" "$ds"
    fi
  done
done

python3 - "$cache" "$bin" "$runs" "$before" $scales <<'PY'
import os, resource, sqlite3, statistics, subprocess, sys, time
cache, bin_dir, runs, before_dir, scales = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5:]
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

def median_runs(fns, n=runs):
    """Runs the functions in turn, n rounds (so that they share the machine's
    load alike); for each, the median wall time (ms) and the page faults of
    the children in that median run."""
    samples = [[] for _ in fns]
    for _ in range(n):
        for i, fn in enumerate(fns):
            f = faults()
            t = time.perf_counter()
            fn()
            samples[i].append((time.perf_counter() - t, faults() - f))
    result = []
    for s in samples:
        s.sort()
        t, f = s[len(s) // 2]
        result.append((t * 1000, f))
    return result

def run(args):
    return lambda: subprocess.run(args, stdout=subprocess.DEVNULL, check=True)

def run_pipeline(first, second):
    def go():
        p1 = subprocess.Popen(first, stdout=subprocess.PIPE)
        subprocess.run(second, stdin=p1.stdout, stdout=subprocess.DEVNULL)
        p1.stdout.close()
        p1.wait()
    return go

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

def query_bench(programs, ds):
    out = subprocess.run([os.path.join(programs, "query_bench"), "--benchmark_repetitions=5",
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

print(f"vellumine-search: {search}" + (f"; before: {before_dir}" if before_dir else ""))
print(f"Medians of {runs} rounds (each round runs every cell of a row once); page faults "
      "(minor + major) of the median run in parentheses; ratio: peer time / vellumine-search time")
before_cols = " before | before --json |" if before_dir else ""
for name in scales:
    ds = os.path.join(cache, f"data-{name}")
    old_ds = os.path.join(cache, f"data-{name}-old")
    texts = os.path.join(cache, f"texts-{name}.txt")
    with open(texts, encoding="utf-8") as f:
        pages = chars = 0
        for line in f:
            pages += 1
            chars += len(line) - 1
    db = build_fts(name)
    print(f"\n## {name}: {chars / 1e6:.0f} M characters, {pages} pages\n")
    print(f"| query | vellumine-search | --json |{before_cols} sqlite3 FTS5 | ratio | rg -n | ratio |")
    print("|---|---|---|" + ("---|---|" if before_dir else "") + "---|---|---|---|")

    # Start-up: --show 5 beside a do-nothing program linked the same way.
    fns = [run([search, "--data", ds, "--show", "5"])]
    if before_dir:
        fns.append(run([os.path.join(before_dir, "vellumine-search"), "--data", old_ds, "--show", "5"]))
    fns.append(run([os.path.join(bin_dir, "startup_baseline")]))
    m = median_runs(fns)
    print(f"| start-up: --show 5; do-nothing program | {cell(m[0])} | |"
          + (f" {cell(m[1])} | |" if before_dir else "") + f" | | {cell(m[-1])} | |")

    for label, vargs, rg, fts in queries:
        fns = [run([search, "--data", ds, "--no-variants"] + vargs),
               run([search, "--data", ds, "--no-variants", "--json"] + vargs)]
        if before_dir:
            old = os.path.join(before_dir, "vellumine-search")
            fns += [run([old, "--data", old_ds, "--no-variants"] + vargs),
                    run([old, "--data", old_ds, "--no-variants", "--json"] + vargs)]
        fns.append(run(["sqlite3", db, "select rowid from chars where chars match '"
                        + fts.replace("'", "''") + "'"]))
        fns.append(run(["rg"] + rg[0] + [texts]) if len(rg) == 1
                   else run_pipeline(["rg"] + rg[0] + [texts], ["rg"] + rg[1]))
        m = median_runs(fns)
        v, s, r = m[0], m[-2], m[-1]
        print(f"| {label} | " + " | ".join(cell(x) for x in m[:-2])
              + f" | {cell(s)} | {s[0] / v[0]:.1f}× | {cell(r)} | {r[0] / v[0]:.1f}× |")

    # In process: the engine's query alone beside FTS5 through Python's module.
    inproc = query_bench(bin_dir, ds)
    old_inproc = query_bench(before_dir, old_ds) if before_dir else {}
    con = sqlite3.connect(db)
    print("\n| query (in process) | vellumine query |" + (" before |" if before_dir else "")
          + " FTS5 rows (Python sqlite3) | ratio |")
    print("|---|---|" + ("---|" if before_dir else "") + "---|---|")
    for label, _, _, fts in queries:
        (c, _), = median_runs([lambda: con.execute("select rowid from chars where chars match ?",
                                                   (fts,)).fetchall()])
        q = inproc.get(label, float("nan"))
        old = f" {old_inproc.get(label, float('nan')):.2f} ms |" if before_dir else ""
        print(f"| {label} | {q:.2f} ms |{old} {c:.2f} ms | {c / q:.1f}× |")
    con.close()
PY
