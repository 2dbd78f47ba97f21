// What a desktop user waits for between Enter in the search box and a
// filled result list with the first result page shown, stage by stage and
// as one path, in-process:
//
//   open     OpenTextPart (full text) on a fresh data set object
//   contents CContents::Load of the data set's contents file, clamped to
//            its pages (the panel loads it beside the data set)
//   search   SearchAnd with variants
//   collect  the rows as the desktop keeps them (PageOrderedRows::Collect)
//            over the whole collection (range null), and over the top-level
//            entry holding the most pages
//   collect_sorted  CollectResults in page-number order over the whole
//            collection: every row ordered and placed
//   list_page  list page 1, the middle one and the last one picked out,
//            ordered and named (PageOrderedRows::Slice, NameRows)
//   all_rows every row in order, as the distribution report reads them
//            (PageOrderedRows::AllRows)
//   format   the four column texts of list page 1 (category, book, volume,
//            page number in decimal) as UTF-8
//   compose  GetHitPage of the first row's page (full text, variants)
//   path_warm   search, collect the rows, order and name list page 1 (100
//               rows), compose the first result page: on the open data set
//               whose pages earlier iterations touched, the rows' memory
//               reused, as for every search after the first
//   path_first  the same on a data set opened just before (open included):
//               the first search after opening, every page it touches
//               faulted in (from the page cache; a cold disk is not measured)
//   first       the first search once, step by step: each step's milliseconds
//               and minor faults are counters. Run it alone, in a fresh
//               process: desktop_search_bench --benchmark_filter='^first/月/'
//
// Each stage is reported with the result pages and the minor and major page
// faults per iteration (getrusage). The data set is taken from
// VELLUMINE_BENCH_DATA, else from the folder of this program (where the
// build puts the sample data set):
//
//   VELLUMINE_BENCH_DATA=DIR desktop_search_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "search/code_converter.h"
#include "search/contents.h"
#include "search/index.h"
#include "search/keyword_search.h"

namespace {

namespace fs = std::filesystem;

struct DataSet {
    DataSet() {
        const char* env = std::getenv("VELLUMINE_BENCH_DATA");
        fs::path dir = env ? fs::path(env) : platform::ExecutableDir();
        folder = platform::PathToU16(dir);
        contents.Load(dir / "dwtk.dir");
        for (const auto& top : contents.m_pRoot->children)
            if (!largestTop || top->docNo > largestTop->docNo) largestTop = top.get();
        if (!OpenTextPart(index, folder, TextPart::kFullText)) {
            std::cerr << "no data set in the folder (set VELLUMINE_BENCH_DATA)\n";
            std::exit(3);
        }
    }

    std::u16string folder;
    CContents contents;
    const ContentsNodeTag* largestTop = nullptr;  // the top-level entry holding the most pages
    CIndex index;  // open on the full text
};

DataSet& Data() {
    static DataSet data;
    return data;
}

// Page faults of this process so far.
struct Faults {
    long minor = 0, major = 0;
    static Faults Now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return {usage.ru_minflt, usage.ru_majflt};
    }
};

// Times the loop body and reports the faults per iteration.
template <class Body>
void Measure(benchmark::State& state, Body body) {
    const Faults before = Faults::Now();
    for (auto _ : state) body();
    const Faults after = Faults::Now();
    state.counters["minflt"] =
        benchmark::Counter(static_cast<double>(after.minor - before.minor), benchmark::Counter::kAvgIterations);
    state.counters["majflt"] =
        benchmark::Counter(static_cast<double>(after.major - before.major), benchmark::Counter::kAvgIterations);
}

// The keyword as the search leaves it (U+3000 between words), and its rows.
OrderedSearchResults SearchOnce(DataSet& d, const std::u16string& keyword, const ContentsNodeTag* range) {
    OrderedSearchResults results;
    RunKeywordSearch(d.index, {keyword, MatchMode::kAnd, true}, &d.contents, range, results);
    return results;
}

std::string ToUtf8(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    CCodeConverter::Utf16ToUtf8(text, bytes, CCodeConverter::kLenient);
    return std::string(bytes.begin(), bytes.end());
}

