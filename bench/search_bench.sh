#!/usr/bin/env bash
# Query speed of vellumine-search beside ripgrep and SQLite FTS5 on the same
# page texts: the poems of the chinese-poetry package (全唐詩 and 全宋詩),
# once and replicated five times.
#
#   bash bench/search_bench.sh [BUILD_DIR]     (default: build-bench, Release)
#
# Downloads the package with npm into bench/.cache (not in the repository)
# and installs ripgrep; not run by CI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${1:-build-bench}
cache=${VELLUMINE_BENCH_CACHE:-$root/bench/.cache}
runs=${RUNS:-15}

command -v rg >/dev/null || { apt-get install -y -qq ripgrep >/dev/null; }
bash scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=Release -DVELLUMINE_TESTS=OFF -DVELLUMINE_GUI=OFF >/dev/null
bin=$build/bin
source bench/chinese_poetry.sh
package=$(fetch_chinese_poetry "$cache")

# The replicated package: every poem file linked five times under new numbers.
rep="$cache/replicated5"
if [ ! -d "$rep/dist/quantangshi" ]; then
  mkdir -p "$rep/dist/quantangshi"
  for f in "$package"/dist/quantangshi/poet.{tang,song}.*.json; do
    base=$(basename "$f")
    kind=${base%%.[0-9]*}; num=${base#"$kind".}; num=${num%.json}
    for c in 0 1 2 3 4; do ln -sf "$f" "$rep/dist/quantangshi/$kind.$((c * 10000000 + num)).json"; done
  done
fi

for name in x1 x5; do
  src=$package; [ "$name" = x5 ] && src=$rep
  ds="$cache/data-$name"
  if [ ! -f "$ds/Index-idx.h" ]; then
    "$bin/vellumine-build" --quiet --no-variants --books tang,song --texts "$cache/texts-$name.txt" \
      --chinese-poetry "$src" "$ds"
  fi
done

python3 - "$cache" "$bin" "$runs" <<'PY'
import os, sqlite3, statistics, subprocess, sys, time
cache, bin_dir, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
queries = [  # label, vellumine args, rg pipeline, fts per-character, fts trigram
    ("月", ["月"], [["-c", "月"]], '"月"', ("like", "%月%")),
    ("明月", ["明月"], [["-c", "明月"]], '"明 月"', ("like", "%明月%")),
    ("春風", ["春風"], [["-c", "春風"]], '"春 風"', ("like", "%春風%")),
    ("明月 AND 故鄉", ["明月 故鄉"], [["明月"], ["-c", "故鄉"]], '"明 月" AND "故 鄉"',
     ("like2", "%明月%", "%故鄉%")),
    ("明月 OR 故鄉", ["--mode", "or", "明月 故鄉"], [["-c", "-e", "明月", "-e", "故鄉"]],
     '"明 月" OR "故 鄉"', ("likeor", "%明月%", "%故鄉%")),
    ("白?山", ["白?山"], [["-c", "白.山"]], 'NEAR("白" "山", 1)', ("like", "%白_山%")),
    ("明*月", ["明*月"], [["-c", "明.{0,300}月"]], 'NEAR("明" "月", 300)', ("glob", "*明*月*")),
]

def median_time(fn, n=runs):
    times = []
    for _ in range(n):
        t = time.perf_counter(); fn(); times.append(time.perf_counter() - t)
    return statistics.median(times) * 1000

def build_fts(name):
    db = os.path.join(cache, f"fts-{name}.sqlite")
    if os.path.exists(db):
        return db
    con = sqlite3.connect(db)
    con.execute("create virtual table chars using fts5(t)")
    con.execute("create virtual table tri using fts5(t, tokenize='trigram')")
    with open(os.path.join(cache, f"texts-{name}.txt"), encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f]
    con.executemany("insert into chars values (?)", ((" ".join(l),) for l in lines))
    con.executemany("insert into tri values (?)", ((l,) for l in lines))
    con.commit()
    con.execute("insert into chars(chars) values('optimize')")
    con.execute("insert into tri(tri) values('optimize')")
    con.commit()
    con.close()
    return db

def query_bench(name):
    out = subprocess.run([os.path.join(bin_dir, "query_bench"), "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true", "--benchmark_format=csv"],
                         env={**os.environ, "VELLUMINE_BENCH_DATA": os.path.join(cache, f"data-{name}")},
                         capture_output=True, text=True, check=True).stdout
    result = {}
    for line in out.splitlines():
        if "_median" in line:
            cells = line.split(",")
            label = cells[0].strip('"').replace("_median", "")
            # name, iterations, real_time (ms), cpu_time, time_unit, bytes_per_second, ...
            result[label] = (float(cells[2]), float(cells[5]) if cells[5] else 0.0)
    return result

for name in ["x1", "x5"]:
    ds = os.path.join(cache, f"data-{name}")
    texts = os.path.join(cache, f"texts-{name}.txt")
    chars = sum(len(l) - 1 for l in open(texts, encoding="utf-8"))
    db = build_fts(name)
    con = sqlite3.connect(db)
    inproc = query_bench(name)
    print(f"\n## {name}: {chars/1e6:.1f} M characters, {sum(1 for _ in open(texts, encoding='utf-8'))} pages")
    print("| query | vellumine-search (process) | ripgrep -c (process) | ratio | vellumine query | FTS5 per-char | ratio | FTS5 trigram (scan) | ratio | posting bytes read per second |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for label, vargs, rg, fts_chars, fts_tri in queries:
        v = median_time(lambda: subprocess.run([os.path.join(bin_dir, "vellumine-search"), "--data", ds,
                                                "--no-variants", "--json"] + vargs,
                                               stdout=subprocess.DEVNULL, check=True))
        def run_rg():
            if len(rg) == 1:
                subprocess.run(["rg"] + rg[0] + [texts], stdout=subprocess.DEVNULL)
            else:
                p1 = subprocess.Popen(["rg"] + rg[0] + [texts], stdout=subprocess.PIPE)
                subprocess.run(["rg"] + rg[1], stdin=p1.stdout, stdout=subprocess.DEVNULL)
                p1.wait()
        r = median_time(run_rg)
        c = median_time(lambda: con.execute("select count(*) from chars where chars match ?", (fts_chars,)).fetchone())
        # The trigram index answers no substring shorter than three
        # characters (it returns no rows for them), and every benchmark word
        # is shorter: those queries scan the table ("t || ''" keeps FTS5
        # from taking the pattern).
        kind = fts_tri[0]
        if kind == "like":
            sql, args = "select count(*) from tri where (t || '') like ?", (fts_tri[1],)
        elif kind == "glob":
            sql, args = "select count(*) from tri where (t || '') glob ?", (fts_tri[1],)
        elif kind == "like2":
            sql, args = "select count(*) from tri where (t || '') like ? and (t || '') like ?", fts_tri[1:]
        else:
            sql, args = "select count(*) from tri where (t || '') like ? or (t || '') like ?", fts_tri[1:]
        t = median_time(lambda: con.execute(sql, args).fetchone(), n=max(3, runs // 3))
        q, bps = inproc.get(label, (float("nan"), 0.0))
        mem = f"{bps/1e9:.2f} GB/s" if bps else "-"
        print(f"| {label} | {v:.1f} ms | {r:.1f} ms | {r/v:.1f}× | {q:.3f} ms | {c:.2f} ms | {c/q:.0f}× | {t:.1f} ms | {t/q:.0f}× | {mem} |")
    con.close()
PY
