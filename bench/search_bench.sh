#!/usr/bin/env bash
# Whole-process query times of vellumine-search beside three peers on the
# same page texts: the full import of the chinese-poetry package (every book
# vellumine-build --chinese-poetry takes: 356,585 pages) once (x1) and ten
# times (x10). Every run is a process of its own with its output to
# /dev/null:
#
#   vellumine-search   --no-variants (the peers fold no variants)
#   sqlite3            the command-line program over an FTS5 table of one
#                      token per character, printing the matching rowids
#   quest              Xapian's command-line search (xapian-tools) over a
#                      database of one term per character with positions
#                      (bench/xapian_index), printing the matching document
#                      ids: boolean weighting, no stemming, every match
#   rg -n              printing the matching lines with their numbers
#
# quest is to Xapian what the sqlite3 program is to FTS5, the library's own
# command-line search: a whole process that opens the database, parses a
# query string and prints the matching ids; a query program of ours would
# only trade quest's query parser for hand-built queries. The index is
# built by a small C++ program (bench/xapian_index.cpp, built where
# libxapian-dev is) rather than python3-xapian: x10 is 259 M postings, one
# call each, too many for a Python loop.
#
# The FTS5 table, the Xapian database and rg's file hold the page texts
# vellumine-build --texts writes, one page a line, row / document / line N
# being page N. The cells of a row run in turn, RUNS rounds, so that they
# share the machine's load alike; each cell gives the medians of the wall
# time, the CPU time (user + system) and the page faults (minor + major) of
# the process (wait4; both processes of an rg pipeline). A ratio is the
# peer's median wall time over vellumine-search's (above 1: vellumine-search
# is faster), the CPU times' ratio in parentheses. A start-up row runs
# `vellumine-search --show 5` beside a program that does nothing, built and
# linked as vellumine-search is (startup_baseline). Then the in-process
# query time (query_bench) beside the same FTS5 query through Python's
# sqlite3 module.
#
# x10: vellumine-build imports each book of the package once, so the copies
# are made as more files of each book in a package of our own
# (CACHE/package-x10): the books of one file (詩經, 四書, 楚辭) hold their
# entries ten times over, each copy its own volumes; every file of 全唐詩
# and 全宋詩 is linked ten times under new numbers (a volume each). Ten
# plain copies of all volumes would make 12,381 contents entries, past the
# contents file's 9,999, so 御定全唐詩 (900 small files, 900 volumes) is
# linked as it is in the first copy and joined two files a volume in the
# other nine: 8,331 entries, exactly ten times the pages and the text.
#
# canon: a collection the size of the largest classical canons, 800 M
# characters in 3,500 books, 80,000 volumes and 2.3 M pages of about 350
# characters, written by bench/canon_corpus.py as TEI files from x1's page
# texts (so x1 is built first, in this run or an earlier one) and built
# with --tei. Its page texts are checked against vellumine-search
# (canon_corpus.py check) before the rounds. No Xapian database is built
# for it (about two hours here); see XAPIAN_SCALES.
#
#   bash bench/search_bench.sh [BUILD_DIR]     (default: build-bench, Release)
#
# Environment:
#   VELLUMINE_BENCH_CACHE  where the package, data sets and databases go
#                          (default bench/.cache; not in the repository):
#                          full-x1, full-x10 (data sets, each with a .ready
#                          file once built), texts-full-*.txt,
#                          fts-full-*.sqlite, xapian-full-*, package-x10
#   RUNS                   rounds (default 15)
#   SCALES                 which of x1 x10 canon (default "x1 x10")
#   XAPIAN_SCALES          the scales Xapian is built and timed at (default
#                          "x1 x10")
#   BENCH_JSON=1           also time vellumine-search --json
#   BENCH_PREBUILT=1       use BUILD_DIR/bin as it is
#   BENCH_BEFORE=DIR       also time the programs in DIR (a build of an older
#                          commit: its vellumine-build, vellumine-search and
#                          query_bench) on data sets of its own builder,
#                          full-<scale>-old, in the same rounds
#
# Downloads the package with npm and installs ripgrep, sqlite3, xapian-tools
# and libxapian-dev if they are missing; not run by CI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${1:-build-bench}
cache=${VELLUMINE_BENCH_CACHE:-$root/bench/.cache}
runs=${RUNS:-15}
scales=${SCALES:-x1 x10}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

