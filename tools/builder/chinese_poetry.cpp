/*
 * Imports the books of a poetry package into a CCollectionWriter as categories, books, volumes and
 * pages. ImportChinesePoetry checks the asked keys against kPoetryBooks, then walks that table in
 * order, asks an Importer for each book's files and passes them to Importer::Book. Book adds the
 * category when it changes and then the book, and picks one of three layouts: Grouped, Chapters or
 * Poems, which add volumes and their pages. Every problem, from the JSON readers or from a writer
 * call reported through m_problem, travels as a SourceError up to one catch that turns it into the
 * error text.
 */
#include "tools/builder/chinese_poetry.h"

#include <algorithm>
#include <functional>
#include <future>
#include <regex>

#include "platform/file.h"
#include "tools/builder/json_error.h"
#include "tools/builder/json_document.h"

namespace fs = std::filesystem;
using nlohmann::json;

// The table order is the import order. Book adds a category only when it differs from the previous
// book's, so books of one category must stay next to each other or the category would be added a
// second time.
const std::vector<PoetryBook> kPoetryBooks = {
    // 經部: 詩類, then the Four Books in their customary order.
    {"shijing", "經部", "詩經"},
    {"daxue", "經部", "大學"},
    {"zhongyong", "經部", "中庸"},
    {"lunyu", "經部", "論語"},
    {"mengzi", "經部", "孟子"},
    // 集部: 楚辭類, then the general anthologies.
    {"chuci", "集部", "楚辭"},
    {"yuding", "集部", "御定全唐詩"},
    {"tang", "集部", "全唐詩"},
    {"song", "集部", "全宋詩"},
};

// Writes n in Chinese numerals, thousands down to ones; Poems keeps n within 1..9999. Traces: 105
// gives 一百零五, 15 gives 十五, 110 gives 一百一十, 1005 gives 一千零五, and 0 gives an empty string.
std::string ChineseNumeral(int n) {
    static const char* const kDigits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    static const char* const kUnits[] = {"千", "百", "十", ""};
    const int digits[4] = {n / 1000 % 10, n / 100 % 10, n / 10 % 10, n % 10};
    std::string out;
    bool started = false;
    bool zero = false;
    for (int i = 0; i < 4; ++i) {
        // A zero counts only after a nonzero digit, so leading zeros write nothing, a run of zeros
        // gives one 零 before the next digit, and trailing zeros leave nothing behind.
        if (digits[i] == 0) {
            zero = started;
            continue;
        }
        if (zero) out += "零";
        zero = false;
        // 10..19 read 十, 十一 ...; elsewhere the one before 十 is written.
        if (!(i == 2 && digits[i] == 1 && n < 20)) out += kDigits[digits[i]];
        out += kUnits[i];
        started = true;
    }
    return out;
}

namespace {

// "<base>/<i>", a place in a file. (Written out: "/" + std::to_string(i)
// draws a false -Wrestrict warning from GCC 12.)
std::string Place(const std::string& base, std::size_t i) {
    // With the empty base the layouts use, entry 3 is "/3"; nested places read like
    // "/3/content/0".
    std::string place = base;
    place += '/';
    place += std::to_string(i);
    return place;
}

// One Importer serves every book of a run, so the last category added stays in m_category between
// Book calls. m_problem receives each writer call's problem text, which Check reads when the call
// fails.
class Importer {
public:
    Importer(const fs::path& dist, CCollectionWriter& writer) : m_dist(dist), m_writer(writer) {}

    // Files of a book, in volume order; empty when the book is not there.
    std::vector<fs::path> Files(const std::string& key) const {
        // A book kept in one file; the error_code form of is_regular_file turns a missing or
        // unreadable path into an empty list instead of an exception.
        auto single = [&](const char* relative) -> std::vector<fs::path> {
            fs::path p = m_dist / relative;
            std::error_code ec;
            if (fs::is_regular_file(p, ec)) return {p};
            return {};
        };
        if (key == "shijing") return single("shijing/shijing.json");
        if (key == "daxue") return single("sishuwujing/daxue.json");
        if (key == "zhongyong") return single("sishuwujing/zhongyong.json");
        if (key == "lunyu") return single("lunyu/lunyu.json");
        if (key == "mengzi") return single("sishuwujing/mengzi.json");
        if (key == "chuci") return single("chuci/chuci.json");
        // The yuding files are named by number alone; tang and song share one folder and differ by
        // prefix. A missing folder gives an empty list.
        if (key == "yuding") return Numbered(m_dist / "yudingquantangshi/json", "", ".json");
        if (key == "tang") return Numbered(m_dist / "quantangshi", "poet.tang.", ".json");
        if (key == "song") return Numbered(m_dist / "quantangshi", "poet.song.", ".json");
        return {};
    }

