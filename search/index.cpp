#include "search/index.h"

#include <new>

#include "platform/file.h"
#include "platform/paths.h"
#include "search/notifier.h"
#include "search/posting_format.h"

namespace {

bool ReadTable(const platform::ReadOnlyFile& file, std::uint64_t offset, std::size_t count,
               std::vector<std::uint32_t>& table) {
    std::vector<std::uint8_t> bytes(count * 4);
    if (count > 0 && !file.ReadAt(offset, bytes.data(), bytes.size())) return false;
    table.resize(count);
    for (std::size_t i = 0; i < count; ++i) table[i] = postings::GetLE32(&bytes[i * 4]);
    return true;
}

}  // namespace

CIndex::~CIndex() { Close(); }

bool CIndex::Open(const std::u16string& folder, const std::u16string& baseName, int fileSet) {
    Close();
    std::u16string indexBase = baseName;
    if (fileSet == kMainText) indexBase += u"_content";
    else if (fileSet == kAnnotations) indexBase += u"_desc";

    LoadVariants(folder);

    m_arrPages.clear();
    m_nResultCount = 0;

    if (!OpenIndexFiles(folder, indexBase) || !m_fileList.Open(folder, baseName)) {
        NotifyUser(kOpenFailedMessage);
        Close();
        return false;
    }
    m_source.pageCount = m_fileList.m_nPageCount;
    m_bOpen = true;
    return true;
}

bool CIndex::OpenIndexFiles(const std::u16string& folder, const std::u16string& indexBase) {
    auto dir = platform::PathFromU16(folder);
    platform::ReadOnlyFile header;
    if (!header.Open(dir / platform::PathFromU16(indexBase + u"-idx.h"))) return false;
    std::uint64_t size = header.Size();
    if (size < postings::kNextBlockOffset) return false;
    std::uint64_t blocks = (size - postings::kNextBlockOffset) / 4;
    if (blocks > 0xFFFFFFFFu) return false;
    try {
        // The two reserved tables are neither read nor kept: nothing uses them.
        if (!ReadTable(header, postings::kFirstBlockOffset, postings::kIdCount, m_pFirstBlock) ||
            !ReadTable(header, postings::kLastPageOffset, postings::kIdCount, m_pLastPage) ||
            !ReadTable(header, postings::kNextBlockOffset, static_cast<std::size_t>(blocks),
                       m_pNextBlock))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_nBlockCount = static_cast<std::uint32_t>(blocks);
    header.Close();

    if (!m_postingFile.Open(dir / platform::PathFromU16(indexBase + u"-idx.m"))) return false;
    m_source = PostingSource{m_postingFile.Data(), m_postingFile.Size(), m_pNextBlock.data(),
                             m_nBlockCount, 0};
    return true;
}

void CIndex::Close() {
    m_pFirstBlock = {};
    m_pLastPage = {};
    m_pNextBlock = {};
    m_nBlockCount = 0;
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
