// Result pages (CIndex::GetHitPage) on pages of the sample collection: a
// one-character keyword, a ten-character keyword whose characters have three
// forms each (59,049 spellings), keywords beyond the spelling cap, and a
// long keyword with an ASCII letter on a page of its own.
//
// The data set is taken from VELLUMINE_DATA, else from the folder of this
// program (where the build puts the sample data set); without one, a page
// of classical text is generated into a temporary folder. The variant table
// is replaced by one made for each keyword, whose extra forms are other
// characters of the same page, so that the cut walk cannot stop early.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/coding.h"
#include "platform/paths.h"
#include "platform/unicode.h"
#include "search/code_converter.h"
#include "search/hit_page.h"
#include "search/index.h"
#include "store/content_mask.h"
#include "store/page_composer.h"

namespace {

namespace fs = std::filesystem;

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    unicode::ForEachCodePoint(s, [&](std::uint32_t c) { out.push_back(c); });
    return out;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void AppendLE32(std::string& out, std::uint32_t v) {
    std::uint8_t bytes[4];
    coding::PutLE32(bytes, v);
    out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// A data set of one page (odd page number, `cell` the text in the second
// cell) with empty indexes and the variant file `variants`, in `folder` of
// the temporary folder.
fs::path WriteOnePageDataSet(const char* folder, const std::string& cell,
                             const std::string& variants) {
    std::string page = "<html><head><title>離騷</title></head><body><table><tr><TD>楚辭</TD><TD>" + cell +
                       "</TD></tr></table></body></html>";
    fs::path dir = fs::temp_directory_path() / folder;
    fs::create_directories(dir);
    std::string content;
    for (char c : page) content.push_back(static_cast<char>(c ^ kContentMask));
    std::string directory;
    AppendLE32(directory, 1);
    AppendLE32(directory, 64);
    directory.resize(268, '\0');
    std::string name = "x\\1.htm";
    name.resize(64, '\0');
    directory += name;
    AppendLE32(directory, static_cast<std::uint32_t>(content.size()));
    AppendLE32(directory, static_cast<std::uint32_t>(content.size()));
    WriteFile(dir / "Index-fl.h", directory);
    WriteFile(dir / "Index-fl.cnt", content);
    std::string header(400000, '\xFF');
    header.resize(1400000, '\0');
    for (const char* base : {"Index", "Index_content", "Index_desc"}) {
        WriteFile(dir / (std::string(base) + "-idx.h"), header);
        WriteFile(dir / (std::string(base) + "-idx.m"), std::string(4096, '\0'));
    }
    WriteFile(dir / "yitizi.txt", variants);
    return dir;
}

// The generated page used when no sample data set is at hand.
fs::path WriteGeneratedDataSet() {
    const char* lines[] = {"帝高陽之苗裔兮朕皇考曰伯庸",   "攝提貞于孟陬兮惟庚寅吾以降",
                           "皇覽揆余初度兮肇錫余以嘉名",   "名余曰正則兮字余曰靈均",
                           "紛吾既有此內美兮又重之以脩能", "扈江離與辟芷兮紉秋蘭以為佩"};
    std::string cell = "<h4>離騷</h4>";
    for (int round = 0; round < 4; ++round)
        for (const char* line : lines)
            cell += std::string("<p>") + line + "，<font size=-1 color=\"#993366\">注" + line +
                    "</font></p>";
    return WriteOnePageDataSet("vellumine_hit_page_bench", cell, "");
}

struct Page {
    std::int32_t record = -1;
    std::string cell;  // working cell
};

class Setup {
public:
    static Setup& Get() {
        static Setup setup;
        return setup;
    }

    CIndex index;
    Page typical;  // working cell of median length
    Page longest;
    fs::path variantDir = fs::temp_directory_path() / "vellumine_hit_page_bench_variants";
    bool sample = false;

    // A keyword of `n` characters of the page's text, every character given
    // `forms` - 1 further forms taken from other characters of the page.
    std::u16string MakeKeyword(const Page& page, std::size_t n, int forms, bool wildcards = false) {
        // The text of the cell without its tags, the longest run first.
        std::vector<std::u32string> runs;
        std::size_t pos = 0;
        while (pos < page.cell.size()) {
            std::size_t lt = page.cell.find('<', pos);
            if (lt == std::string::npos) lt = page.cell.size();
            if (lt > pos) runs.push_back(DecodeUtf8(std::string_view(page.cell).substr(pos, lt - pos)));
            std::size_t gt = page.cell.find('>', lt);
            pos = gt == std::string::npos ? page.cell.size() : gt + 1;
        }
        std::stable_sort(runs.begin(), runs.end(),
                         [](const auto& a, const auto& b) { return a.size() > b.size(); });
        std::u32string chars;
        for (const auto& run : runs)
            for (char32_t c : run)
                if (c > 0x2000 && c < 0x10000 && chars.size() < n) chars.push_back(c);
        std::u32string others;
        for (const auto& run : runs)
            for (char32_t c : run)
                if (c > 0x3400 && c < 0x10000 && chars.find(c) == std::u32string::npos &&
                    others.find(c) == std::u32string::npos)
                    others.push_back(c);
        for (char32_t c = 0x4E00; others.size() < n * forms; ++c)
            if (chars.find(c) == std::u32string::npos && others.find(c) == std::u32string::npos)
                others.push_back(c);

        std::string file;
        std::u16string keyword;
        std::size_t next = 0;
        for (char32_t c : chars) {
            if (wildcards && !keyword.empty()) keyword += u'?';
            keyword += static_cast<char16_t>(c);
            char field[16];
            std::snprintf(field, sizeof field, "%X", static_cast<unsigned>(c));
            file += field;
            for (int f = 1; f < forms; ++f) {
                std::snprintf(field, sizeof field, ",%X", static_cast<unsigned>(others[next++]));
                file += field;
            }
            file += "\n";
        }
        fs::create_directories(variantDir);
        WriteFile(variantDir / "yitizi.txt", file);
        index.LoadVariants(platform::PathToU16(variantDir));
        return keyword;
    }

private:
    Setup() {
        fs::path dir;
        if (const char* env = std::getenv("VELLUMINE_DATA")) dir = env;
        else dir = platform::ExecutableDir();
        sample = fs::exists(dir / "Index-fl.h");
        if (!sample) dir = WriteGeneratedDataSet();
        if (!index.Open(platform::PathToU16(dir), u"Index", CIndex::kFullText)) std::abort();

        std::vector<Page> pages;
        for (std::uint32_t r = 0; r < index.GetPageCount(); ++r) {
            HitPageBuilder builder;
            if (StartHitPage(index.m_fileList, static_cast<std::int32_t>(r), 0, builder))
                pages.push_back({static_cast<std::int32_t>(r), builder.CellText()});
        }
        std::sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return a.cell.size() < b.cell.size(); });
        typical = pages[pages.size() / 2];
        longest = pages.back();
    }
};