missing=()
command -v rg >/dev/null || missing+=(ripgrep)
command -v sqlite3 >/dev/null || missing+=(sqlite3)
command -v quest >/dev/null || missing+=(xapian-tools)
[ -f /usr/include/xapian.h ] || missing+=(libxapian-dev)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y -qq "${missing[@]}" >/dev/null 2>&1 ||
    { apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null; }
fi
if [ "${BENCH_PREBUILT:-0}" != 1 ]; then
  launcher=(); command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  bash scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=Release -DVELLUMINE_TESTS=OFF -DVELLUMINE_GUI=OFF \
    "${launcher[@]}" >/dev/null
fi
bin=$(cd "$build/bin" && pwd)
[ -x "$bin/xapian_index" ] || { echo "search_bench.sh: $bin/xapian_index was not built" >&2; exit 1; }
source bench/chinese_poetry.sh
package=$(fetch_chinese_poetry "$cache")

# The package COPIES times over (see the top of this file) in
# CACHE/package-x<COPIES>.
replicate() {
  local copies=$1 out="$cache/package-x$1"
  [ -d "$out" ] && return
  rm -rf "$out.partial"
  python3 - "$package" "$copies" "$out" <<'PY'
import json, os, re, sys
package, copies, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
src = os.path.join(package, "dist")
dst = os.path.join(out + ".partial", "dist")
def place(rel):
    path = os.path.join(dst, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path
# Books of one file: the entries (one object or an array of them) COPIES
# times in one array. Each copy starts a volume of its own: the last group
# of 詩經 and 楚辭 is not their first, and every chapter of 四書 is a volume.
for rel in ["shijing/shijing.json", "sishuwujing/daxue.json", "sishuwujing/zhongyong.json",
            "lunyu/lunyu.json", "sishuwujing/mengzi.json", "chuci/chuci.json"]:
    with open(os.path.join(src, rel), encoding="utf-8") as f:
        entries = json.load(f)
    if isinstance(entries, dict):
        entries = [entries]
    with open(place(rel), "w", encoding="utf-8") as f:
        json.dump(entries * copies, f, ensure_ascii=False)
# 全唐詩 and 全宋詩: every file linked COPIES times, copy c under the
# number c * 10,000,000 + its own.
for name in os.listdir(os.path.join(src, "quantangshi")):
    m = re.fullmatch(r"(poet\.(?:tang|song))\.([0-9]+)\.json", name)
    if m:
        for c in range(copies):
            os.symlink(os.path.join(src, "quantangshi", name),
                       place(f"quantangshi/{m[1]}.{c * 10000000 + int(m[2])}.json"))
# 御定全唐詩 (its file numbers are its volume numbers): the first copy's
# files linked as they are, each further copy's joined two by two, numbered
# on from the last.
ydir = os.path.join(src, "yudingquantangshi", "json")
files = sorted((int(n[:-5]), n) for n in os.listdir(ydir) if re.fullmatch(r"[0-9]+\.json", n))
for number, name in files:
    os.symlink(os.path.join(ydir, name), place(f"yudingquantangshi/json/{name}"))
number = files[-1][0]
for c in range(1, copies):
    for i in range(0, len(files), 2):
        joined = []
        for _, name in files[i:i + 2]:
            with open(os.path.join(ydir, name), encoding="utf-8") as f:
                joined += json.load(f)
        number += 1
        with open(place(f"yudingquantangshi/json/{number}.json"), "w", encoding="utf-8") as f:
            json.dump(joined, f, ensure_ascii=False)
os.rename(out + ".partial", out)
PY
}

# The data sets, x1 first (other programs wait for full-<scale>.ready), with
# their page texts.
before=${BENCH_BEFORE:-}
[ -z "$before" ] || before=$(cd "$before" && pwd)
for name in $scales; do
  if [ "$name" = canon ]; then
    if [ ! -f "$cache/canon/categories.tsv" ]; then
      [ -f "$cache/texts-full-x1.txt" ] || { echo "search_bench.sh: canon is made of x1's texts: SCALES=\"x1 canon\"" >&2; exit 1; }
      rm -rf "$cache/canon"
      python3 bench/canon_corpus.py write "$cache/texts-full-x1.txt" "$cache/canon.partial"
      mv "$cache/canon.partial" "$cache/canon"
    fi
    source_args=(--tei "$cache/canon/tei")
  else
    copies=${name#x}
    src=$package
    if [ "$copies" != 1 ]; then replicate "$copies"; src="$cache/package-x$copies"; fi
    source_args=(--chinese-poetry "$src")
  fi
  texts="$cache/texts-full-$name.txt"
  for tag in "" ${before:+-old}; do
    ds="$cache/full-$name$tag"
    builder=$bin/vellumine-build; [ -n "$tag" ] && builder=$before/vellumine-build
    if [ ! -f "$ds/Index-manifest.txt" ] || { [ -z "$tag" ] && [ ! -f "$texts" ]; }; then
      texts_arg=(); [ -n "$tag" ] || texts_arg=(--texts "$texts.partial")
      start=$(date +%s)
      /usr/bin/time -f "built $ds: %e s, %U s user, %S s system, %M KB peak" \
        "$builder" --quiet "${texts_arg[@]}" "${source_args[@]}" "$ds"
      [ -n "$tag" ] || mv "$texts.partial" "$texts"
      echo "built by $builder from ${source_args[1]} in $(( $(date +%s) - start )) s, $(date -u +%FT%TZ)" > "$ds.ready"
      du -sb "$ds" | awk '{ printf "%s: %.2f GB\n", $2, $1 / 1e9 }' >&2
    fi
  done
  if [ "$name" = canon ]; then
    python3 bench/canon_corpus.py check "$cache/canon" "$cache/full-canon" "$bin/vellumine-search" ||
      { echo "search_bench.sh: vellumine-search differs from the canon's texts" >&2; exit 1; }
  fi
done

# The peers' databases: FTS5 from Python's sqlite3 module (then 'optimize'),
# Xapian in parts of 400,000 pages, two at a time, joined by xapian-compact.
for name in $scales; do
  texts="$cache/texts-full-$name.txt"
  fts="$cache/fts-full-$name.sqlite"
  if [ ! -f "$fts" ]; then
    start=$(date +%s)
    rm -f "$fts.partial"
    /usr/bin/time -f "built $fts: %e s, %U s user, %S s system, %M KB peak" \
      python3 - "$texts" "$fts.partial" <<'PY'
import sqlite3, sys
con = sqlite3.connect(sys.argv[2])
con.execute("pragma journal_mode=off")
con.execute("pragma synchronous=off")
con.execute("create virtual table chars using fts5(t)")
with open(sys.argv[1], encoding="utf-8") as f:
    con.executemany("insert into chars values (?)", ((" ".join(l.rstrip("\n")),) for l in f))
con.commit()
con.execute("insert into chars(chars) values('optimize')")
con.commit()
con.close()
PY
    mv "$fts.partial" "$fts"
    echo "built $fts in $(( $(date +%s) - start )) s, $(stat -c %s "$fts") bytes" >&2
  fi
  xap="$cache/xapian-full-$name"
  if [ ! -d "$xap" ] && [[ " ${XAPIAN_SCALES:-x1 x10} " == *" $name "* ]]; then
    start=$(date +%s)
    pages=$(wc -l < "$texts")
    rm -rf "$xap.parts" "$xap.partial"
    mkdir -p "$xap.parts"
    seq 1 400000 "$pages" | XAPIAN_FLUSH_THRESHOLD=2000 \
      xargs -P 2 -I{} "$bin/xapian_index" "$texts" "$xap.parts/{}" {} 400000
    mapfile -t parts < <(seq 1 400000 "$pages" | sed "s|^|$xap.parts/|")
    xapian-compact -q "${parts[@]}" "$xap.partial" >/dev/null
    mv "$xap.partial" "$xap"
    rm -rf "$xap.parts"
    echo "built $xap in $(( $(date +%s) - start )) s" >&2
  fi
done

python3 - "$cache" "$bin" "$runs" "$before" "${BENCH_JSON:-0}" $scales <<'PY'
import os, re, sqlite3, statistics, subprocess, sys, time
cache, bin_dir, runs, before_dir, with_json, scales = (
    sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5] == "1", sys.argv[6:])
search = os.path.join(bin_dir, "vellumine-search")
# label, vellumine-search arguments, FTS5 query (per-character tokens),
# Xapian query (quest's syntax), rg pipeline. The wildcards: FTS5's NEAR(…,
# N) takes the two characters with at most N tokens between them in either
# order, Xapian's ADJ/N+1 in this order (a phrase window of N + 2
# positions); both also take 白山 for 白?山. The first row, a character
# found nowhere, is each program's floor: start, open, answer nothing.
queries = [
    ("𠀀 (in no page)", ["𠀀"], '"𠀀"', '"𠀀"', [["-n", "𠀀"]]),
    ("月", ["月"], '"月"', '"月"', [["-n", "月"]]),
    ("明月", ["明月"], '"明 月"', '"明 月"', [["-n", "明月"]]),
    ("春風", ["春風"], '"春 風"', '"春 風"', [["-n", "春風"]]),
    ("長安", ["長安"], '"長 安"', '"長 安"', [["-n", "長安"]]),
    ("白?山", ["白?山"], 'NEAR("白" "山", 1)', '白 ADJ/2 山', [["-n", "白.山"]]),
    ("明*月", ["明*月"], 'NEAR("明" "月", 300)', '明 ADJ/301 月', [["-n", "明.{0,300}月"]]),
    ("明月 AND 故鄉", ["明月 故鄉"], '"明 月" AND "故 鄉"', '"明 月" AND "故 鄉"',
     [["-n", "明月"], ["故鄉"]]),
    ("明月 OR 故鄉", ["--mode", "or", "明月 故鄉"], '"明 月" OR "故 鄉"', '"明 月" OR "故 鄉"',
     [["-n", "-e", "明月", "-e", "故鄉"]]),
]
devnull = os.open(os.devnull, os.O_WRONLY)

def spawn(args, stdin=None, stdout=devnull):
    actions = [(os.POSIX_SPAWN_DUP2, stdout, 1)]
    if stdin is not None:
        actions.append((os.POSIX_SPAWN_DUP2, stdin, 0))
    return os.posix_spawnp(args[0], args, os.environ, file_actions=actions)

def timed(*pipeline):
    """A function that runs the pipeline (one or two commands) and returns
    its wall time, CPU time (s) and page faults."""
    def go():
        t = time.perf_counter()
        if len(pipeline) == 1:
            pids = [spawn(pipeline[0])]
        else:
            r, w = os.pipe()
            pids = [spawn(pipeline[0], stdout=w), spawn(pipeline[1], stdin=r)]
            os.close(r)
            os.close(w)
        cpu = faults = 0
        for pid in pids:
            _, status, use = os.wait4(pid, 0)
            if os.waitstatus_to_exitcode(status) not in (0, 1):
                sys.exit(f"{pipeline}: exit status {os.waitstatus_to_exitcode(status)}")
            cpu += use.ru_utime + use.ru_stime
            faults += use.ru_minflt + use.ru_majflt
        return time.perf_counter() - t, cpu, faults
    return go

def median_runs(fns, n=runs):
    """Runs the functions in turn, n rounds (so that they share the machine's
    load alike); for each, the medians of its wall time (ms), CPU time (ms)
    and page faults."""
    samples = [[] for _ in fns]
    for _ in range(n):
        for i, fn in enumerate(fns):
            samples[i].append(fn())
    return [tuple(statistics.median(x[k] for x in s) * (1000 if k < 2 else 1) for k in range(3))
            for s in samples]

def cell(m):
    return f"{m[0]:.1f} ms, {m[1]:.1f} CPU, {m[2]:.0f}"

def ratio(peer, v):
    return f"{peer[0] / v[0]:.1f}× ({peer[1] / v[1]:.1f}×)"

def matches(pipeline, pattern):
    """The lines of the pipeline's output that start with the pattern."""
    out = subprocess.run(pipeline[0], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    for args in pipeline[1:]:
        out = subprocess.run(args, input=out, stdout=subprocess.PIPE).stdout
    return sum(1 for line in out.decode("utf-8", "replace").splitlines() if re.match(pattern, line))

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

print(f"vellumine-search: {search}" + (f"; before: {before_dir}" if before_dir else ""))
print(f"Medians of {runs} rounds (each round runs every cell of a row once): wall time, CPU time "
      "(user + system, ms) and page faults (minor + major) of the process; ratio: the peer's wall "
      "time / vellumine-search's (CPU times' in parentheses)")
for name in scales:
    ds = os.path.join(cache, f"full-{name}")
    old_ds = os.path.join(cache, f"full-{name}-old")
    texts = os.path.join(cache, f"texts-full-{name}.txt")
    fts = os.path.join(cache, f"fts-full-{name}.sqlite")
    xap = os.path.join(cache, f"xapian-full-{name}")
    with open(texts, encoding="utf-8") as f:
        pages = chars = 0
        for line in f:
            pages += 1
            chars += len(line) - 1
    quest = ["quest", "-d", xap, "-s", "none", "-w", "bool", "-m", str(pages)]
    has_xapian = os.path.isdir(xap)
    extra = (["--json"] if with_json else []) + (["before"] if before_dir else [])
    print(f"\n## {name}: {chars / 1e6:.0f} M characters, {pages} pages\n")
    print("| query | pages | vellumine-search |" + "".join(f" {e} |" for e in extra)
          + " sqlite3 FTS5 | ratio | Xapian quest | ratio | rg -n | ratio |")
    print("|---|---|---|" + "---|" * len(extra) + "---|---|---|---|---|---|")

    # Start-up: --show 5 beside a do-nothing program linked the same way.
    fns = [timed([search, "--data", ds, "--show", "5"])]
    if before_dir:
        fns.append(timed([os.path.join(before_dir, "vellumine-search"), "--data", old_ds, "--show", "5"]))
    fns.append(timed([os.path.join(bin_dir, "startup_baseline")]))
    m = median_runs(fns)
    print(f"| start-up: --show 5; do-nothing program | | {cell(m[0])} |"
          + (" |" if with_json else "") + (f" {cell(m[1])} |" if before_dir else "")
          + f" | | | | {cell(m[-1])} | |")

    for label, vargs, fts_query, xapian_query, rg in queries:
        vellumine = [search, "--data", ds, "--no-variants"]
        fns = [timed(vellumine + vargs)]
        if with_json:
            fns.append(timed(vellumine + ["--json"] + vargs))
        if before_dir:
            fns.append(timed([os.path.join(before_dir, "vellumine-search"), "--data", old_ds,
                              "--no-variants"] + vargs))
        sql = "select rowid from chars where chars match '" + fts_query.replace("'", "''") + "'"
        fns.append(timed(["sqlite3", fts, sql]))
        fns.append(timed(quest + [xapian_query]) if has_xapian else lambda: (0.0, 0.0, 0))
        rg_pipeline = [["rg"] + r + ([texts] if i == 0 else []) for i, r in enumerate(rg)]
        fns.append(timed(*rg_pipeline))
        # Pages found; the peers' counts beside where one differs (the
        # wildcard rows).
        found = [matches([vellumine + vargs], r"\d+\t"), matches([["sqlite3", fts, sql]], r"\d+$"),
                 matches([quest + [xapian_query]], r"\d+: \[") if has_xapian else None,
                 matches(rg_pipeline, "")]
        found = [f for f in found if f is not None]
        pages_cell = f"{found[0]}" + ("" if len(set(found)) == 1 else
                                      " (" + " / ".join(str(x) for x in found[1:]) + ")")
        m = median_runs(fns)
        v, s, x, r = m[0], m[-3], m[-2], m[-1]
        xapian_cells = f"{cell(x)} | {ratio(x, v)}" if has_xapian else "not built |"
        print(f"| {label} | {pages_cell} | " + " | ".join(cell(c) for c in m[:-3])
              + f" | {cell(s)} | {ratio(s, v)} | {xapian_cells} | {cell(r)} | {ratio(r, v)} |")

    # In process: the engine's query alone beside FTS5 through Python's module.
    inproc = query_bench(bin_dir, ds)
    old_inproc = query_bench(before_dir, old_ds) if before_dir else {}
    con = sqlite3.connect(fts)
    print("\n| query (in process) | vellumine query |" + (" before |" if before_dir else "")
          + " FTS5 rows (Python sqlite3) | ratio |")
    print("|---|---|" + ("---|" if before_dir else "") + "---|---|")
    for label, _, fts_query, _, _ in queries[1:]:
        samples = []
        for _ in range(runs):
            t = time.perf_counter()
            con.execute("select rowid from chars where chars match ?", (fts_query,)).fetchall()
            samples.append((time.perf_counter() - t) * 1000)
        c = statistics.median(samples)
        q = inproc.get(label, float("nan"))
        old = f" {old_inproc.get(label, float('nan')):.2f} ms |" if before_dir else ""
        print(f"| {label} | {q:.2f} ms |{old} {c:.2f} ms | {c / q:.1f}× |")
    con.close()
PY
