// The TEI importer's readers. The first byte chooses (byte % 2) what reads
// the rest of the input:
//   0 a TEI file (ReadTeiBook): either a book whose every volume has a
//     name and at most 65,535 pages, written into a writer that is then
//     abandoned, or a refusal with a message and, unless the file is too
//     large, a line and column inside the text;
//   1 a catalogue file (ReadCatalogue): names that are neither empty nor
//     hold a control character, or a refusal placed inside the text.
// Nothing else may escape.
#include <algorithm>
#include <map>
#include <string>

#include "fuzz/fuzz_target.h"
#include "testlib/temp_dir.h"
#include "tools/builder/collection_writer.h"
#include "tools/builder/tei_book.h"
#include "tools/builder/tei_catalogue.h"

namespace {

// The place is a line of the text and a column no further than its length.
void CheckPlace(const TextProblem& problem, const std::string& text) {
    FUZZ_CHECK(!problem.message.empty());
    FUZZ_CHECK(problem.line >= 1 && problem.column >= 1);
    FUZZ_CHECK(problem.line <= 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    FUZZ_CHECK(problem.column <= text.size() + 1);
}

void Book(const std::string& text) {
    static const testlib::TempDir out;
    static const VariantGroups groups = NoVariantGroups();
    TeiBook book;
    TextProblem problem;
    if (!ReadTeiBook(text, "f", &book, &problem)) {
        CheckPlace(problem, text);
        return;
    }
    FUZZ_CHECK(!book.title.empty() && !book.volumes.empty());
    BuildOptions options;
    options.threads = false;
    CCollectionWriter writer(groups, options);
    std::string error;
    FUZZ_CHECK(writer.Begin(out.Path(), &error));
    FUZZ_CHECK(writer.AddCategory("類", &error) && writer.AddBook(book.title, &error));
    for (const TeiVolume& volume : book.volumes) {
        FUZZ_CHECK(!volume.name.empty() && volume.pages.size() <= kMaxTeiVolumePages);
        FUZZ_CHECK(writer.AddVolume(volume.name, 1, &error));
        // A page may still exceed what one page can hold: a refusal.
        for (const SourcePage& page : volume.pages)
            if (!writer.AddPage(page, &error)) break;
    }
    writer.Abandon();
}

void Catalogue(const std::string& text) {
    std::map<std::string, std::string> names;
    TextProblem problem;
    if (!ReadCatalogue(text, &names, &problem)) {
        CheckPlace(problem, text);
        return;
    }
    for (const auto& [code, name] : names) {
        FUZZ_CHECK(!code.empty() && !name.empty());
        for (const char c : code + name) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) Book(text);
    else Catalogue(text);
    return 0;
}
