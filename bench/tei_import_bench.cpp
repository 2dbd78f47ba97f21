// The TEI importer's reading, on generated books in the shape the fixtures
// have (volumes of 20 pages, lines of 18 characters with an inline note
// every third line, punctuation in <pc>), each about 190 KB:
//
//   parse       ParseTeiXml alone: pugixml and the checks around it
//   read_book   ReadTeiBook: the same and the walk into pages
//   import/N    ImportTei of a tree of N such books into a data set
//               writer (threads on, as vellumine-build runs it), up to the
//               data set being written; the writer is abandoned
//
// Bytes per second are the books' bytes.
//
//   tei_import_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include <pugixml.hpp>

#include "testlib/temp_dir.h"
#include "tools/builder/collection_writer.h"
#include "tools/builder/tei_book.h"
#include "tools/builder/tei_import.h"
#include "tools/builder/tei_xml.h"

namespace {

std::string Characters(std::mt19937& random, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        // U+4E00 onwards: three UTF-8 bytes each.
        const auto c = static_cast<std::uint32_t>(0x4E00 + random() % 3000);
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string GeneratedBook(unsigned seed, int volumes = 10) {
    std::mt19937 random(seed);
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TEI xmlns=\"http://www.tei-c.org/ns/1.0\"><teiHeader>"
        "<fileDesc><titleStmt><title>書" +
        std::to_string(seed) + "</title></titleStmt></fileDesc></teiHeader><text><body>\n";
    int leaf = 1;
    for (int v = 0; v < volumes; ++v) {
        out += "<pb n=\"" + std::to_string(leaf) + "a\"/>\n<div type=\"juan\"><head>卷" + std::to_string(v + 1) +
               "</head>\n";
        for (int p = 0; p < 20; ++p) {
            if (p) out += "<pb n=\"" + std::to_string(leaf) + (p % 2 ? "b" : "a") + "\"/>\n";
            if (p % 2) ++leaf;
            out += "<p>";
            for (int l = 0; l < 10; ++l) {
                out += "<lb/>" + Characters(random, 18);
                if (l % 3 == 0) out += "<note type=\"inline\">" + Characters(random, 10) + "</note>";
                out += "<pc>。</pc>\n";
            }
            out += "</p>\n";
        }
        out += "</div>\n";
    }
    return out + "</body></text></TEI>\n";
}

void BM_Parse(benchmark::State& state) {
    const std::string book = GeneratedBook(1);
    pugi::xml_document document;
    TextProblem problem;
    for (auto _ : state) {
        if (!ParseTeiXml(book, document, &problem)) state.SkipWithError(problem.message.c_str());
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * book.size()));
}
BENCHMARK(BM_Parse)->Name("parse")->Unit(benchmark::kMillisecond);

void BM_ReadBook(benchmark::State& state) {
    const std::string book = GeneratedBook(1);
    TextProblem problem;
    for (auto _ : state) {
        TeiBook read;
        if (!ReadTeiBook(book, "f", &read, &problem)) state.SkipWithError(problem.message.c_str());
        benchmark::DoNotOptimize(read.volumes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * book.size()));
}
BENCHMARK(BM_ReadBook)->Name("read_book")->Unit(benchmark::kMillisecond);

void BM_Import(benchmark::State& state) {
    testlib::TempDir tree, out;
    std::size_t bytes = 0;
    for (int b = 0; b < state.range(0); ++b) {
        const std::string folder = "KR" + std::to_string(b % 4 + 1);
        std::filesystem::create_directories(tree.Path() / folder);
        const std::string book = GeneratedBook(static_cast<unsigned>(b + 1));
        tree.Write(folder + "/KR" + std::to_string(b) + ".xml", book);
        bytes += book.size();
    }
    static const VariantGroups groups = NoVariantGroups();
    for (auto _ : state) {
        CCollectionWriter writer(groups);
        std::string error;
        TeiImportStats stats;
        if (!writer.Begin(out.Path(), &error) || !ImportTei(tree.Path(), {}, writer, &stats, &error))
            state.SkipWithError(error.c_str());
        state.PauseTiming();
        writer.Abandon();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Import)->Name("import")->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