void Report(benchmark::State& state, const Page& page, int anchors, double spellings) {
    state.counters["cell_bytes"] = static_cast<double>(page.cell.size());
    state.counters["anchors"] = anchors;
    state.counters["spellings"] = spellings;
}

// Spellings of `keyword` (inf beyond the range of a double).
double CountSpellings(const CIndex& index, const std::u16string& keyword) {
    double n = 1;
    // A unit in no group is its own only form.
    for (char16_t u : keyword)
        n *= static_cast<double>(std::max<std::size_t>(index.GetVariants(u).size(), 1));
    return n;
}

const Page& PageOf(benchmark::State& state) {
    return state.range(0) == 0 ? Setup::Get().typical : Setup::Get().longest;
}

void BM_OneCharacter(benchmark::State& state) {
    Setup& s = Setup::Get();
    const Page& page = PageOf(state);
    std::u16string keyword = s.MakeKeyword(page, 1, 3);
    const bool variants = state.range(1) != 0;
    int anchors = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> out;
        anchors = s.index.GetHitPage(page.record, out, keyword, 0, variants);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, page, anchors, variants ? 3 : 1);
}

// `n` characters with three forms each; arg 2 selects the walk: 0 bounded,
// 1 plain (every spelling up to the cap, each one checked on its own).
void RunSpellings(benchmark::State& state, std::size_t n, bool wildcards) {
    Setup& s = Setup::Get();
    const Page& page = PageOf(state);
    std::u16string keyword = s.MakeKeyword(page, n, 3, wildcards);
    const SpellingWalk walk = state.range(1) == 0 ? SpellingWalk::kBounded : SpellingWalk::kPlain;
    int anchors = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> out;
        anchors = BuildVariantHitPage(s.index, page.record, out, keyword, 0, kMaxHitSpellings, walk);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, page, anchors, CountSpellings(s.index, keyword));
}

void BM_TenCharacters59049(benchmark::State& state) { RunSpellings(state, 10, false); }
void BM_TwelveCharactersOverCap(benchmark::State& state) { RunSpellings(state, 12, false); }
// Single-character literals between "?" gaps: nothing to cut, the cap is
// the only bound.
void BM_WildcardsOverCap(benchmark::State& state) { RunSpellings(state, 12, true); }

// A keyword of range(0) units: 山 repeated, with an ASCII letter twelve
// units before its end, 山 having the forms 水 and 月. The page holds long
// runs of 山 followed by 水月, so every literal of the spellings is made of
// pieces found on the page, yet no spelling with the letter occurs there.
void BM_LongKeywordWithAsciiLetter(benchmark::State& state) {
    static CIndex index;
    static Page page;
    if (page.record < 0) {
        std::string cell;
        for (int run = 0; run < 40; ++run) {
            cell += "<p>";
            for (int i = 0; i < 60; ++i) cell += "山";
            cell += "水月</p>";
        }
        fs::path dir =
            WriteOnePageDataSet("vellumine_hit_page_bench_ascii", cell, "5C71,6C34,6708\n");
        if (!index.Open(platform::PathToU16(dir), u"Index", CIndex::kFullText)) std::abort();
        page = {0, cell};
    }
    const auto n = static_cast<std::size_t>(state.range(0));
    std::u16string keyword(n, u'山');
    keyword[n - 12] = u'a';
    int anchors = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> out;
        anchors = index.GetHitPage(page.record, out, keyword, 0, true);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, page, anchors, CountSpellings(index, keyword));
}

// Args: page (0 typical, 1 longest), variants / walk.
BENCHMARK(BM_OneCharacter)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenCharacters59049)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwelveCharactersOverCap)->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WildcardsOverCap)->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMillisecond)->Iterations(3);
// Arg: keyword units.
BENCHMARK(BM_LongKeywordWithAsciiLetter)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
