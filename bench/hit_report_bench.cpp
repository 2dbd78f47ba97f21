// The two reports of a search result, in-process, for the keyword 月 (full
// text, variants, the whole collection), on the data set in
// VELLUMINE_BENCH_DATA (else the one beside this program):
//
//   distribution/<order>  what the desktop does for the distribution page:
//                         DistributeHits of the rows and
//                         ComposeDistributionPage. Goal: under 20 ms on the
//                         whole chinese-poetry package.
//   groups/<level>        GroupResultRows at one level (vellumine-search --by)
//   context/<page>        GetHitsInContext of one result page, 8 characters
//                         a side (a row's tooltip, a line of --context): the
//                         row with the median hits (0) and the one with the
//                         most (1). Goal: under 1 ms.
//   result_page/<page>    GetHitPage of the same page, for comparison
//
//   VELLUMINE_BENCH_DATA=DIR hit_report_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "search/contents.h"
#include "search/distribution_page.h"
#include "search/hit_context.h"
#include "search/hit_distribution.h"
#include "search/index.h"
#include "search/keyword_search.h"

namespace {

namespace fs = std::filesystem;

struct Searched {
    CContents contents;
    CIndex index;  // open on the full text
    SearchResults results;
    std::vector<ResultRow> byHits;  // the rows, fewest hits first

    Searched() {
        const char* env = std::getenv("VELLUMINE_BENCH_DATA");
        const fs::path dir = env ? fs::path(env) : platform::ExecutableDir();
        if (!OpenTextPart(index, platform::PathToU16(dir), TextPart::kFullText)) {
            std::cerr << "no data set in the folder (set VELLUMINE_BENCH_DATA)\n";
            std::exit(3);
        }
        contents.Load(dir / "dwtk.dir", index.GetPageCount());
        results = RunKeywordSearch(index, {u"月", MatchMode::kAnd, true}, &contents, nullptr, RowOrder::kAsFound);
        byHits.assign(results.rows.begin(), results.rows.end());
        std::stable_sort(byHits.begin(), byHits.end(),
                         [](const ResultRow& a, const ResultRow& b) { return a.hits < b.hits; });
        if (byHits.empty()) {
            std::cerr << "月 has no hits in this data set\n";
            std::exit(3);
        }
    }
};

Searched& Data() {
    static Searched data;
    return data;
}

const ResultRow& RowOf(benchmark::State& state) {
    const Searched& d = Data();
    return state.range(0) == 0 ? d.byHits[d.byHits.size() / 2] : d.byHits.back();
}

void BM_Distribution(benchmark::State& state) {
    Searched& d = Data();
    const GroupOrder order = state.range(0) == 0 ? GroupOrder::kMostHits : GroupOrder::kContents;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const HitDistribution distribution = DistributeHits(d.results.rows, d.contents, order);
        const std::vector<std::uint8_t> page = ComposeDistributionPage(distribution, d.results.keyword, order);
        bytes = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["rows"] = static_cast<double>(d.results.rows.size());
    state.counters["page_bytes"] = static_cast<double>(bytes);
}

void BM_Groups(benchmark::State& state) {
    Searched& d = Data();
    std::size_t groups = 0;
    for (auto _ : state) {
        const std::vector<HitGroup> g =
            GroupResultRows(d.results.rows, d.contents, static_cast<HitGrouping>(state.range(0)),
                            GroupOrder::kMostHits);
        groups = g.size();
        benchmark::DoNotOptimize(g.data());
    }
    state.counters["groups"] = static_cast<double>(groups);
}

void BM_Context(benchmark::State& state) {
    Searched& d = Data();
    const ResultRow& row = RowOf(state);
    std::size_t snippets = 0;
    for (auto _ : state) {
        const std::vector<HitSnippet> s = GetHitsInContext(d.index, static_cast<std::int32_t>(row.page),
                                                           d.results.keyword, TextPart::kFullText, true, 8);
        snippets = s.size();
        benchmark::DoNotOptimize(s.data());
    }
    state.counters["page"] = row.page;
    state.counters["snippets"] = static_cast<double>(snippets);
}

void BM_ResultPage(benchmark::State& state) {
    Searched& d = Data();
    const ResultRow& row = RowOf(state);
    int anchors = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> page;
        anchors = d.index.GetHitPage(static_cast<std::int32_t>(row.page), page, d.results.keyword, 0, true);
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["page"] = row.page;
    state.counters["anchors"] = anchors;
}

// Args: order (0 most hits, 1 contents); level (0 category, 1 book, 2
// volume); page (0 median hits, 1 most hits).
BENCHMARK(BM_Distribution)->Name("distribution")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Groups)->Name("groups")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Context)->Name("context")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResultPage)->Name("result_page")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
