// Keywords against the sample data set: the input, read as UTF-16LE (an odd
// last byte is dropped), is the keyword text of an AND and an OR search,
// each with and without variants, on the full text; a result page of the
// first and the last page found is built in a text part the search picks.
//
// What must hold besides "no crash, no slow input": the result lists are
// as long as each other, increasing and inside the store; every page that
// the AND search finds, the OR search finds too; every page found without
// variants is found with them.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/sample_data_set.h"
#include "search/index.h"
#include "store/text_part.h"

namespace {

struct Fixture {
    testlib::TempDir dir;
    CIndex index;
    Fixture() {
        fuzzing::WriteSampleDataSet(dir);
        FUZZ_CHECK(index.Open(dir.U16(), u"Index", FileSetOf(TextPart::kFullText)));
        index.LoadVariants(dir.U16());
    }
};

struct Outcome {
    bool accepted = false;
    std::vector<std::uint32_t> pages;
};

Outcome Search(CIndex& index, const std::u16string& text, bool orMode, bool variants) {
    std::u16string keyword = text;
    // A rejected keyword leaves the previous results: start from none.
    index.m_arrPages.clear();
    index.m_arrCounts.clear();
    Outcome outcome;
    outcome.accepted = CIndex::CountWords(keyword) > 0;
    if (orMode) index.SearchOr(keyword, variants);
    else index.SearchAnd(keyword, variants);
    outcome.pages.assign(index.GetResultPages().begin(), index.GetResultPages().end());
    const auto& counts = index.GetResultCounts();
    FUZZ_CHECK(counts.size() == outcome.pages.size());
    for (std::size_t i = 0; i < outcome.pages.size(); ++i) {
        FUZZ_CHECK(outcome.pages[i] < index.GetPageCount());
        FUZZ_CHECK(counts[i] > 0);
    }
    std::vector<std::uint32_t> sorted = outcome.pages;
    std::sort(sorted.begin(), sorted.end());
    FUZZ_CHECK(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
    if (!outcome.pages.empty()) {
        const int scope = static_cast<int>(text.size() % 3);
        for (std::uint32_t page : {outcome.pages.front(), outcome.pages.back()}) {
            std::vector<std::uint8_t> result;
            index.GetHitPage(static_cast<std::int32_t>(page), result, keyword, scope, variants);
        }
    }
    std::sort(outcome.pages.begin(), outcome.pages.end());
    return outcome;
}

bool Includes(const Outcome& larger, const Outcome& smaller) {
    return std::includes(larger.pages.begin(), larger.pages.end(), smaller.pages.begin(), smaller.pages.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    std::u16string keyword;
    for (std::size_t i = 0; i + 1 < size; i += 2) keyword.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    for (bool variants : {false, true}) {
        const Outcome all = Search(fixture.index, keyword, false, variants);
        const Outcome any = Search(fixture.index, keyword, true, variants);
        FUZZ_CHECK(all.accepted == any.accepted);
        FUZZ_CHECK(Includes(any, all));
    }
    const Outcome plain = Search(fixture.index, keyword, false, false);
    const Outcome folded = Search(fixture.index, keyword, false, true);
    FUZZ_CHECK(Includes(folded, plain));
    return 0;
}
