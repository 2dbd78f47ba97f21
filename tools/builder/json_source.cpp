/*
 * Reads one JSON source text of categories, books, volumes and pages and feeds it into a
 * CCollectionWriter. SourceReader walks the tree depth first, so each AddCategory, AddBook and
 * AddVolume call comes before the calls for what it holds, and pages reach AddPage in document
 * order. Every problem, whether a JSON error, an unknown field, a wrong type or a writer refusal,
 * is thrown as a SourceError naming a JSON pointer place. BuildFromJsonText catches it and returns
 * it through *error. Anything the writer accepted before the throw stays added.
 */
#include "tools/builder/json_source.h"

#include <initializer_list>

#include "platform/file.h"
#include "tools/builder/json_error.h"

using nlohmann::json;

namespace {

class SourceReader {
public:
    SourceReader(const std::string& fileName, CCollectionWriter& writer)
        : m_file(fileName), m_writer(writer) {}

    // Parse throws for text that is not JSON. The root must then be an object whose only known
    // member is "categories".
    void Read(std::string_view text) {
        json root = m_file.Parse(text);
        CheckKeys(root, "", {"categories"});
        const std::string place = "/categories";
        const json& categories = m_file.Array(m_file.Member(root, "", "categories"), place);
        for (std::size_t c = 0; c < categories.size(); ++c) Category(categories[c], Index(place, c));
    }

private:
    // Builds the JSON pointer of an array element; for example "/categories" and 2 give
    // "/categories/2".
    static std::string Index(const std::string& place, std::size_t i) {
        return place + "/" + std::to_string(i);
    }

    // Members the format does not know are refused (a misspelt "pages" would
    // otherwise lose a volume silently); names starting with "_" are left
    // for the writer's own use.
    void CheckKeys(const json& object, const std::string& place,
                   std::initializer_list<const char*> known) {
        // Object throws for a non-object, so items() below only ever runs on an object.
        m_file.Object(object, place);
        for (const auto& item : object.items()) {
            // An empty key does not start with "_" and is refused as unknown.
            if (!item.key().empty() && item.key()[0] == '_') continue;
            bool found = false;
            for (const char* k : known) found = found || item.key() == k;
            if (!found) m_file.Fail(place, "unknown field \"" + item.key() + "\"");
        }
    }

    // Writer refusals carry the writer's own Place() in brackets after the problem, next to the
    // JSON place.
    void Check(bool ok, const std::string& place, const std::string& problem) {
        if (!ok) m_file.Fail(place, problem + " (" + m_writer.Place() + ")");
    }

    std::string Name(const json& object, const std::string& place) {
        return m_file.String(m_file.Member(object, place, "name"), place + "/name");
    }

    // The category is added before its books are read, so the books that follow are added after
    // it.
    void Category(const json& category, const std::string& place) {
        CheckKeys(category, place, {"name", "books"});
        std::string problem;
        Check(m_writer.AddCategory(Name(category, place), &problem), place, problem);
        const json& books = m_file.Array(m_file.Member(category, place, "books"), place + "/books");
        for (std::size_t b = 0; b < books.size(); ++b) Book(books[b], Index(place + "/books", b));
    }

    void Book(const json& book, const std::string& place) {
        CheckKeys(book, place, {"name", "volumes"});
        std::string problem;
        Check(m_writer.AddBook(Name(book, place), &problem), place, problem);
        const json& volumes = m_file.Array(m_file.Member(book, place, "volumes"), place + "/volumes");
        for (std::size_t v = 0; v < volumes.size(); ++v) Volume(volumes[v], Index(place + "/volumes", v));
    }

    void Volume(const json& volume, const std::string& place) {
        CheckKeys(volume, place, {"name", "firstPage", "pages"});
        // A volume without "firstPage" starts at 1.
        std::int64_t firstPage = 1;
        if (const json* first = m_file.OptionalMember(volume, "firstPage")) {
            if (!first->is_number_integer())
                m_file.Fail(place + "/firstPage",
                            std::string("expected a whole number, found ") + first->type_name());
            // Only unsigned values above 0xFFFFFFFF are clamped, so 5000000000 gives 4294967295.
            // Negative integers pass through unchanged, and AddVolume decides whether to accept
            // them.
            firstPage = first->is_number_unsigned() && first->get<std::uint64_t>() > 0xFFFFFFFFu
                            ? 0xFFFFFFFF
                            : first->get<std::int64_t>();
        }
        std::string problem;
        Check(m_writer.AddVolume(Name(volume, place), firstPage, &problem), place, problem);
        const json& pages = m_file.Array(m_file.Member(volume, place, "pages"), place + "/pages");
        for (std::size_t p = 0; p < pages.size(); ++p) Page(pages[p], Index(place + "/pages", p));
    }