// The column texts of list page 1, as the list control gets them.
std::vector<std::string> FormatListPage(const PageOrderedRows& rows) {
    std::vector<std::string> cells;
    for (const SearchNodeTag& row : NameRows(rows.Slice(0, kRowsPerListPage))) {
        cells.push_back(ToUtf8(row.category));
        cells.push_back(ToUtf8(row.bookName));
        cells.push_back(ToUtf8(row.volumeName));
        char number[16];
        cells.emplace_back(number, std::to_chars(number, number + sizeof number, row.pageNo).ptr);
    }
    return cells;
}

int ComposeFirst(DataSet& d, const std::u16string& keyword, const PageOrderedRows& rows) {
    if (rows.empty()) return 0;
    std::vector<std::uint8_t> page;
    int anchors = d.index.GetHitPage(static_cast<std::int32_t>(rows.Slice(0, 1).front().page), page, keyword,
                                     ScopeOf(TextPart::kFullText), true);
    benchmark::DoNotOptimize(page.data());
    return anchors;
}

void Open(benchmark::State& state, std::u16string) {
    DataSet& d = Data();
    Measure(state, [&] {
        CIndex index;
        if (!OpenTextPart(index, d.folder, TextPart::kFullText)) state.SkipWithError("open failed");
    });
}

void Contents(benchmark::State& state, std::u16string) {
    DataSet& d = Data();
    const fs::path file = platform::PathFromU16(d.folder) / "dwtk.dir";
    std::size_t records = 0;
    Measure(state, [&] {
        CContents contents;
        if (!contents.Load(file, d.index.GetPageCount())) state.SkipWithError("no contents file");
        records = contents.m_records.size();
    });
    state.counters["records"] = static_cast<double>(records);
}

void Search(benchmark::State& state, std::u16string keyword) {
    DataSet& d = Data();
    Measure(state, [&] {
        std::u16string k = keyword;
        d.index.SearchAnd(k, true);
    });
    state.counters["pages"] = static_cast<double>(d.index.GetResultPages().size());
}

void Collect(benchmark::State& state, std::u16string keyword, bool largestTop) {
    DataSet& d = Data();
    d.index.SearchAnd(keyword, true);
    const ContentsNodeTag* range = largestTop ? d.largestTop : nullptr;
    std::size_t rows = 0;
    PageOrderedRows collected;
    Measure(state, [&] {
        collected.Collect(d.index.GetResultPages(), d.index.GetResultCounts(), &d.contents, range);
        rows = collected.size();
    });
    state.counters["pages"] = static_cast<double>(rows);
}

void CollectAll(benchmark::State& state, std::u16string keyword) { Collect(state, keyword, false); }
void CollectTop(benchmark::State& state, std::u16string keyword) { Collect(state, keyword, true); }

void CollectSorted(benchmark::State& state, std::u16string keyword) {
    DataSet& d = Data();
    d.index.SearchAnd(keyword, true);
    std::size_t rows = 0;
    ResultRows collected;
    Measure(state, [&] {
        CollectResults(d.index.GetResultPages(), d.index.GetResultCounts(), &d.contents, nullptr,
                       RowOrder::kByPageNumber, collected);
        rows = collected.size();
    });
    state.counters["pages"] = static_cast<double>(rows);
}

void ListPage(benchmark::State& state, std::u16string keyword) {
    DataSet& d = Data();
    const OrderedSearchResults searched = SearchOnce(d, keyword, nullptr);
    const std::size_t pages = static_cast<std::size_t>(ListPageCount(searched.rows.size()));
    Measure(state, [&] {
        for (std::size_t page : {std::size_t{0}, pages / 2, pages ? pages - 1 : 0})
            benchmark::DoNotOptimize(NameRows(searched.rows.Slice(page * kRowsPerListPage, kRowsPerListPage)).data());
    });
    state.counters["pages"] = static_cast<double>(searched.rows.size());
}

void AllRows(benchmark::State& state, std::u16string keyword) {
    DataSet& d = Data();
    const OrderedSearchResults searched = SearchOnce(d, keyword, nullptr);
    ResultRows rows;
    Measure(state, [&] { searched.rows.AllRows(rows); });
    state.counters["pages"] = static_cast<double>(rows.size());
}

void Format(benchmark::State& state, std::u16string keyword) {
    DataSet& d = Data();
    const OrderedSearchResults searched = SearchOnce(d, keyword, nullptr);
    Measure(state, [&] { benchmark::DoNotOptimize(FormatListPage(searched.rows).data()); });
    state.counters["pages"] = static_cast<double>(searched.rows.size());
}

