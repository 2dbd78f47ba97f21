// The variant file and the contents file. The first byte chooses: even, the
// rest of the input is yitizi.txt (CIndex::LoadVariants and the lookups);
// odd, it is dwtk.dir, loaded as the panel loads it (cut to the page count
// of the sample data set's open text store when bit 1 is clear, as the
// command line does without a store when it is set), then every slot's
// first page is looked up as the panel does and result pages are named
// within every entry.
//
// What must hold: a variant lookup gives the unit itself among its
// variants; an entry's range reaches no page index outside 32 bits and,
// with a page count, no page outside the store; the binary search over
// ordered children finds what a walk over them finds; every record has a
// node that FindNodeByRecord finds from its top, and the node of a search
// range is the one it finds from the root.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/sample_data_set.h"
#include "search/contents.h"
#include "search/index.h"
#include "search/keyword_search.h"
#include "search/posting_format.h"
#include "search/result_rows.h"
#include "search/variant_spelling.h"
#include "store/text_part.h"

namespace {

struct Fixture {
    testlib::TempDir data;   // the sample data set, opened once
    testlib::TempDir input;  // the file under test
    CIndex index;
    Fixture() {
        fuzzing::WriteSampleDataSet(data);
        FUZZ_CHECK(index.Open(data.U16(), u"Index", FileSetOf(TextPart::kFullText)));
    }
};

void CheckVariants(const Fixture& fixture, const std::uint8_t* data, std::size_t size) {
    CIndex index;
    index.LoadVariants(fixture.input.U16());
    for (std::size_t i = 0; i + 1 < size && i < 64; i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        const std::vector<std::uint32_t> variants = index.GetVariants(unit);
        FUZZ_CHECK(std::find(variants.begin(), variants.end(), unit) != variants.end());
        std::uint32_t id = 0;
        index.FindVariantGroup(unit, &id);
    }
    // Every member of the first groups, and their spellings while there
    // are not too many of them.
    std::u16string keyword;
    std::uint64_t spellings = 1;
    for (std::size_t g = 0; g < index.m_variantGroups.size() && g < 16; ++g) {
        for (std::uint32_t member : index.m_variantGroups[g]) {
            std::uint32_t id = 0;
            if (index.FindVariantGroup(member, &id)) FUZZ_CHECK(id >= postings::kVariantGroupBase);
            if (member > 0 && member < 0xD800 && keyword.size() < 4) {
                const auto unit = static_cast<char16_t>(member);
                const std::size_t alternatives = SpellingAlternatives(index, unit).size();
                if (spellings * alternatives <= 4096) {
                    keyword.push_back(unit);
                    spellings *= alternatives;
                }
            }
        }
    }
    std::vector<std::u16string> expanded;
    index.ExpandVariants(keyword, expanded);
    FUZZ_CHECK(expanded.size() == spellings);
    FUZZ_CHECK(std::find(expanded.begin(), expanded.end(), keyword) != expanded.end());
}

// The child holding `page` as a walk over the children finds it.
const ContentsNodeTag* WalkChildren(const ContentsNodeTag& node, std::uint32_t page) {
    for (const auto& child : node.children)
        if (child->HoldsPage(page)) return child.get();
    return nullptr;
}

const ContentsNodeTag* TopOf(const ContentsNodeTag* node) {
    while (node->parent && node->parent->level > 0) node = node->parent;
    return node;
}

void CheckContents(Fixture& fixture, bool withPageCount) {
    CContents contents;
    const std::uint32_t pageCount = fixture.index.GetPageCount();
    const bool cut = withPageCount;
    FUZZ_CHECK(contents.Load(fixture.input.Path() / "dwtk.dir",
                             cut ? std::optional<std::uint32_t>(pageCount) : std::nullopt));
    std::vector<std::uint32_t> pages = {0, 1, pageCount - 1, pageCount, 0x7FFFFFFF, 0xFFFFFFFF};
    for (int slot = 1; slot < contents.m_nRecordCount; ++slot) {
        const ContentsRecord& record = contents.m_records[slot];
        const ContentsNodeTag& node = *contents.m_nodes[slot];
        FUZZ_CHECK(record.docID >= 1 && record.docNo >= 0);
        const std::int64_t last = std::int64_t{record.docID} + record.docNo - 1;
        FUZZ_CHECK(last <= INT32_MAX);
        if (cut) FUZZ_CHECK(record.docNo == 0 || last <= pageCount);
        FUZZ_CHECK(node.docID == record.docID && node.docNo == record.docNo);
        // As the panel shows a volume's first page.
        std::int32_t found = -1;
        fixture.index.FindPage(record.docID - 1, record.curFileName, &found);
        pages.push_back(static_cast<std::uint32_t>(record.docID - 1));
        pages.push_back(static_cast<std::uint32_t>(last - 1));
        if (node.parent) FUZZ_CHECK(FindNodeByRecord(const_cast<ContentsNodeTag*>(TopOf(&node)), record));
        FUZZ_CHECK(contents.FindRangeNode(slot) == FindNodeByRecord(contents.m_pRoot.get(), record));
        FUZZ_CHECK(contents.SlotOf(&node) == slot);
    }
    if (pages.size() > 64) pages.resize(64);
    for (int slot = 1; slot < contents.m_nRecordCount; ++slot) {
        const ContentsNodeTag& range = *contents.m_nodes[slot];
        for (std::uint32_t page : pages) {
            FUZZ_CHECK(range.ChildHolding(page) == WalkChildren(range, page));
            CategoryOf(page, range);
            BookNameOf(page, range);
            VolumeNodeOf(page, range);
            MakeResultRow(page, 1, range);
        }
    }
    ResultRows rows;
    const std::vector<std::uint32_t> counts(pages.size(), 1);
    CollectResults(pages, counts, &contents, nullptr, RowOrder::kByPageNumber, rows);
    NameRows(rows);
    if (contents.m_nRecordCount > 1) {
        CollectResults(pages, counts, &contents, contents.m_nodes[1], RowOrder::kAsFound, rows);
        NameRows(rows);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static Fixture fixture;
    const bool contents = data[0] & 1;
    fixture.input.Write(contents ? "dwtk.dir" : "yitizi.txt",
                        std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    if (contents) CheckContents(fixture, (data[0] & 2) == 0);
    else CheckVariants(fixture, data + 1, size - 1);
    return 0;
}