    // files must not be empty (ImportChinesePoetry skips such books), because the single-file
    // layouts read files[0].
    void Book(const PoetryBook& book, const std::vector<fs::path>& files) {
        if (m_category != book.category) {
            Check(m_writer.AddCategory(book.category, &m_problem), fs::path(), "");
            m_category = book.category;
        }
        Check(m_writer.AddBook(book.name, &m_problem), fs::path(), "");
        const std::string key = book.key;
        // For chuci the outer key is empty, so the volume name is the section alone.
        if (key == "shijing") Grouped(files[0], "chapter", "section");
        else if (key == "chuci") Grouped(files[0], "", "section");
        else if (key == "daxue" || key == "zhongyong" || key == "lunyu" || key == "mengzi")
            Chapters(files[0]);
        else if (key == "yuding") Poems(files, true);
        else Poems(files, false);
    }

private:
    // Files named <prefix><number><suffix> in `folder`, by number.
    static std::vector<fs::path> Numbered(const fs::path& folder, const std::string& prefix,
                                          const std::string& suffix) {
        // Sorting the pairs orders by number, then by path: poet.tang.2.json comes before
        // poet.tang.10.json, which a sort by name would reverse.
        std::vector<std::pair<long, fs::path>> found;
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) return {};
        // The suffix's dots are escaped so ".json" matches only literally; regex_match needs the
        // whole name to match, and at most nine digits keep std::stol inside a long.
        const std::regex pattern(prefix + "([0-9]{1,9})" + std::regex_replace(suffix, std::regex("\\."), "\\."));
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            std::smatch match;
            const std::string name = entry.path().filename().string();
            if (std::regex_match(name, match, pattern))
                found.emplace_back(std::stol(match[1].str()), entry.path());
        }
        std::sort(found.begin(), found.end());
        std::vector<fs::path> files;
        for (auto& f : found) files.push_back(f.second);
        return files;
    }

    // Turns a failed writer call into a SourceError. Without a file (a category or book) the
    // writer's text stands alone; otherwise the file and place lead it, "/" for the file's root,
    // for example "dist/lunyu/lunyu.json: /2: " and then the problem.
    void Check(bool ok, const fs::path& file, const std::string& place) {
        if (ok) return;
        if (file.empty()) throw SourceError{m_problem};
        throw SourceError{Relative(file) + ": " + (place.empty() ? "/" : place) + ": " + m_problem};
    }

    std::string Relative(const fs::path& file) const {
        // Relative to the parent of m_dist, so the name keeps the dist folder:
        // packageDir/dist/lunyu/lunyu.json becomes "dist/lunyu/lunyu.json".
        return file.lexically_relative(m_dist.parent_path()).generic_string();
    }

    json Load(const fs::path& file, JsonFile& reader) {
        std::string text;
        if (!platform::ReadWholeFile(file, text)) throw SourceError{Relative(file) + ": cannot be read"};
        return reader.Parse(text);
    }

    // The entries of a file: an array of objects, or one object.
    const json& Entries(const json& root, JsonFile& reader) {
        // A lone object is wrapped in a one-element array kept in m_single, so the returned
        // reference outlives the call; the next Entries call on an object replaces it.
        if (root.is_object()) {
            m_single = json::array({root});
            return m_single;
        }
        return reader.Array(root, "");
    }

    std::vector<std::string> Strings(const JsonFile& reader, const json& entry,
                                     const std::string& place, const char* key, bool required) {
        std::vector<std::string> out;
        // A required key goes through Member, which the reader holds to be present; an optional
        // one that is absent gives an empty list.
        const json* value = required ? &reader.Member(entry, place, key) : reader.OptionalMember(entry, key);
        if (!value) return out;
        const std::string at = place + "/" + key;
        // A lone string is one item; any other value must be an array of strings, each checked at
        // its own place such as "/4/content/2".
        if (value->is_string()) return {value->get<std::string>()};
        const json& list = reader.Array(*value, at);
        for (std::size_t i = 0; i < list.size(); ++i)
            out.push_back(reader.String(list[i], Place(at, i)));
        return out;
    }

    std::string OptionalString(const JsonFile& reader, const json& entry, const std::string& place,
                               const char* key) {
        const json* value = reader.OptionalMember(entry, key);
        return value ? reader.String(*value, place + "/" + key) : std::string();
    }

    void AddPage(const SourcePage& page, const fs::path& file, const std::string& place) {
        Check(m_writer.AddPage(page, &m_problem), file, place);
    }

    static void AddParagraphs(SourcePage& page, const std::vector<std::string>& texts, bool note) {
        for (const std::string& text : texts) {
            // Empty texts add no block, so an absent author (OptionalString gives "") leaves no
            // paragraph; note marks the run as an annotation.
            if (text.empty()) continue;
            page.body.push_back({SourceBlock::kParagraph, {{text, note}}});
        }
    }

    // 詩經 and 楚辭: one page per piece, a volume for each run of pieces
    // that share their group (詩經: chapter and section, 國風·周南;
    // 楚辭: section, 九歌).
    void Grouped(const fs::path& file, const char* outerKey, const char* innerKey) {
        // The reader is named by the relative path, so the problems it finds name the file.
        JsonFile reader(Relative(file));
        json root = Load(file, reader);
        const json& entries = Entries(root, reader);
        std::string current;
        bool first = true;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string place = Place("", i);
            const json& entry = reader.Object(entries[i], place);
            std::string volume = reader.String(reader.Member(entry, place, innerKey), place + "/" + innerKey);
            if (*outerKey)
                volume = reader.String(reader.Member(entry, place, outerKey), place + "/" + outerKey) +
                         "·" + volume;
            // A volume begins at the first entry and at every change of group; a group that comes
            // back after another one gets a second volume of the same name.
            if (first || volume != current) {
                Check(m_writer.AddVolume(volume, 1, &m_problem), file, place);
                current = volume;
                first = false;
            }
            SourcePage page;
            page.title = reader.String(reader.Member(entry, place, "title"), place + "/title");
            page.body.push_back({SourceBlock::kHeading, {{page.title, false}}});
            // Author and content follow the heading, the author as an annotation; content is
            // required, the author is not.
            AddParagraphs(page, {OptionalString(reader, entry, place, "author")}, true);
            AddParagraphs(page, Strings(reader, entry, place, "content", true), false);
            AddPage(page, file, place);
        }
    }

    // 論語, 孟子, 大學, 中庸: a volume per chapter, a page per paragraph.
    void Chapters(const fs::path& file) {
        JsonFile reader(Relative(file));
        json root = Load(file, reader);
        const json& entries = Entries(root, reader);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // A file that is one object has places without an index: "/chapter" rather than
            // "/0/chapter".
            const std::string place = root.is_object() ? std::string() : Place("", i);
            const json& entry = reader.Object(entries[i], place);
            const std::string chapter =
                reader.String(reader.Member(entry, place, "chapter"), place + "/chapter");
            Check(m_writer.AddVolume(chapter, 1, &m_problem), file, place);
            const auto paragraphs = Strings(reader, entry, place, "paragraphs", true);
            for (std::size_t p = 0; p < paragraphs.size(); ++p) {
                SourcePage page;
                // Pages are titled by the chapter and a count from 1, so the third paragraph of 學而
                // is "學而 3"; an empty paragraph still gives a page with its title and no body.
                page.title = chapter + " " + std::to_string(p + 1);
                AddParagraphs(page, {paragraphs[p]}, false);
                AddPage(page, file, place + "/paragraphs/" + std::to_string(p));
            }
        }
    }

    // 御定全唐詩 (with biographies and notes) and 全唐詩 / 全宋詩: a volume
    // per file, 卷一 onward, a page per poem. These are most of the package,
    // so their files are read with simdjson, the next one on another thread
    // while this one's pages are written (two documents take turns); a file
    // that cannot be read or parsed is reported when its turn comes, as
    // without the thread.
    void Poems(const std::vector<fs::path>& files, bool annotated) {
        // File f is parsed into documents[f % 2] while the pages of file f - 1, in the other one,
        // are written. The load of f + 1 starts only after file f's has finished, so at most one
        // loading thread runs and it never touches the document being read.
        JsonDocument documents[2];
        auto loadAsync = [&](std::size_t f) {
            return std::async(std::launch::async, [this, &documents, &files, f] {
                documents[f % 2].Load(files[f], JsonFile(Relative(files[f])));
            });
        };
        // Declared after the documents: an early end waits for the thread
        // before they go.
        std::future<void> next;
        if (!files.empty()) next = loadAsync(0);
        for (std::size_t f = 0; f < files.size(); ++f) {
            const fs::path& file = files[f];
            JsonFile reader(Relative(file));
            // get waits for file f's load and rethrows any exception it threw, so a bad file stops
            // the import here, in file order.
            next.get();
            if (f + 1 < files.size()) next = loadAsync(f + 1);
            // Unlike Entries, the root here must be an array; a lone object is refused.
            const JsonDocument::Array entries = JsonDocument::AsArray(documents[f % 2].Root(), reader, "");
            // 御定全唐詩 files are numbered 001 … 900 after their volumes.
            const int number = annotated ? std::stoi(file.stem().string()) : static_cast<int>(f + 1);
            // For yuding the number is the file stem, "001" giving 卷一; for tang and song it is the
            // position among the sorted files, so gaps in file numbers leave no gaps in volume
            // names.
            if (number < 1 || number > 9999)
                throw SourceError{Relative(file) + ": volume number " + std::to_string(number) +
                                  " outside 1..9,999"};
            Check(m_writer.AddVolume("卷" + ChineseNumeral(number), 1, &m_problem), file, "");
            std::size_t i = 0;
            for (const JsonDocument::Value e : entries) {
                const std::string place = Place("", i++);
                const JsonDocument::Object entry = JsonDocument::AsObject(e, reader, place);
                // The page is built in place, reusing the last one's memory.
                SourcePage& page = m_page;
                // blocks counts the blocks filled for this poem. The body left by the previous
                // poem is overwritten in place, new blocks are appended, and the resize below
                // drops the leftovers: six old blocks and four new ones leave four.
                std::size_t blocks = 0;
                auto block = [&](SourceBlock::Kind kind, std::string_view text, bool note) {
                    if (page.body.size() == blocks) page.body.emplace_back();
                    SourceBlock& b = page.body[blocks++];
                    b.kind = kind;
                    // A reused block keeps one run; assign reuses the string's memory.
                    b.runs.resize(1);
                    b.runs[0].text.assign(text);
                    b.runs[0].annotation = note;
                };
                auto add = [&](SourceBlock::Kind kind, std::string_view text, bool note) {
                    if (!text.empty()) block(kind, text, note);
                };
                auto optional = [&](const char* key) {
                    const auto value = JsonDocument::Find(entry, key);
                    return value ? JsonDocument::AsString(*value, reader, place + "/" + key) : std::string_view();
                };
                // A string, or an array of strings; each a paragraph.
                auto strings = [&](const char* key, bool required, bool note) {
                    const auto value = required ? JsonDocument::Member(e, reader, place, key)
                                                : JsonDocument::Find(entry, key);
                    if (!value) return;
                    const std::string at = place + "/" + key;
                    std::string_view text;
                    // A value that is not a string is taken for an array, and AsArray reports it
                    // at its place when it is neither.
                    if (value->get_string().get(text) == simdjson::SUCCESS) {
                        add(SourceBlock::kParagraph, text, note);
                        return;
                    }
                    std::size_t j = 0;
                    for (const JsonDocument::Value item : JsonDocument::AsArray(*value, reader, at))
                        add(SourceBlock::kParagraph, JsonDocument::AsString(item, reader, Place(at, j++)), note);
                };
                page.title.assign(JsonDocument::AsString(JsonDocument::Member(e, reader, place, "title"), reader,
                                                         place + "/title"));
                // The heading is always block 0, so blocks is at least 1 when the body is trimmed.
                block(SourceBlock::kHeading, page.title, false);  // even when empty
                add(SourceBlock::kParagraph, optional("author"), true);
                if (annotated) add(SourceBlock::kParagraph, optional("biography"), true);
                strings("paragraphs", true, false);
                if (annotated) strings("notes", false, true);
                page.body.resize(blocks);
                AddPage(page, file, place);
            }
        }
    }

    fs::path m_dist;
    CCollectionWriter& m_writer;
    std::string m_category;
    std::string m_problem;
    // Holds the wrapped lone object that Entries returns by reference.
    json m_single;
    SourcePage m_page;  // the page being built by Poems
};

}  // namespace

