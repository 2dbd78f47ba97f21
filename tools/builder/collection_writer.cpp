/*
 * Turns a stream of category, book, volume and page calls, given in reading order, into a complete
 * data set built in a folder that CDataSetSwitch prepares and later switches into place. Begin
 * must come first: it opens the text store, one posting writer and one pair counter per file set,
 * and the optional plain-text file. AddRecord keeps the open entry of each level in m_open and
 * m_names, and AddPage stores each page, feeds its characters to the three file sets and counts
 * pages on every open entry. Finish closes the store and postings, reads the stored pages back
 * twice to write the pair lists, writes the contents and variant files, then seals and switches
 * the set. Abandon, also run by the destructor, removes an unfinished build folder.
 */
#include "tools/builder/collection_writer.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <system_error>

#include "platform/utf8.h"
#include "search/index.h"
#include "store/text_part.h"
#include "tools/builder/build_signals.h"
#include "tools/builder/file_problem.h"
#include "tools/builder/page_html.h"
#include "tools/builder/page_text.h"

namespace fs = std::filesystem;

namespace {

// Pages of a collection on which the pairs are counted, at least.
constexpr std::uint32_t kPairSamplePages = 65536;

// Base names of the index file sets, by file-set number.
const char* const kIndexBases[3] = {"Index", "Index_desc", "Index_content"};

}  // namespace

// m_store can be built from m_options here because m_options is declared before m_store, so it has
// already been moved in.
CCollectionWriter::CCollectionWriter(const VariantGroups& groups, BuildOptions options)
    : m_groups(groups), m_options(std::move(options)), m_store(m_options.maxContentBytes, m_options.narrowContentBytes) {}

CCollectionWriter::~CCollectionWriter() { Abandon(); }

void CCollectionWriter::Abandon() {
    // Does nothing before Begin has prepared a folder, or after a successful Finish, so destroying
    // a finished writer leaves the new set alone.
    if (!m_begun || m_finished) return;
    // The store and writers are dropped before the build folder they write into is removed.
    m_store = CTextStoreWriter();
    for (auto& writer : m_postings) writer.reset();
    for (auto& pairs : m_pairs) pairs.reset();
    std::error_code ignored;
    // The switch asks to keep the folder when an undo failed and the folder still holds files a
    // reader may need.
    if (!m_switch.KeepBuildFolder()) fs::remove_all(m_tempDir, ignored);
    m_begun = false;
}

bool CCollectionWriter::Begin(const fs::path& outDir, std::string* error) {
    m_outDir = outDir;
    m_switch.hook = m_options.stepHook;
    if (!m_switch.Prepare(outDir, &m_tempDir, error)) return false;
    // Set as soon as the folder exists, so a failure later in Begin still lets Abandon remove it.
    m_begun = true;
    if (!m_store.Open(m_tempDir, error)) return false;
    for (int set = 0; set < 3; ++set) {
        PostingWriterOptions options;
        options.threaded = m_options.threads;
        options.batchPages = m_options.batchPages;
        m_postings[set] = std::make_unique<CPostingWriter>(m_groups.groupOfId, options);
        if (!m_postings[set]->Open(m_tempDir / (std::string(kIndexBases[set]) + "-idx.m"), error))
            return false;
        m_pairs[set] = std::make_unique<CPairLists>(m_groups.groupOfId, m_options.pairMinOccurrences);
    }
    if (!m_options.textsPath.empty()) {
        m_texts.open(m_options.textsPath, std::ios::binary | std::ios::trunc);
        if (!m_texts) {
            *error = m_options.textsPath.string() + ": cannot be created";
            return false;
        }
    }
    return true;
}

std::string CCollectionWriter::Place() const {
    std::string place;
    for (int level = 0; level < 3; ++level) {
        // Stops at the first closed level: with a category and a book open but no volume, the
        // result is "category > book".
        if (m_open[level] < 0) break;
        if (level) place += " > ";
        place += m_names[level];
    }
    return place;
}

