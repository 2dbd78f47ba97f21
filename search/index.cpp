#include "search/index.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>

#include "platform/file.h"
#include "platform/paths.h"
#include "platform/utf8.h"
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
    m_failure = {};
    std::u16string indexBase = baseName;
    if (fileSet == kMainText) indexBase += u"_content";
    else if (fileSet == kAnnotations) indexBase += u"_desc";

    LoadVariants(folder);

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
    platform::ReadOnlyFile header;
    if (!header.Open(headerPath)) return fail(CannotOpen(headerPath, errno));
    std::uint64_t size = header.Size();
    if (size < postings::kNextBlockOffset) return fail(TooShort(headerPath, size, postings::kNextBlockOffset));
    std::uint64_t blocks = (size - postings::kNextBlockOffset) / 4;
    if (blocks > 0xFFFFFFFFu)
        return fail(DamagedAt(headerPath, postings::kNextBlockOffset, u"ブロックが 2^32 個を超えています。"));
    try {
        // The two reserved tables are neither read nor kept: nothing uses them.
        if (!ReadTable(header, postings::kFirstBlockOffset, postings::kIdCount, m_pFirstBlock) ||
            !ReadTable(header, postings::kLastPageOffset, postings::kIdCount, m_pLastPage) ||
            !ReadTable(header, postings::kNextBlockOffset, static_cast<std::size_t>(blocks), m_pNextBlock))
            return fail(CannotOpen(headerPath, errno ? errno : EIO));
    } catch (const std::bad_alloc&) {
        return fail({headerPath, u"表を読むメモリが足りません。"});
    }
    m_nBlockCount = static_cast<std::uint32_t>(blocks);
    header.Close();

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
