// The builder's JSON reading. The first byte chooses (byte % 5) what reads
// the rest of the input:
//   0 the JsonDocument, differentially against nlohmann::json: both accept
//     or both refuse, and they agree on every value; JsonFile::Parse refuses
//     exactly what nlohmann::json refuses, with a SourceError;
//   1 the source format reader (BuildFromJsonText), into a writer that is
//     then abandoned;
//   2, 3, 4 the chinese-poetry importer, the input as a 御定全唐詩 volume
//     (read by the JsonDocument), as 詩經 or as 論語 (read by nlohmann::json).
// A refusal must come as a message naming the file and a place in it;
// nothing else may escape.
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "testlib/temp_dir.h"
#include "tools/builder/chinese_poetry.h"
#include "tools/builder/collection_writer.h"
#include "tools/builder/json_source.h"
#include "tools/builder/json_document.h"
#include "tools/builder/json_same.h"

namespace {

// "<file>: <place>: ...", the place a JSON pointer or a line and column.
void CheckMessage(const std::string& message, const std::string& file) {
    FUZZ_CHECK(message.rfind(file + ": ", 0) == 0);
    const std::string_view rest = std::string_view(message).substr(file.size() + 2);
    FUZZ_CHECK(rest.rfind("/", 0) == 0 || rest.find("at line ") != std::string_view::npos);
}

void Differential(const std::string& text) {
    bool accepted = true;
    nlohmann::json expected;
    try {
        expected = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        accepted = false;
    }
    JsonFile file("f.json");
    for (bool viaDocument : {false, true}) {
        JsonDocument document;
        nlohmann::json parsed;
        bool ok = true;
        try {
            if (viaDocument) document.Parse(text, file);
            else parsed = file.Parse(text);
        } catch (const SourceError& e) {
            ok = false;
            CheckMessage(e.message, "f.json");
        }
        FUZZ_CHECK(ok == accepted);
        if (!ok) continue;
        if (viaDocument) FUZZ_CHECK(SameJson(document.Root(), expected));
        else FUZZ_CHECK(parsed == expected);
    }
}

void SourceFormat(const std::string& text) {
    static const testlib::TempDir out;
    static const VariantGroups groups = NoVariantGroups();
    BuildOptions options;
    options.threads = false;
    CCollectionWriter writer(groups, options);
    std::string error;
    FUZZ_CHECK(writer.Begin(out.Path(), &error));
    if (!BuildFromJsonText(text, "src.json", writer, &error)) CheckMessage(error, "src.json");
    writer.Abandon();
}

void ChinesePoetry(const std::string& text, const char* key, const std::string& relative) {
    static const testlib::TempDir out;
    static const VariantGroups groups = NoVariantGroups();
    testlib::TempDir package;
    std::filesystem::create_directories((package.Path() / relative).parent_path());
    package.Write(relative, text);
    BuildOptions options;
    options.threads = false;
    CCollectionWriter writer(groups, options);
    std::string error;
    FUZZ_CHECK(writer.Begin(out.Path(), &error));
    if (!ImportChinesePoetry(package.Path(), {key}, writer, &error)) CheckMessage(error, relative);
    writer.Abandon();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 5) {
        case 0: Differential(text); break;
        case 1: SourceFormat(text); break;
        case 2: ChinesePoetry(text, "yuding", "dist/yudingquantangshi/json/001.json"); break;
        case 3: ChinesePoetry(text, "shijing", "dist/shijing/shijing.json"); break;
        default: ChinesePoetry(text, "lunyu", "dist/lunyu/lunyu.json"); break;
    }
    return 0;
}
