#include "search/index.h"

#include <algorithm>
#include <cstring>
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
    m_index.SetPageCount(m_fileList.m_nPageCount);
    m_pairs.SetPageCount(m_fileList.m_nPageCount);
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

    const std::string headerName = platform::PathFromU16(indexBase + u"-idx.h").string();
    const std::string postingsName = platform::PathFromU16(indexBase + u"-idx.m").string();
    if (!m_index.Open(files, headerName, postingsName, &m_failure) || !OpenPairFiles(files, indexBase)) return false;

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

bool CIndex::OpenPairFiles(const CDataSetFiles& files, const std::u16string& indexBase) {
    const std::string headerName = platform::PathFromU16(indexBase + u"-pair.h").string();
    const std::string postingsName = platform::PathFromU16(indexBase + u"-pair.m").string();
    // A set built before there were pair lists has none: its words are
    // matched by their characters' lists alone.
    if (!files.Lists(headerName)) return true;
    if (!m_pairs.Open(files, headerName, postingsName, &m_failure)) return false;
    const std::uint8_t* header = m_pairs.HeaderData();
    const std::uint32_t pairs = postings::GetLE32(header + postings::kPairCountOffset);
    if (std::memcmp(header + postings::kReservedAOffset, postings::kPairMagic, sizeof postings::kPairMagic) != 0 ||
        pairs > postings::kMaxPairs) {
        m_failure = DamagedAt(files.PathOf(headerName), postings::kReservedAOffset, u"組の表が読めません。");
        return false;
    }
    m_pPairTable = header + postings::kPairTableOffset;
    m_nPairs = pairs;
    return true;
}

void CIndex::Close() {
    m_contentsFile.Close();
    m_nGeneration = 0;
    m_index.Close();
    m_pairs.Close();
    m_pPairTable = nullptr;
    m_nPairs = 0;
    m_fileList.Close();
    m_bOpen = false;
}

bool CIndex::StartPostingList(std::uint32_t id, PostingCursor* cursor) const {
    return m_bOpen && m_index.StartList(id, cursor);
}

bool CIndex::StartPairList(std::uint32_t first, std::uint32_t second, PostingCursor* cursor) const {
    if (!m_bOpen || m_nPairs == 0) return false;
    // The table is ordered by (first, second): a binary search, reading
    // the few entries it meets.
    const std::uint64_t key = std::uint64_t{first} << 32 | second;
    std::uint32_t low = 0, high = m_nPairs;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const std::uint8_t* entry = m_pPairTable + 8 * std::size_t{middle};
        const std::uint64_t at = std::uint64_t{postings::GetLE32(entry)} << 32 | postings::GetLE32(entry + 4);
        if (at == key) return m_pairs.StartList(middle, cursor);
        if (at < key) low = middle + 1;
        else high = middle;
    }
    return false;
}
