// Result pages (CIndex::GetHitPage) on the largest page of a data set: what
// the desktop program composes when a row is chosen, and what
// vellumine-search --show --highlight prints. Keywords of every form, with
// the variant option (as the desktop searches by default) and without, and
// two hostile ones: the longest word a search takes, and a word of many
// "*" chunks.
//
// Only CIndex's public calls are used, so the same file builds against
// older trees for a before/after comparison.
//
//   VELLUMINE_BENCH_DATA=DIR hit_page_bench [benchmark options]
//   (without it, the data set beside this program: the sample collection)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "search/index.h"

namespace {

namespace fs = std::filesystem;

struct LargestPage {
    CIndex index;
    std::int32_t record = -1;
    std::size_t bytes = 0;

    LargestPage() {
        const char* env = std::getenv("VELLUMINE_BENCH_DATA");
        const fs::path dir = env ? fs::path(env) : platform::ExecutableDir();
        if (!index.Open(platform::PathToU16(dir), u"Index", 0)) {
            std::cerr << "no data set in the folder (set VELLUMINE_BENCH_DATA)\n";
            std::exit(3);
        }
        std::vector<std::uint8_t> page;
        for (std::uint32_t r = 0; r < index.GetPageCount(); ++r) {
            if (index.ReadPage(static_cast<std::int32_t>(r), page) && page.size() > bytes) {
                bytes = page.size();
                record = static_cast<std::int32_t>(r);
            }
        }
        std::cerr << "largest page: record " << record << ", " << bytes << " bytes\n";
    }
};

LargestPage& Page() {
    static LargestPage page;
    return page;
}

std::u16string Repeat(const std::u16string& piece, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

const std::vector<std::u16string>& Keywords() {
    static const std::vector<std::u16string> keywords = {
        u"月",
        u"明月",
        u"白\u3000山",
        u"白?山",
        u"明*月",
        u"春*風\u3000花\u3000山*水*雲",
        Repeat(u"山水", 149),     // the longest word a search takes (298 characters)
        Repeat(u"山*", 149),      // 149 chunks
    };
    return keywords;
}

void BM_LargestPage(benchmark::State& state) {
    LargestPage& p = Page();
    const std::u16string& keyword = Keywords()[static_cast<std::size_t>(state.range(0))];
    const bool variants = state.range(1) != 0;
    std::vector<std::uint8_t> out;
    int anchors = 0;
    for (auto _ : state) {
        anchors = p.index.GetHitPage(p.record, out, keyword, 0, variants);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["anchors"] = anchors;
    state.counters["page_bytes"] = static_cast<double>(p.bytes);
}

}  // namespace

BENCHMARK(BM_LargestPage)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {1, 0}})
    ->ArgNames({"keyword", "variants"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
