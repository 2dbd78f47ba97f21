#include "tools/builder/tei_import.h"

#include <algorithm>
#include <cerrno>
#include <future>
#include <map>
#include <vector>

#include "platform/file.h"
#include "tools/builder/file_problem.h"
#include "tools/builder/natural_order.h"
#include "tools/builder/tei_book.h"
#include "tools/builder/tei_catalogue.h"
#include "tools/builder/tei_xml.h"

namespace fs = std::filesystem;

namespace {

// Nested folders make one category each, named by the names of the
// folders from the top down joined with this (as 国风·周南 names a volume
// of the chinese-poetry import): the contents have categories on one
// level only.
constexpr std::string_view kCategoryJoin = "·";

// Ends the import with its message.
struct ImportStop {
    std::string message;
};

bool IsTeiFileName(const std::string& name) {
    if (name.size() < 4) return false;
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension == ".xml";
}

// The entries of one folder the import reads, each list in natural order.
struct Listing {
    std::vector<fs::path> files;    // *.xml
    std::vector<fs::path> folders;  // not through symbolic links
    fs::path catalogue;             // empty when there is none
};

Listing List(const fs::path& folder) {
    Listing listing;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code statusError;
        // Folders are followed only where they really are: a link back up
        // the tree would never end.
        if (fs::is_directory(it->symlink_status(statusError))) {
            listing.folders.push_back(path);
        } else if (fs::is_regular_file(it->status(statusError))) {
            if (name == kCatalogueFileName) listing.catalogue = path;
            else if (IsTeiFileName(name)) listing.files.push_back(path);
        }
    }
    if (ec) throw ImportStop{FileProblem(folder, "cannot be listed", ec.value())};
    auto byName = [](const fs::path& a, const fs::path& b) {
        return NaturalLess(a.filename().string(), b.filename().string());
    };
    std::sort(listing.files.begin(), listing.files.end(), byName);
    std::sort(listing.folders.begin(), listing.folders.end(), byName);
    return listing;
}

// The name of the folder the user named: "texts" for "texts/", and the
// real name for "." or "..".
std::string TopFolderName(const fs::path& folder) {
    std::error_code ec;
    fs::path normal = fs::absolute(folder, ec).lexically_normal();
    if (ec) normal = folder.lexically_normal();
    if (normal.filename().empty()) normal = normal.parent_path();
    return normal.filename().empty() ? normal.string() : normal.filename().string();
}

// A book to read, in the order of the collection.
struct PlannedBook {
    fs::path file;
    std::size_t category;  // index into TeiPlan::categories
};

struct TeiPlan {
    std::vector<std::string> categories;
    std::vector<PlannedBook> books;
};

// A file read as a book, or why it could not be.
struct ReadBook {
    TeiBook book;
    std::string problem;  // empty when read
};

ReadBook ReadBookFile(const fs::path& file) {
    ReadBook read;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec && size > kMaxTeiFileBytes) {
        read.problem = file.string() + ": larger than " + std::to_string(kMaxTeiFileBytes >> 20) + " MB";
        return read;
    }
    std::string text;
    errno = 0;
    if (!platform::ReadWholeFile(file, text)) {
        read.problem = FileProblem(file, "cannot be read", errno);
        return read;
    }
    TextProblem problem;
    if (!ReadTeiBook(text, file.stem().string(), &read.book, &problem)) read.problem = problem.Describe(file.string());
    return read;
}

class TeiImporter {
public:
    TeiImporter(const TeiImportOptions& options, CCollectionWriter& writer, TeiImportStats& stats)
        : m_options(options), m_writer(writer), m_stats(stats) {}

