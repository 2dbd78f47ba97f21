// A damaged data set: the sample data set with one file replaced by the
// input, then opened and searched, its pages read and a result page built.
//
// The first byte chooses the file (byte % 5) and the text part opened
// ((byte / 5) % 3, whose index files are the ones damaged):
//   0 Index-fl.h, 1 Index-fl.cnt: the rest of the input is the file;
//   2 the index header (1.4 MB, too large for an input): the rest of the
//     input is read as 32-bit words laid over the valid header: one pair
//     (first block, last page) per ID that has a list, in ID order, then
//     the whole next-block table;
//   3 the postings file: the second byte picks a block of the valid file
//     and the rest of the input is written over it from there (the file
//     grows when it runs past its end);
//   4 yitizi.txt: the rest of the input is the file.
// The last byte picks the keywords searched. The file is put back after
// each input.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/sample_data_set.h"
#include "search/index.h"
#include "search/notifier.h"
#include "search/posting_format.h"
#include "store/text_part.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Fixture {
    testlib::TempDir dir;
    Fixture() {
        fuzzing::WriteSampleDataSet(dir);
        // The open failure message of a damaged set is expected.
        SetUserNotifier([](const std::u16string&) {});
    }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

std::string IndexBase(TextPart part) {
    switch (part) {
        case TextPart::kMainText: return "Index_content";
        case TextPart::kAnnotations: return "Index_desc";
        case TextPart::kFullText: break;
    }
    return "Index";
}

// The header with the input's words laid over it (see the top of the file).
Bytes DamagedHeader(const Bytes& valid, const std::uint8_t* data, std::size_t size) {
    Bytes header(valid.begin(), valid.begin() + postings::kNextBlockOffset);
    static const std::vector<std::uint32_t> ids = [&] {
        std::vector<std::uint32_t> listed;
        for (std::uint32_t id = 0; id < postings::kIdCount; ++id)
            if (postings::GetLE32(valid.data() + 4 * id) != postings::kNoList) listed.push_back(id);
        return listed;
    }();
    std::size_t word = 0;
    for (; word < 2 * ids.size() && 4 * word + 4 <= size; ++word) {
        const std::uint32_t id = ids[word / 2];
        const std::size_t at = word % 2 == 0 ? 4 * id : postings::kLastPageOffset + 4 * id;
        std::copy(data + 4 * word, data + 4 * word + 4, header.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // An input that stops before the table keeps the valid one.
    if (4 * word < size) header.insert(header.end(), data + 4 * word, data + size);
    else header.insert(header.end(), valid.begin() + postings::kNextBlockOffset, valid.end());
    return header;
}

Bytes DamagedPostings(const Bytes& valid, const std::uint8_t* data, std::size_t size) {
    Bytes postings = valid;
    if (size == 0) return postings;
    const std::size_t blocks = std::max<std::size_t>(1, valid.size() / postings::kBlockSize);
    const std::size_t at = (data[0] % blocks) * postings::kBlockSize;
    if (postings.size() < at + size - 1) postings.resize(at + size - 1);
    std::copy(data + 1, data + size, postings.begin() + static_cast<std::ptrdiff_t>(at));
    return postings;
}

// Everything a reader does with an open data set; `choice` picks the
// keywords searched.
void Exercise(CIndex& index, const std::u16string& folder, std::uint8_t choice) {
    index.LoadVariants(folder);
    const std::uint32_t pageCount = index.GetPageCount();
    const std::int32_t probe = static_cast<std::int32_t>(std::min<std::uint32_t>(pageCount, 64));
    for (std::int32_t record = -1; record <= probe; ++record) {
        std::uint32_t length = 0;
        if (index.GetPageLength(record, &length) && length <= (1u << 20)) {
            std::vector<std::uint8_t> buffer(length + 2);
            index.ReadPage(record, buffer.data());
        }
        std::vector<std::uint8_t> page;
        index.ReadPage(record, page);
        std::int32_t found = 0;
        index.FindPage(std::max(record, 0), record + 1, &found);
    }
    static const std::array<const char16_t*, 5> kKeywords = {u"明月", u"明*月 故鄉", u"萬?", u"乡 國", u"𠀀"};
    for (const char16_t* text : {kKeywords[choice % kKeywords.size()], kKeywords[choice / 8 % kKeywords.size()]}) {
        for (bool variants : {false, true}) {
            for (bool orMode : {false, true}) {
                std::u16string keyword = text;
                if (orMode) index.SearchOr(keyword, variants);
                else index.SearchAnd(keyword, variants);
                const auto& pages = index.GetResultPages();
                FUZZ_CHECK(pages.size() == index.GetResultCounts().size());
                for (std::uint32_t p : pages) FUZZ_CHECK(p < pageCount);
                if (pages.empty()) continue;
                std::vector<std::uint8_t> page;
                const int scope = (choice + (orMode ? 1 : 0)) % 3;
                index.GetHitPage(static_cast<std::int32_t>(pages.back()), page, keyword, scope, variants);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Fixture& fixture = TheFixture();
    const int file = data[0] % 5;
    const auto part = static_cast<TextPart>((data[0] / 5) % 3);
    const std::string base = IndexBase(part);
    const std::string names[] = {"Index-fl.h", "Index-fl.cnt", base + "-idx.h", base + "-idx.m", "yitizi.txt"};
    const std::string& name = names[file];
    static std::array<std::unique_ptr<Bytes>, 5 * 3> valid;
    auto& kept = valid[file * 3 + static_cast<int>(part)];
    if (!kept) kept = std::make_unique<Bytes>(fuzzing::ReadDataSetFile(fixture.dir, name));

    const std::uint8_t* rest = data + 1;
    const std::size_t restSize = size - 1;
    Bytes damaged;
    if (file == 2) damaged = DamagedHeader(*kept, rest, restSize);
    else if (file == 3) damaged = DamagedPostings(*kept, rest, restSize);
    else damaged.assign(rest, rest + restSize);
    fixture.dir.Write(name, damaged);

    const std::u16string folder = fixture.dir.U16();
    CIndex index;
    if (index.Open(folder, u"Index", FileSetOf(part))) Exercise(index, folder, data[size - 1]);
    index.Close();
    fixture.dir.Write(name, *kept);
    return 0;
}
