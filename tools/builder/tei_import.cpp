#include "tools/builder/tei_import.h"

#include <algorithm>
#include <cerrno>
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

class TeiImporter {
public:
    TeiImporter(const TeiImportOptions& options, CCollectionWriter& writer, TeiImportStats& stats)
        : m_options(options), m_writer(writer), m_stats(stats) {}

    void Folder(const fs::path& folder, const std::vector<std::string>& above, bool top) {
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

        bool categoryAdded = false;
        for (const fs::path& file : listing.files) Book(file, category, categoryAdded);
        for (const fs::path& subfolder : listing.folders) Folder(subfolder, names, false);
        m_catalogues.pop_back();
    }

private:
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

    void Book(const fs::path& file, const std::string& category, bool& categoryAdded) {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(file, ec);
        if (!ec && size > kMaxTeiFileBytes) {
            Problem(file.string() + ": larger than " + std::to_string(kMaxTeiFileBytes >> 20) + " MB");
            return;
        }
        std::string text;
        errno = 0;
        if (!platform::ReadWholeFile(file, text)) {
            Problem(FileProblem(file, "cannot be read", errno));
            return;
        }
        TeiBook book;
        TextProblem problem;
        if (!ReadTeiBook(text, file.stem().string(), &book, &problem)) {
            Problem(problem.Describe(file.string()));
            return;
        }
        text = std::string();  // its memory back before the pages are written

        std::string refusal;
        auto check = [&](bool ok) {
            if (!ok) throw ImportStop{file.string() + ": " + refusal};
        };
        if (!categoryAdded) check(m_writer.AddCategory(category, &refusal));
        categoryAdded = true;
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
    // The catalogues of the folders from the top down to the one read now.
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
        TeiImporter(options, writer, *stats).Folder(folder, {}, true);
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