bool CCollectionWriter::AddRecord(std::int32_t level, std::string_view name,
                                  std::uint16_t firstPage, std::string* error) {
    // A book needs an open category (m_open[0]) and a volume an open book (m_open[1]); a category
    // needs nothing.
    if (level > 1 && m_open[level - 2] < 0) {
        *error = std::string(level == 2 ? "a book" : "a volume") + " outside any " +
                 (level == 2 ? "category" : "book");
        return false;
    }
    if (name.find('\0') != std::string_view::npos) {
        *error = "the name \"" + std::string(name.substr(0, name.find('\0'))) +
                 "\\u0000...\" holds U+0000, where the contents file would cut it";
        return false;
    }
    // Closes this level and every deeper one: AddBook clears slots 1 and 2 and keeps the category
    // open.
    for (int l = level - 1; l < 3; ++l) m_open[l] = -1;
    if (m_records.size() >= kMaxContentsRecords) {
        *error = "more than 2,147,483,646 contents entries (categories, books and volumes together)";
        return false;
    }
    ContentsRecord record;
    // Cut to 99 units by EncodeContentsRecord, never inside a surrogate pair.
    record.name = platform::Utf8ToU16(name);
    record.level = level;
    // The 1-based index of the entry's first page: with 41 pages stored, the new entry starts at
    // page 42.
    record.docID = static_cast<std::int32_t>(m_store.PageCount()) + 1;
    record.docNo = 0;
    // A volume keeps its given first page number; categories and books start at 0 and take their
    // first page's number in AddPage.
    record.curFileName = firstPage;
    m_open[level - 1] = static_cast<std::int64_t>(m_records.size());
    m_names[level - 1] = std::string(name);
    // Pages come only inside a volume, so this is right whenever it is used.
    m_defaultMargin = m_names[1] + "\n" + m_names[2];
    m_records.push_back(std::move(record));
    return true;
}

bool CCollectionWriter::AddCategory(std::string_view name, std::string* error) {
    return AddRecord(1, name, 0, error);
}

bool CCollectionWriter::AddBook(std::string_view name, std::string* error) {
    return AddRecord(2, name, 0, error);
}

bool CCollectionWriter::AddVolume(std::string_view name, std::int64_t firstPage,
                                  std::string* error) {
    // The page numbers are kept in 16 bits in the contents file.
    if (firstPage < 0 || firstPage > kMaxPageNumber) {
        *error = "first page number " + std::to_string(firstPage) + " outside 0..65,535";
        return false;
    }
    if (!AddRecord(3, name, static_cast<std::uint16_t>(firstPage), error)) return false;
    // Page numbering restarts at each volume.
    m_nextPageNumber = firstPage;
    return true;
}

bool CCollectionWriter::AddPage(const SourcePage& page, std::string* error) {
    auto fail = [&](const std::string& problem) {
        *error = Place() + ", page " + std::to_string(m_nextPageNumber) + ": " + problem;
        return false;
    };
    if (m_open[2] < 0) {
        *error = "a page outside any volume";
        return false;
    }
    // A volume that begins at 65,535 holds one page; its second page fails here.
    if (m_nextPageNumber > kMaxPageNumber)
        return fail("page numbers stop at 65,535 (the contents file keeps them in 16 bits)");
    const auto pageNumber = static_cast<std::int32_t>(m_nextPageNumber);
    ComposeStoredPage(page, page.margin ? std::string_view(*page.margin) : m_defaultMargin,
                      pageNumber, m_html);

    ExtractCharacters(m_html, pageNumber, m_texts.is_open());
    // Read before m_store.AddPage, so this is the page's zero-based index in the store, the same
    // index WritePairLists later reads back as a record.
    const std::uint32_t pageIndex = m_store.PageCount();
    std::string problem;
    for (int set = 0; set < 3; ++set) {
        if (!m_postings[set]->AddPage(pageIndex, m_characters[set], &problem))
            return fail(problem);
        m_pairs[set]->CountKeys(m_characters[set]);
    }
    if (!m_store.AddPage(RecordName(m_names[1], m_names[2], pageNumber), m_html, &problem))
        return fail(problem);
    if (m_texts.is_open()) {
        for (char& c : m_plain)
            if (c == '\n' || c == '\r') c = ' ';
        m_texts << m_plain << '\n';
    }

    // An open volume implies an open book and category (AddRecord refuses otherwise), so all three
    // entries count this page in docNo.
    for (std::int64_t index : m_open) {
        ContentsRecord& record = m_records[static_cast<std::size_t>(index)];
        // Only the first page of a category or book sets its page number; volumes keep theirs.
        if (record.docNo == 0 && record.level < 3)
            record.curFileName = static_cast<std::uint16_t>(pageNumber);
        ++record.docNo;
    }
    ++m_nextPageNumber;
    ++m_stats.pages;
    m_stats.characters += m_characters[FileSetOf(TextPart::kFullText)].size();
    if (m_options.pageHook) m_options.pageHook(m_stats.pages);
    return true;
}

