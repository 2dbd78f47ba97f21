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
    if (fileSet == kMainText) indexBase += u"_content";
    else if (fileSet == kAnnotations) indexBase += u"_desc";

    // The variant file is only opened here; the first lookup that needs it
    // reads it.
    OpenVariants(folder);

    m_arrPages.clear();
    m_nResultCount = 0;

    bool ok = OpenIndexFiles(folder, indexBase);
    if (ok && !m_fileList.Open(folder, baseName)) {
        m_failure = m_fileList.GetOpenFailure();
        ok = false;
    }
    if (!ok) {
        // The specified message, and on a line of its own which file failed
        // and why.
        NotifyUser(std::u16string(kOpenFailedMessage) + u"\n" + m_failure.Describe());
        Close();
        return false;
    }
    m_source.pageCount = m_fileList.m_nPageCount;
    m_bOpen = true;
    return true;
}

bool CIndex::OpenIndexFiles(const std::u16string& folder, const std::u16string& indexBase) {
    auto dir = platform::PathFromU16(folder);
    const auto headerPath = dir / platform::PathFromU16(indexBase + u"-idx.h");
    const auto postingsPath = dir / platform::PathFromU16(indexBase + u"-idx.m");
    auto fail = [this](OpenFailure failure) {
        m_failure = std::move(failure);
        return false;
    };
    if (!m_headerFile.Open(headerPath)) return fail(CannotOpen(headerPath, errno));
    const std::uint64_t size = m_headerFile.Size();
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
    m_source = PostingSource{m_postingFile.Data(), m_postingFile.Size(), m_pNextBlock.data(), m_nBlockCount, 0};
    return true;
}

void CIndex::Close() {
    m_pFirstBlock = {};
    m_pLastPage = {};
    m_pNextBlock = {};
    m_convertedTables = {};
    m_nBlockCount = 0;
    m_headerFile.Close();
    m_postingFile.Close();
    m_source = PostingSource{};
    m_fileList.Close();
    m_bOpen = false;
}

bool CIndex::StartPostingList(std::uint32_t id, PostingCursor* cursor) const {
    if (!m_bOpen || id >= postings::kIdCount || m_pFirstBlock[id] == postings::kNoList) return false;
    cursor->Start(&m_source, m_pFirstBlock[id], m_pLastPage[id]);
    return true;
}
