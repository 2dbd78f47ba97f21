/*
 * Builds the small sample data set in a folder and reads its files back. For each sample page, the
 * full text (main text then note), the main text and the note feed the three indexes. A stored
 * HTML page puts the marked-up text in one of two table cells, with the other holding "m". A
 * four-record contents file follows. The page table and variant groups are function-local statics,
 * built on first use and shared by every call.
 */
#include "fuzz/sample_data_set.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "search/contents.h"
#include "search/code_converter.h"
#include "search/mini_data_set.h"
#include "store/page_parser.h"
#include "testlib/store_fixture.h"

namespace fuzzing {

namespace {

// A page: main text and the annotation that follows it (may be empty).
struct SamplePage {
    std::u16string main;
    std::u16string note;
};

const std::vector<SamplePage>& SamplePages() {
    // One page has an empty main text and an empty note.
    static const std::vector<SamplePage> pages = {
        {u"床前明月光疑是地上霜", u"明月月也"},
        {u"舉頭望明月低頭思故鄉", u""},
        {u"春眠不覺曉處處聞啼鳥", u"曉天明"},
        {u"白日依山盡黃河入海流萬里", u"万里"},
        {u"故乡國国𠀀𠀁あいう", u"乡鄉"},
        {u"", u""},
        {u"明明明明明月月月", u"明*月"},
    };
    return pages;
}

// The variant groups: 萬万, 鄉乡, 國国, 明朙.
const std::vector<std::vector<char32_t>>& SampleGroups() {
    static const std::vector<std::vector<char32_t>> groups = {
        {0x842C, 0x4E07}, {0x9109, 0x4E61}, {0x570B, 0x56FD}, {0x660E, 0x6719}};
    return groups;
}

std::string Utf8(const std::u16string& text) {
    std::vector<std::uint8_t> bytes;
    CCodeConverter::Utf16ToUtf8(text, bytes, CCodeConverter::kLenient);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::size_t SamplePageCount() { return SamplePages().size(); }

void WriteSampleDataSet(const testlib::TempDir& dir) {
    std::vector<std::u16string> full, mainText, notes;
    std::vector<std::pair<std::string, std::string>> stored;
    for (std::size_t p = 0; p < SamplePages().size(); ++p) {
        const SamplePage& page = SamplePages()[p];
        full.push_back(page.main + page.note);
        mainText.push_back(page.main);
        notes.push_back(page.note);
        std::string cell = "<p>" + Utf8(page.main);
        // A page with an empty note gets no annotation markers at all.
        if (!page.note.empty())
            cell += std::string(kAnnotationOpen) + Utf8(page.note) + std::string(kAnnotationClose);
        // Pages are numbered from 1: odd numbers keep their text in the
        // second cell.
        const bool second = (p + 1) % 2 == 1;
        stored.push_back({"b\\v\\" + std::to_string(p + 1) + ".htm",
                          "<html><title>t" + std::to_string(p) + "</title><TABLE><TD>" + (second ? "m" : cell) +
                              "</TD><TD>" + (second ? cell : "m") + "</TD></TABLE></html>"});
    }
    // Three index sets come from the same pages: the full text under the base name, the main text
    // alone as Index_content and the notes alone as Index_desc.
    testlib::WriteMiniDataSet(dir, full, SampleGroups());
    testlib::WriteMiniIndex(dir, "Index_content", mainText, SampleGroups());
    testlib::WriteMiniIndex(dir, "Index_desc", notes, SampleGroups());
    testlib::WriteTextStore(dir, "Index", stored);

    std::vector<std::uint8_t> contents;
    const auto pages = static_cast<std::int32_t>(SamplePages().size());
    // With seven pages, 卷一 gets 1 and 3 and 卷二 gets 4 and 4 (pages - 3), so the two volumes split
    // pages 1–3 and 4–7.
    for (const ContentsRecord& record : {ContentsRecord{u"集部", 1, 1, pages, 1}, ContentsRecord{u"唐詩", 2, 1, pages, 1},
                                         ContentsRecord{u"卷一", 3, 1, 3, 1}, ContentsRecord{u"卷二", 3, 4, pages - 3, 4}}) {
        std::vector<std::uint8_t> bytes(kContentsRecordSize);
        EncodeContentsRecord(record, bytes.data());
        contents.insert(contents.end(), bytes.begin(), bytes.end());
    }
    dir.Write("dwtk.dir", contents);
}

std::vector<std::uint8_t> ReadDataSetFile(const testlib::TempDir& dir, const std::string& name) {
    std::ifstream in(dir.Path() / name, std::ios::binary);
    // A file that cannot be opened gives an empty vector, since a failed stream's iterator equals
    // the end at once.
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace fuzzing