void CCollectionWriter::ExtractCharacters(std::string_view html, std::int32_t pageNumber, bool plain) {
    // Positions come from the stored bytes, read back as the engine reads
    // them. A run's characters go to the full text and to its own part.
    for (auto& characters : m_characters) characters.clear();
    std::vector<std::uint32_t>& full = m_characters[FileSetOf(TextPart::kFullText)];
    m_plain.clear();
    IndexedRuns(html, pageNumber, m_nodes, m_items);
    for (const FilterItem& item : m_items) {
        const std::size_t before = full.size();
        AppendIndexedCharacters(item.text, full);
        std::vector<std::uint32_t>& part =
            m_characters[item.kind == 1 ? FileSetOf(TextPart::kAnnotations) : FileSetOf(TextPart::kMainText)];
        // The characters from `before` to the end are exactly those this run added to the full
        // text.
        part.insert(part.end(), full.begin() + static_cast<std::ptrdiff_t>(before), full.end());
        if (plain) AppendPlainText(item.text, m_plain);
    }
}

bool CCollectionWriter::WritePairLists(std::string* error) {
    CFileList store;
    const fs::path directory = m_tempDir / "Index-fl.h";
    // Reads back the store that Finish has already closed in the build folder.
    if (!store.Open(directory, m_tempDir / "Index-fl.cnt")) {
        *error = directory.string() + ": cannot be read back";
        return false;
    }
    std::vector<std::uint8_t> page;
    // Calls `each()` with m_characters holding each page's characters.
    auto forEachPage = [&](std::uint32_t step, const std::function<bool(std::uint32_t)>& each) {
        for (std::uint32_t record = 0; record < store.m_nPageCount; record += step) {
            std::int32_t pageNumber = 0;
            if (!store.ReadPage(static_cast<std::int32_t>(record), page) ||
                !store.GetPageNumber(static_cast<std::int32_t>(record), &pageNumber)) {
                *error = directory.string() + ": page " + std::to_string(record) + " cannot be read back";
                return false;
            }
            ExtractCharacters(std::string_view(reinterpret_cast<const char*>(page.data()), page.size()), pageNumber,
                              false);
            if (!each(record)) return false;
        }
        return true;
    };
    // The keys are chosen from the counts gathered in AddPage, before any pair is counted.
    for (auto& pairs : m_pairs) pairs->ChooseKeys();
    // The pairs are counted on about kPairSamplePages pages spread evenly
    // over the collection, each standing for the pages up to the next.
    const std::uint32_t step = std::max<std::uint32_t>(1, store.m_nPageCount / kPairSamplePages);
    if (!forEachPage(step, [this, step](std::uint32_t) {
            for (int set = 0; set < 3; ++set) m_pairs[set]->CountPairs(m_characters[set], step);
            return true;
        }))
        return false;
    for (int set = 0; set < 3; ++set) {
        PostingWriterOptions options;
        options.threaded = m_options.threads;
        options.batchPages = m_options.batchPages;
        // The pair files are opened only now, once the counts have fixed which pairs get lists.
        if (!m_pairs[set]->Open(m_tempDir / (std::string(kIndexBases[set]) + "-pair.m"), options, error))
            return false;
    }
    // The second pass reads every page, in store order, so each record index matches the page
    // index the posting writers were given.
    if (!forEachPage(1, [this, error](std::uint32_t record) {
            for (int set = 0; set < 3; ++set)
                if (!m_pairs[set]->AddPage(record, m_characters[set], error)) return false;
            return true;
        }))
        return false;
    for (int set = 0; set < 3; ++set) {
        if (!m_pairs[set]->Finish(m_tempDir / (std::string(kIndexBases[set]) + "-pair.h"), error)) return false;
        // Each set's counter is freed as soon as its lists are written.
        m_pairs[set].reset();
    }
    return true;
}