    void Page(const json& page, const std::string& place) {
        CheckKeys(page, place, {"title", "margin", "body"});
        // "title" and "margin" are optional and must be strings when present; "body" is required.
        SourcePage source;
        if (const json* title = m_file.OptionalMember(page, "title"))
            source.title = m_file.String(*title, place + "/title");
        if (const json* margin = m_file.OptionalMember(page, "margin"))
            source.margin = m_file.String(*margin, place + "/margin");
        const json& body = m_file.Array(m_file.Member(page, place, "body"), place + "/body");
        for (std::size_t i = 0; i < body.size(); ++i)
            source.body.push_back(Block(body[i], Index(place + "/body", i)));
        std::string problem;
        // Unlike Check, an AddPage refusal is reported without the writer's Place().
        if (!m_writer.AddPage(source, &problem)) m_file.Fail(place, problem);
    }

    // A block: a string (a paragraph of main text), {"paragraph": runs} or
    // {"heading": runs}.
    SourceBlock Block(const json& value, const std::string& place) {
        SourceBlock block;
        // A bare string becomes a single main-text run; block.kind keeps its default.
        if (value.is_string()) {
            block.runs.push_back({value.get<std::string>(), false});
            return block;
        }
        // The object must have exactly one member, so extra "_" members are refused here, unlike
        // in CheckKeys.
        if (!value.is_object() || value.size() != 1 ||
            (!value.contains("paragraph") && !value.contains("heading")))
            m_file.Fail(place, "expected a string, {\"paragraph\": ...} or {\"heading\": ...}");
        const bool heading = value.contains("heading");
        block.kind = heading ? SourceBlock::kHeading : SourceBlock::kParagraph;
        // begin() is the object's only member, the "paragraph" or "heading" array or string.
        Runs(value.begin().value(), place + (heading ? "/heading" : "/paragraph"), block.runs);
        return block;
    }

    // Runs: a string, or an array of strings (main text) and {"note": string}
    // (annotation).
    void Runs(const json& value, const std::string& place, std::vector<SourceRun>& runs) {
        if (value.is_string()) {
            runs.push_back({value.get<std::string>(), false});
            return;
        }
        if (!value.is_array()) m_file.Fail(place, "expected a string or an array of runs");
        for (std::size_t i = 0; i < value.size(); ++i) {
            const json& run = value[i];
            const std::string at = Index(place, i);
            if (run.is_string()) {
                runs.push_back({run.get<std::string>(), false});
            } else if (run.is_object() && run.size() == 1 && run.contains("note")) {
                // A note must be a string; any other type is refused through String at ".../note".
                runs.push_back({m_file.String(run["note"], at + "/note"), true});
            } else {
                m_file.Fail(at, "expected a string or {\"note\": string}");
            }
        }
    }

    JsonFile m_file;
    CCollectionWriter& m_writer;
};

}  // namespace

bool BuildFromJsonText(std::string_view text, const std::string& fileName,
                       CCollectionWriter& writer, std::string* error) {
    try {
        // Only SourceError is caught; any other exception, such as one from the writer, reaches
        // the caller.
        SourceReader(fileName, writer).Read(text);
        return true;
    } catch (const SourceError& e) {
        *error = e.message;
        return false;
    }
}

bool BuildFromJsonSource(const std::filesystem::path& path, CCollectionWriter& writer,
                         std::string* error) {
    std::string text;
    // A file that cannot be read is reported as "<path>: cannot be read", without the system's
    // reason.
    if (!platform::ReadWholeFile(path, text)) {
        *error = path.string() + ": cannot be read";
        return false;
    }
    return BuildFromJsonText(text, path.string(), writer, error);
}