void Compose(benchmark::State& state, std::u16string keyword) {
    DataSet& d = Data();
    const OrderedSearchResults searched = SearchOnce(d, keyword, nullptr);
    int anchors = 0;
    Measure(state, [&] { anchors = ComposeFirst(d, searched.keyword, searched.rows); });
    state.counters["anchors"] = anchors;
}

// The desktop path after Enter: search, collect, order and name list page 1,
// compose the first row's page. Returns the rows.
std::size_t RunPath(CIndex& index, DataSet& d, const std::u16string& keyword, OrderedSearchResults& results) {
    RunKeywordSearch(index, {keyword, MatchMode::kAnd, true}, &d.contents, nullptr, results);
    benchmark::DoNotOptimize(FormatListPage(results.rows).data());
    if (!results.rows.empty()) {
        std::vector<std::uint8_t> page;
        index.GetHitPage(static_cast<std::int32_t>(results.rows.Slice(0, 1).front().page), page, results.keyword,
                         ScopeOf(TextPart::kFullText), true);
        benchmark::DoNotOptimize(page.data());
    }
    return results.rows.size();
}

void PathWarm(benchmark::State& state, std::u16string keyword) {
    DataSet& d = Data();
    OrderedSearchResults results;
    RunPath(d.index, d, keyword, results);
    std::size_t rows = 0;
    Measure(state, [&] { rows = RunPath(d.index, d, keyword, results); });
    state.counters["pages"] = static_cast<double>(rows);
}

void PathFirst(benchmark::State& state, std::u16string keyword) {
    DataSet& d = Data();
    std::size_t rows = 0;
    Measure(state, [&] {
        CIndex index;
        if (!OpenTextPart(index, d.folder, TextPart::kFullText)) state.SkipWithError("open failed");
        OrderedSearchResults results;
        rows = RunPath(index, d, keyword, results);
    });
    state.counters["pages"] = static_cast<double>(rows);
}

void First(benchmark::State& state, std::u16string keyword) {
    DataSet& d = Data();
    for (auto _ : state) {
        // Times `body` as the step `name`.
        auto step = [&state](const char* name, auto body) {
            const Faults before = Faults::Now();
            const auto start = std::chrono::steady_clock::now();
            body();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            state.counters[std::string(name) + "_ms"] = took.count();
            state.counters[std::string(name) + "_flt"] = static_cast<double>(Faults::Now().minor - before.minor);
        };
        CIndex index;
        OrderedSearchResults results;
        step("open", [&] {
            if (!OpenTextPart(index, d.folder, TextPart::kFullText)) state.SkipWithError("open failed");
        });
        step("search", [&] {
            results.keyword = keyword;
            index.SearchAnd(results.keyword, true);
        });
        step("collect", [&] {
            results.rows.Collect(index.GetResultPages(), index.GetResultCounts(), &d.contents, nullptr);
        });
        step("format", [&] { benchmark::DoNotOptimize(FormatListPage(results.rows).data()); });
        step("compose", [&] {
            if (results.rows.empty()) return;
            std::vector<std::uint8_t> page;
            index.GetHitPage(static_cast<std::int32_t>(results.rows.Slice(0, 1).front().page), page, results.keyword,
                             ScopeOf(TextPart::kFullText), true);
            benchmark::DoNotOptimize(page.data());
        });
        state.counters["pages"] = static_cast<double>(results.rows.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    struct Stage {
        const char* name;
        void (*run)(benchmark::State&, std::u16string);
    } stages[] = {{"open", Open},
                  {"contents", Contents},
                  {"search", Search},
                  {"collect", CollectAll},
                  {"collect_top", CollectTop},
                  {"collect_sorted", CollectSorted},
                  {"list_page", ListPage},
                  {"all_rows", AllRows},
                  {"format", Format},
                  {"compose", Compose},
                  {"path_warm", PathWarm},
                  {"path_first", PathFirst},
                  {"first", First}};
    struct Keyword {
        const char* name;
        std::u16string text;
    } keywords[] = {{"月", u"月"}, {"明月", u"明月"}, {"春風", u"春風"}, {"山", u"山"}, {"長安", u"長安"}};
    for (const Keyword& keyword : keywords)
        for (const Stage& stage : stages) {
            auto* bench = benchmark::RegisterBenchmark((std::string(stage.name) + "/" + keyword.name).c_str(),
                                                       stage.run, keyword.text);
            bench->Unit(benchmark::kMillisecond);
            if (stage.run == First) bench->Iterations(1);
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