bool ImportChinesePoetry(const fs::path& packageDir, const std::vector<std::string>& keys,
                         CCollectionWriter& writer, std::string* error) {
    std::error_code ec;
    // Accepts the package folder or its dist folder itself: when packageDir/dist is a folder it is
    // used, otherwise packageDir is.
    fs::path dist = fs::is_directory(packageDir / "dist", ec) ? packageDir / "dist" : packageDir;
    for (const std::string& key : keys) {
        bool known = false;
        // Every key is checked before anything is written, so a misspelt key fails with nothing
        // added to the writer. A key given twice does no harm, since the import walks the table
        // and takes each book once.
        for (const PoetryBook& book : kPoetryBooks) known = known || key == book.key;
        if (!known) {
            *error = "unknown book \"" + key + "\"";
            return false;
        }
    }
    try {
        Importer importer(dist, writer);
        int imported = 0;
        for (const PoetryBook& book : kPoetryBooks) {
            const bool asked = std::find(keys.begin(), keys.end(), book.key) != keys.end();
            // No keys means every book the package holds; a book neither asked for nor present is
            // skipped without a word, while an asked one that is missing is an error.
            if (!keys.empty() && !asked) continue;
            auto files = importer.Files(book.key);
            if (files.empty()) {
                if (asked) throw SourceError{dist.string() + ": the files of " + book.name + " (" +
                                             book.key + ") are missing"};
                continue;
            }
            importer.Book(book, files);
            ++imported;
        }
        // Reached only without keys, since asked books either import or throw; then the package
        // held none of the table's books.
        if (imported == 0) throw SourceError{dist.string() + ": no book of the package found"};
        return true;
    } catch (const SourceError& e) {
        *error = e.message;
        return false;
    }
}