bool CCollectionWriter::Finish(std::string* error) {
    if (!m_begun) {
        *error = "nothing to finish";
        return false;
    }
    // The store must be complete before WritePairLists reads it back.
    if (!m_store.Finish(error)) return false;
    for (int set = 0; set < 3; ++set)
        if (!m_postings[set]->Finish(m_tempDir / (std::string(kIndexBases[set]) + "-idx.h"), error))
            return false;
    for (auto& writer : m_postings) writer.reset();  // their blocks, before the pair lists take theirs
    if (!WritePairLists(error)) return false;

    const std::string variants = VariantFileText(m_groups);
    auto writeFile = [&](const char* name, const std::function<void(std::ofstream&)>& write) {
        // errno is cleared so that a failure reports this write's reason, or none when the stream
        // failed without setting it.
        errno = 0;
        std::ofstream out(m_tempDir / name, std::ios::binary | std::ios::trunc);
        write(out);
        int failure = errno;
        // Closing flushes the stream, so errno is read again to catch a failure there.
        if (out) {
            out.close();
            failure = errno;
        }
        if (!out) *error = FileProblem(m_tempDir / name, "cannot be written", failure);
        return static_cast<bool>(out);
    };
    // The contents a batch of records at a time: the file of a collection
    // of hundreds of thousands of entries is tens of megabytes, not worth
    // holding whole beside the records.
    auto writeContents = [this](std::ofstream& out) {
        constexpr std::size_t kBatch = 1024;
        std::vector<std::uint8_t> batch(kBatch * kContentsRecordSize);
        // The loop stops after the first failed write; writeFile then reports it.
        for (std::size_t i = 0; i < m_records.size() && out; i += kBatch) {
            const std::size_t n = std::min(kBatch, m_records.size() - i);
            for (std::size_t k = 0; k < n; ++k) EncodeContentsRecord(m_records[i + k], &batch[k * kContentsRecordSize]);
            out.write(reinterpret_cast<const char*>(batch.data()), static_cast<std::streamsize>(n * kContentsRecordSize));
        }
    };
    auto writeVariants = [&variants](std::ofstream& out) {
        out.write(variants.data(), static_cast<std::streamsize>(variants.size()));
    };
    // The variant file is not written when the contents file fails.
    if (!writeFile("dwtk.dir", writeContents) || !writeFile("yitizi.txt", writeVariants)) return false;
    if (m_texts.is_open()) {
        errno = 0;
        m_texts.close();
        if (!m_texts) {
            *error = FileProblem(m_options.textsPath, "write failed", errno);
            return false;
        }
    }

    // Seal forces every file to the disk and writes the manifest before anything in the target
    // folder changes.
    if (!m_switch.Seal(error)) return false;
    {
        // A stopping signal now waits until the set is switched or the old
        // one is back.
        SignalsHeld held;
        // On failure m_finished stays false, so Abandon later removes the build folder unless the
        // switch asked to keep it.
        if (!m_switch.Switch(error)) return false;
    }
    std::error_code ignored;
    if (!m_switch.KeepBuildFolder()) fs::remove_all(m_tempDir, ignored);
    // From here Abandon, and so the destructor, leaves everything as it is.
    m_finished = true;
    m_stats.contentsRecords = m_records.size();
    return true;
}