    // Lists the tree, reading its catalogues, then reads its books in
    // order, the next one on another thread while this one's pages are
    // written (a file that cannot be read is reported when its turn
    // comes, as without the thread).
    void Import(const fs::path& top) {
        Plan(top, {}, true);
        const std::vector<PlannedBook>& books = m_plan.books;
        auto readAsync = [&books](std::size_t i) {
            return std::async(std::launch::async, [&books, i] { return ReadBookFile(books[i].file); });
        };
        std::future<ReadBook> next;
        if (!books.empty()) next = readAsync(0);
        std::size_t lastCategory = m_plan.categories.size();
        for (std::size_t i = 0; i < books.size(); ++i) {
            ReadBook read = next.get();
            if (i + 1 < books.size()) next = readAsync(i + 1);
            if (!read.problem.empty()) {
                Problem(read.problem);
                continue;
            }
            Write(read.book, books[i], lastCategory);
        }
    }

private:
    // Adds the books of `folder`, then those of its subfolders, to the plan.
    void Plan(const fs::path& folder, const std::vector<std::string>& above, bool top) {
        const Listing listing = List(folder);
        m_catalogues.push_back(Catalogue(listing.catalogue));
        // The top folder's books are a category of their own, named for it;
        // it is left out of the names of the categories below it.
        std::vector<std::string> names = above;
        const std::string name = NameOf(top ? TopFolderName(folder) : folder.filename().string());
        if (!top) names.push_back(name);
        std::string category = top ? name : std::string();
        for (std::size_t i = 0; !top && i < names.size(); ++i)
            category += (i ? std::string(kCategoryJoin) : std::string()) + names[i];

        if (!listing.files.empty()) m_plan.categories.push_back(category);
        for (const fs::path& file : listing.files) m_plan.books.push_back({file, m_plan.categories.size() - 1});
        for (const fs::path& subfolder : listing.folders) Plan(subfolder, names, false);
        m_catalogues.pop_back();
    }

    // A file that cannot be read: skipped, or the end of the import.
    void Problem(const std::string& problem) {
        if (!m_options.keepGoing) throw ImportStop{problem};
        ++m_stats.skipped;
        if (m_options.onSkipped) m_options.onSkipped(problem);
    }

    // The catalogue's names (none when there is no catalogue, or when it
    // cannot be read and is skipped).
    std::map<std::string, std::string> Catalogue(const fs::path& path) {
        std::map<std::string, std::string> names;
        if (path.empty()) return names;
        std::string text;
        errno = 0;
        if (!platform::ReadWholeFile(path, text)) {
            Problem(FileProblem(path, "cannot be read", errno));
            return names;
        }
        TextProblem problem;
        if (!ReadCatalogue(text, &names, &problem)) {
            Problem(problem.Describe(path.string()));
            names.clear();
        }
        return names;
    }

    // The name of the folder `code`: from the nearest catalogue that has
    // it, the folder's own first; the code itself when none has.
    std::string NameOf(const std::string& code) const {
        for (auto catalogue = m_catalogues.rbegin(); catalogue != m_catalogues.rend(); ++catalogue)
            if (auto found = catalogue->find(code); found != catalogue->end()) return found->second;
        return code;
    }

    // The book into the writer, after its category unless that is the
    // category of the book before (`lastCategory`, updated): a category
    // whose files could none be read is left out.
    void Write(const TeiBook& book, const PlannedBook& planned, std::size_t& lastCategory) {
        std::string refusal;
        auto check = [&](bool ok) {
            if (!ok) throw ImportStop{planned.file.string() + ": " + refusal};
        };
        if (planned.category != lastCategory) check(m_writer.AddCategory(m_plan.categories[planned.category], &refusal));
        lastCategory = planned.category;
        check(m_writer.AddBook(book.title, &refusal));
        for (const TeiVolume& volume : book.volumes) {
            check(m_writer.AddVolume(volume.name, 1, &refusal));
            for (const SourcePage& page : volume.pages) check(m_writer.AddPage(page, &refusal));
        }
        ++m_stats.books;
    }

    const TeiImportOptions& m_options;
    CCollectionWriter& m_writer;
    TeiImportStats& m_stats;
    TeiPlan m_plan;
    // The catalogues of the folders from the top down to the one listed now.
    std::vector<std::map<std::string, std::string>> m_catalogues;
};

}  // namespace

bool ImportTei(const fs::path& folder, const TeiImportOptions& options, CCollectionWriter& writer,
               TeiImportStats* stats, std::string* error) {
    *stats = TeiImportStats();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        *error = folder.string() + ": not a folder";
        return false;
    }
    try {
        TeiImporter(options, writer, *stats).Import(folder);
    } catch (const ImportStop& stop) {
        *error = stop.message;
        return false;
    }
    if (stats->books == 0) {
        *error = folder.string() + (stats->skipped ? ": no file could be read as a book" : ": no TEI file (*.xml) found");
        return false;
    }
    return true;
}
