// Query time inside the process: the benchmark queries run with SearchAnd /
// SearchOr on a data set, without variants, each reported with the number
// of result pages and the posting-list bytes its characters own.
//
// `first/QUERY/mapped` and `first/QUERY/windows` time the query as the
// first search after opening the data set (the open itself not timed), with
// its lists read in the mapping, which is fresh and faults them in, or read
// into windows (QueryMatcher::SetListReading); the page faults of the search
// are reported per search as `faults`.
//
//   VELLUMINE_BENCH_DATA=DIR query_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include <sys/resource.h>

#include "platform/utf8.h"
#include "search/code_converter.h"
#include "search/index.h"

namespace {

struct Query {
    const char* name;
    const char* keyword;
    bool orMode;
};

const Query kQueries[] = {
    {"月", "月", false},           {"明月", "明月", false},
    {"春風", "春風", false},       {"長安", "長安", false},
    {"明月 AND 故鄉", "明月 故鄉", false},
    {"明月 OR 故鄉", "明月 故鄉", true}, {"白?山", "白?山", false},
    {"明*月", "明*月", false},
    // A common character beside a rare one: 月 is 135 times as long as 蝕.
    {"月蝕", "月蝕", false},
};

std::u16string DataFolder() {
    const char* dir = std::getenv("VELLUMINE_BENCH_DATA");
    if (!dir) {
        std::cerr << "set VELLUMINE_BENCH_DATA to a data set folder\n";
        std::exit(2);
    }
    return platform::Utf8ToU16(dir);
}

CIndex& Index() {
    static CIndex index;
    static bool opened = [] {
        if (!index.Open(DataFolder(), u"Index", 0)) std::exit(3);
        return true;
    }();
    (void)opened;
    return index;
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

void Search(CIndex& index, const std::u16string& keyword, bool orMode) {
    std::u16string buffer = keyword;
    if (orMode) index.SearchOr(buffer, false);
    else index.SearchAnd(buffer, false);
    benchmark::DoNotOptimize(index.m_nResultCount);
}

// Bytes of the posting lists of the query's characters.
std::uint64_t PostingBytes(CIndex& index, const std::u16string& keyword) {
    std::uint64_t total = 0;
    for (char16_t c : keyword) {
        std::int32_t id = CCodeConverter::GetCharId(c);
        PostingCursor cursor;
        if (id < 0 || !index.StartPostingList(static_cast<std::uint32_t>(id), &cursor)) continue;
        while (cursor.ReadPageEntry() && !cursor.AtLastPage()) {
        }
        cursor.SkipPositions();
        total += cursor.BytesPassed();
    }
    return total;
}

void RunQuery(benchmark::State& state, const Query& query) {
    CIndex& index = Index();
    const std::u16string keyword = platform::Utf8ToU16(query.keyword);
    for (auto _ : state) Search(index, keyword, query.orMode);
    std::uint64_t bytes = PostingBytes(index, keyword);
    state.counters["pages"] = static_cast<double>(index.m_nResultCount);
    state.counters["posting_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}

// The query as the first search on a freshly opened data set.
void RunFirstQuery(benchmark::State& state, const Query& query, CIndex::ListReading reading) {
    const std::u16string folder = DataFolder();
    const std::u16string keyword = platform::Utf8ToU16(query.keyword);
    std::optional<CIndex> index;
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        index.emplace();
        index->SetListReading(reading);
        if (!index->Open(folder, u"Index", 0)) std::exit(3);
        const long before = MinorFaults();
        state.ResumeTiming();
        Search(*index, keyword, query.orMode);
        state.PauseTiming();
        faults += MinorFaults() - before;
        index.reset();
        state.ResumeTiming();
    }
    state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

}  // namespace

int main(int argc, char** argv) {
    for (const Query& query : kQueries)
        benchmark::RegisterBenchmark(query.name, [&query](benchmark::State& s) { RunQuery(s, query); })
            ->Unit(benchmark::kMillisecond);
    for (const Query& query : kQueries) {
        for (auto [reading, name] : {std::pair{CIndex::ListReading::kMapping, "mapped"},
                                     std::pair{CIndex::ListReading::kWindows, "windows"}}) {
            benchmark::RegisterBenchmark((std::string("first/") + query.name + "/" + name).c_str(),
                                         [&query, reading](benchmark::State& s) { RunFirstQuery(s, query, reading); })
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
