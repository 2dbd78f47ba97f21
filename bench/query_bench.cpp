// Query time inside the process: the benchmark queries run with SearchAnd /
// SearchOr on a data set, without variants, each reported with the number
// of result pages and the posting-list bytes its characters own.
//
//   VELLUMINE_BENCH_DATA=DIR query_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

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
};

CIndex& Index() {
    static CIndex index;
    static bool opened = [] {
        const char* dir = std::getenv("VELLUMINE_BENCH_DATA");
        if (!dir) {
            std::cerr << "set VELLUMINE_BENCH_DATA to a data set folder\n";
            std::exit(2);
        }
        if (!index.Open(platform::Utf8ToU16(dir), u"Index", 0)) std::exit(3);
        return true;
    }();
    (void)opened;
    return index;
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
    for (auto _ : state) {
        std::u16string buffer = keyword;
        if (query.orMode) index.SearchOr(buffer, false);
        else index.SearchAnd(buffer, false);
        benchmark::DoNotOptimize(index.m_nResultCount);
    }
    std::uint64_t bytes = PostingBytes(index, keyword);
    state.counters["pages"] = static_cast<double>(index.m_nResultCount);
    state.counters["posting_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}

}  // namespace

int main(int argc, char** argv) {
    for (const Query& query : kQueries)
        benchmark::RegisterBenchmark(query.name, [&query](benchmark::State& s) { RunQuery(s, query); })
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
