#include "search/index.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <new>
#include <string>

#include "platform/file.h"
#include "platform/paths.h"
#include "platform/utf8.h"
#include "search/notifier.h"
#include "search/posting_format.h"
#include "store/data_set_files.h"
#include "store/text_part.h"

namespace {

// The header's tables are read where they lie in the mapping when the host
// reads 32-bit numbers little-endian and the mapping is aligned for them: it
// starts on a page and every table at a multiple of 4 bytes. Opening then
// touches none of the header's pages; a search touches the few it needs.
bool TablesUsableInPlace(const std::uint8_t* header) {
    return std::endian::native == std::endian::little &&
           reinterpret_cast<std::uintptr_t>(header) % alignof(std::uint32_t) == 0;
}

// Appends the `count` little-endian numbers at `offset` of `header` to `out`.
void ConvertTable(const std::uint8_t* header, std::uint64_t offset, std::size_t count,
                  std::vector<std::uint32_t>& out) {
    for (std::size_t i = 0; i < count; ++i) out.push_back(postings::GetLE32(header + offset + i * 4));
}

}  // namespace

CIndex::~CIndex() { Close(); }

bool CIndex::Open(const std::u16string& folder, const std::u16string& baseName, int fileSet) {
    Close();
    m_failure = {};
    std::u16string indexBase = baseName;
    if (fileSet == FileSetOf(TextPart::kMainText)) indexBase += u"_content";
    else if (fileSet == FileSetOf(TextPart::kAnnotations)) indexBase += u"_desc";

    m_arrPages.clear();
    m_nResultCount = 0;

    const auto dir = platform::PathFromU16(folder);
    bool ok = false;
    std::uint64_t generation = 0;
    // The files are opened under the folder's shared lock, so that all of
    // them are of one build. A folder that had no lock file when the open
    // began but has one now is being built into by a builder that locks:
    // what was opened may straddle its switch, so it is opened again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        CDataSetFiles files;
        ok = files.Begin(dir, &m_failure) && OpenFiles(files, baseName, indexBase);
        files.Release();
        generation = files.Generation();
        if (!ok || !files.LockAppeared()) break;
        Close();
    }
    if (!ok) {
        // The specified message, and on a line of its own which file failed
        // and why.
        NotifyUser(std::u16string(kOpenFailedMessage) + u"\n" + m_failure.Describe());
        Close();
        return false;
    }
    m_source.pageCount = m_fileList.m_nPageCount;
    m_nGeneration = generation;
    m_bOpen = true;
    BeginDataSet();
    return true;
}

bool CIndex::OpenFiles(const CDataSetFiles& files, const std::u16string& baseName, const std::u16string& indexBase) {
    auto fail = [this](OpenFailure failure) {
        m_failure = std::move(failure);
        return false;
    };
    auto checked = [this](OpenFailure failure) {
        if (failure.empty()) return true;
        m_failure = std::move(failure);
        return false;
    };
    // The variant file is only opened here; the first lookup that needs it
    // reads it. A set with a manifest must have it; an older one may lack it.
    const auto variantsPath = files.PathOf(kVariantFileName);
    const platform::ReadOnlyFile& variants = OpenVariantsFile(variantsPath);
    if (files.Lists(kVariantFileName)) {
        if (!variants.IsOpen()) return fail(CannotOpen(variantsPath, errno));
        if (!checked(files.CheckFile(kVariantFileName, variants))) return false;
    }

    if (!OpenIndexFiles(files, indexBase)) return false;

    const std::string directoryName = platform::PathFromU16(baseName + u"-fl.h").string();
    const std::string contentName = platform::PathFromU16(baseName + u"-fl.cnt").string();
    if (!m_fileList.Open(files.PathOf(directoryName), files.PathOf(contentName))) {
        m_failure = m_fileList.GetOpenFailure();
        return false;
    }
    if (!checked(files.CheckFile(directoryName, m_fileList.m_fileDirectory)) ||
        !checked(files.CheckFile(contentName, m_fileList.m_fileContent)))
        return false;
    // Without a manifest the cut-off content file of an interrupted copy
    // shows in the last page, which ends past the file's end (the builder
    // writes the pages in record order).
    std::uint32_t length = 0;
    if (!files.HasManifest() && m_fileList.m_nPageCount > 0 &&
        !m_fileList.GetPageLength(static_cast<std::int32_t>(m_fileList.m_nPageCount - 1), &length)) {
        return fail({files.PathOf(contentName),
                     u"最後の頁（記録 " + platform::DecimalText(m_fileList.m_nPageCount - 1) +
                         u"）がファイルの外にあります。途中で切れているか、頁の目録と合っていません。"});
    }

    // The contents file is opened with the rest, so that whoever reads it
    // later reads the same build's (ContentsFile).
    const auto contentsPath = files.PathOf(kContentsFileName);
    if (!m_contentsFile.Open(contentsPath) && files.Lists(kContentsFileName))
        return fail(CannotOpen(contentsPath, errno));
    if (m_contentsFile.IsOpen() && !checked(files.CheckFile(kContentsFileName, m_contentsFile))) return false;
    return true;
}

