#include "search/index_files.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <new>

#include "platform/paths.h"
#include "platform/utf8.h"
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

bool IndexFiles::Open(const CDataSetFiles& files, const std::string& headerName, const std::string& postingsName,
                      OpenFailure* failure) {
    Close();
    const auto headerPath = files.PathOf(headerName);
    const auto postingsPath = files.PathOf(postingsName);
    auto fail = [this, failure](OpenFailure why) {
        *failure = std::move(why);
        Close();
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

void IndexFiles::Close() {
    m_pFirstBlock = {};
    m_pLastPage = {};
    m_pNextBlock = {};
    m_convertedTables = {};
    m_nBlockCount = 0;
    m_headerFile.Close();
    m_postingFile.Close();
    m_postingReader.Close();
    m_source = PostingSource{};
}

bool IndexFiles::StartList(std::uint32_t id, PostingCursor* cursor) const {
    if (id >= m_pFirstBlock.size() || m_pFirstBlock[id] == postings::kNoList) return false;
    cursor->Start(&m_source, m_pFirstBlock[id], m_pLastPage[id]);
    return true;
}