bool CIndex::OpenIndexFiles(const CDataSetFiles& files, const std::u16string& indexBase) {
    const std::string headerName = platform::PathFromU16(indexBase + u"-idx.h").string();
    const std::string postingsName = platform::PathFromU16(indexBase + u"-idx.m").string();
    const auto headerPath = files.PathOf(headerName);
    const auto postingsPath = files.PathOf(postingsName);
    auto fail = [this](OpenFailure failure) {
        m_failure = std::move(failure);
        return false;
    };
    if (!m_headerFile.Open(headerPath)) return fail(CannotOpen(headerPath, errno));
    const std::uint64_t size = m_headerFile.Size();
    if (OpenFailure wrong = files.CheckBytes(headerName, m_headerFile.Data(), size); !wrong.empty())
        return fail(std::move(wrong));
    if (size < postings::kNextBlockOffset) return fail(TooShort(headerPath, size, postings::kNextBlockOffset));
    const std::uint64_t blocks = (size - postings::kNextBlockOffset) / 4;
    if (blocks > 0xFFFFFFFFu)
        return fail(DamagedAt(headerPath, postings::kNextBlockOffset, u"ブロックが 2^32 個を超えています。"));
    // The size check above is the one bound of every table read: the spans
    // end inside the mapping. The two reserved tables are not used.
    const std::uint8_t* data = m_headerFile.Data();
    const auto blockCount = static_cast<std::size_t>(blocks);
    if (TablesUsableInPlace(data)) {
        const auto* words = reinterpret_cast<const std::uint32_t*>(data);
        m_pFirstBlock = {words + postings::kFirstBlockOffset / 4, postings::kIdCount};
        m_pLastPage = {words + postings::kLastPageOffset / 4, postings::kIdCount};
        m_pNextBlock = {words + postings::kNextBlockOffset / 4, blockCount};
    } else {
        try {
            m_convertedTables.reserve(2 * std::size_t{postings::kIdCount} + blockCount);
            ConvertTable(data, postings::kFirstBlockOffset, postings::kIdCount, m_convertedTables);
            ConvertTable(data, postings::kLastPageOffset, postings::kIdCount, m_convertedTables);
            ConvertTable(data, postings::kNextBlockOffset, blockCount, m_convertedTables);
        } catch (const std::bad_alloc&) {
            return fail({headerPath, u"表を読むメモリが足りません。"});
        }
        const std::span<const std::uint32_t> all(m_convertedTables);
        m_pFirstBlock = all.subspan(0, postings::kIdCount);
        m_pLastPage = all.subspan(postings::kIdCount, postings::kIdCount);
        m_pNextBlock = all.subspan(2 * std::size_t{postings::kIdCount}, blockCount);
    }
    m_nBlockCount = static_cast<std::uint32_t>(blocks);

    if (!m_postingFile.Open(postingsPath)) return fail(CannotOpen(postingsPath, errno));
    if (OpenFailure wrong = files.CheckBytes(postingsName, m_postingFile.Data(), m_postingFile.Size());
        !wrong.empty())
        return fail(std::move(wrong));
    // An empty postings file is an empty collection's; with lists named in
    // the header it is a lost file, and every search would quietly find
    // nothing.
    if (m_postingFile.Size() == 0) {
        const auto named = std::count_if(m_pFirstBlock.begin(), m_pFirstBlock.end(),
                                         [](std::uint32_t block) { return block != postings::kNoList; });
        if (named > 0) {
            return fail({postingsPath, u"空ですが、" + platform::PathToU16(headerPath.filename()) + u" は " +
                                           platform::DecimalText(named) + u" 個の一覧がここにあるとしています。"});
        }
    }
    // Every block the next-block table counts lies in the postings file (the
    // builder writes exactly that many). A shorter file has been cut off,
    // and its lists would end early without a word; unless no list starts
    // anywhere, when nothing of it would be read.
    if (const std::uint64_t needed = blocks * postings::kBlockSize; m_postingFile.Size() < needed) {
        const bool named = std::any_of(m_pFirstBlock.begin(), m_pFirstBlock.end(),
                                       [](std::uint32_t block) { return block != postings::kNoList; });
        if (named) return fail(TooShort(postingsPath, m_postingFile.Size(), needed));
    }
    m_postingReader.Open(postingsPath);  // without it, lists are read where they lie in the mapping
    m_source = PostingSource{m_postingFile.Data(), m_postingFile.Size(), m_pNextBlock.data(), m_nBlockCount, 0,
                             m_postingReader.IsOpen() ? &m_postingReader : nullptr};
    return true;
}

void CIndex::Close() {
    m_contentsFile.Close();
    m_nGeneration = 0;
    m_pFirstBlock = {};
    m_pLastPage = {};
    m_pNextBlock = {};
    m_convertedTables = {};
    m_nBlockCount = 0;
    m_headerFile.Close();
    m_postingFile.Close();
    m_postingReader.Close();
    m_source = PostingSource{};
    m_fileList.Close();
    m_bOpen = false;
}

bool CIndex::StartPostingList(std::uint32_t id, PostingCursor* cursor) const {
    if (!m_bOpen || id >= postings::kIdCount || m_pFirstBlock[id] == postings::kNoList) return false;
    cursor->Start(&m_source, m_pFirstBlock[id], m_pLastPage[id]);
    return true;
}
