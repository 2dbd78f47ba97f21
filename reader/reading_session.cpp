#include "reader/reading_session.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "reader/contents_listing.h"
#include "reader/notice_page.h"
#include "platform/paths.h"
#include "platform/utf8.h"
#include "search/distribution_page.h"
#include "search/keyword_search.h"
#include "search/notifier.h"
#include "search/result_links.h"

CReadingSession::CReadingSession(const std::filesystem::path& dataDir, const std::filesystem::path& tempDir)
    : m_dataDir(dataDir), m_files(tempDir) {
    OpenTextPart(m_index, platform::PathToU16(dataDir), TextPart::kFullText);
}

CReadingSession::~CReadingSession() { m_index.Close(); }

void CReadingSession::Navigate(const std::u16string& url) {
    if (m_pView) m_pView->Navigate2(url);
}

bool CReadingSession::LoadContents() {
    // The ranges are cut to the open text store, so that no slot can send a
    // page index outside it (or past 32 bits) to FindPage.
    // An open data set's own contents file: the one of the same build as
    // its pages, even while the folder is being rebuilt.
    m_contentsGeneration = m_index.Generation();
    const bool loaded = m_index.IsOpen() ? m_contents.Load(m_index.ContentsFile(), m_index.GetPageCount())
                                         : m_contents.Load(m_dataDir / "dwtk.dir");
    // The form searches slot 1 until an item is chosen: the label must name
    // it. Without it the search lists every page.
    if (const ContentsRecord* first = RecordOf(1))
        m_search.ChooseRange(1, first->name);
    else
        m_search.ChooseRange(1, kWholeRangeName);
    return loaded;
}

std::u16string CReadingSession::ContentsMissingMessage() const {
    return u"目録ファイル「" + platform::PathToU16(m_dataDir / "dwtk.dir") +
           u"」を読めません。目録は空のまま、検索は全頁で行います。";
}

std::u16string CReadingSession::ContentsDamageMessage() const {
    if (!m_contents.Damage().Any()) return {};
    return u"目録ファイル「" + platform::PathToU16(m_dataDir / "dwtk.dir") + u"」は壊れています。" +
           DescribeContentsDamage(m_contents.Damage()) + u"読めた項目だけを目録に示します。";
}

void CReadingSession::WriteContentsListing(std::ostream& out) const {
    // Contents of hundreds of thousands of entries make a listing of
    // megabytes: its lines are gathered and written a block at a time.
    constexpr std::size_t kBlock = 1 << 16;
    std::vector<std::uint8_t> text;
    text.reserve(kBlock + 1024);
    auto flush = [&] {
        out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
        text.clear();
    };
    for (int slot = 1; slot < m_contents.m_nRecordCount; ++slot) {
        AppendContentsListingLine(m_contents.m_records[static_cast<std::size_t>(slot)], text);
        if (text.size() >= kBlock) flush();
    }
    flush();
}

const ContentsRecord* CReadingSession::RecordOf(int slot) const {
    if (slot <= 0 || slot >= m_contents.m_nRecordCount) return nullptr;
    return &m_contents.m_records[slot];
}

bool CReadingSession::ShowPage(int nRecord, bool bFromFirstPage, int nPage) {
    const ContentsRecord* record = RecordOf(nRecord);
    if (!record || !m_files.HasFolder()) return false;
    if (!m_index.IsOpen()) {
        ShowNotice(m_files.m_strPageFile, u"データが開かれていません。なぜ開けなかったかは、開こうとしたときにお知らせしました。");
        return false;
    }
    if (bFromFirstPage) nPage = record->curFileName;
    std::int32_t pageRecord = -1;
    // The search starts at the volume's first record; a miss leaves the last
    // record looked at, which is shown. A directory that cannot be read
    // leaves no page to show.
    CFileList::FindOutcome outcome;
    m_index.FindPage(record->docID - 1, nPage, &pageRecord, &outcome);
    if (outcome == CFileList::FindOutcome::kReadError) {
        ShowNotice(m_files.m_strPageFile, u"頁 " + platform::DecimalText(nPage) +
                                              u" を探す途中で頁の目録ファイルを読めませんでした。データが壊れています。");
        return false;
    }
    std::vector<std::uint8_t> page;
    const std::u16string which = u"記録 " + platform::DecimalText(pageRecord) + u" の頁";
    if (pageRecord < 0 || !m_index.ReadPage(pageRecord, page)) {
        ShowNotice(m_files.m_strPageFile, which + u"は本文ファイルの外を指しています。データが壊れています。");
        return false;
    }
    if (!IsShowablePage(std::string_view(reinterpret_cast<const char*>(page.data()), page.size()))) {
        ShowNotice(m_files.m_strPageFile,
                   which + u"は読めましたが、UTF-8 の頁になっていません。データが壊れています。");
        return false;
    }
    if (!m_files.Write(m_files.m_strPageFile, page)) return false;
    Navigate(platform::PathToU16(m_files.m_strPageFile));
    return true;
}

void CReadingSession::ShowNotice(const std::filesystem::path& file, const std::u16string& text) {
    if (m_files.Write(file, NoticePage(u"この頁は表示できません", text))) Navigate(platform::PathToU16(file));
}

std::optional<PageRange> CReadingSession::CurrentPages() const {
    const ContentsRecord* volume = RecordOf(m_reading.m_nCurRecord);
    if (!volume) return std::nullopt;
    return PagesOf(*volume);
}

ReaderChanges CReadingSession::ChooseContentsItem(int slot, const std::u16string& path, bool leaf) {
    if (!RecordOf(slot)) return {};
    m_search.ChooseRange(slot, path);
    if (!leaf) return ReaderChange::kRange;
    SelectVolume(slot);
    return ReaderChange::kRange | ReaderChange::kVolume | ReaderChange::kPosition | ReaderChange::kView;
}

bool CReadingSession::SelectVolume(int slot) {
    const ContentsRecord* record = RecordOf(slot);
    if (!record) return false;
    m_reading.m_nCurRecord = slot;
    m_reading.m_nCurPage = record->curFileName;
    ShowPage(slot, true, 1);
    return true;
}

std::optional<int> CReadingSession::ChooseSliderPage(int position) {
    const ContentsRecord* record = RecordOf(m_reading.m_nCurRecord);
    if (!record) return std::nullopt;
    const int page = ClampToVolume(*record, position);
    ShowPage(m_reading.m_nCurRecord, false, page);
    m_reading.m_nCurPage = page;
    return page;
}

bool CReadingSession::ShowResultPage(std::int32_t record) {
    const std::filesystem::path target = m_files.NextResultFile();
    if (target.empty()) return false;
    std::vector<std::uint8_t> page;
    const int hits = m_index.GetHitPage(record, page, m_search.Keyword(), ScopeOf(m_search.Part()),
                                        m_search.Variants());
    // A page that cannot be read comes back empty: say why instead.
    if (page.empty()) {
        const std::u16string why = m_index.IsOpen()
                                       ? u"記録 " + platform::DecimalText(record) + u" の頁を読めません。データが壊れています。"
                                       : u"データが開かれていません。";
        page = NoticePage(u"この頁は表示できません", why);
    }
    if (!m_files.Write(target, page)) return false;
    m_reading.m_nPageHits = hits;
    m_reading.m_nCurHit = 0;
    m_reading.m_strResultFile = platform::PathToU16(target);
    Navigate(m_reading.m_strResultFile + HitAnchor(0));
    m_files.FlipResultFile();
    return true;
}

bool CReadingSession::ShowDistribution(GroupOrder order) {
    if (m_paging.Rows().empty()) return false;
    const ResultRows rows = m_paging.Rows().AllRows();
    const HitDistribution distribution = DistributeHits(std::span<const ResultRow>(rows.data(), rows.size()), m_contents, order);
    const std::vector<std::uint8_t> page = ComposeDistributionPage(distribution, m_search.Keyword(), order);
    if (!m_files.Write(m_files.m_strDistributionFile, page)) return false;
    Navigate(platform::PathToU16(m_files.m_strDistributionFile));
    return true;
}

std::optional<ResultRow> CReadingSession::FirstRowOfVolume(int slot) const {
    if (slot <= 0 || static_cast<std::size_t>(slot) >= m_contents.m_nodes.size()) return std::nullopt;
    const ContentsNodeTag* volume = m_contents.m_nodes[slot];
    if (!volume) return std::nullopt;
    return m_paging.Rows().FirstRowOfVolume(volume);
}

bool CReadingSession::FollowResultLink(const std::u16string& url) {
    if (!HasResultLinkScheme(url)) return false;
    const std::optional<ResultLink> link = ParseResultLink(url);
    if (!link) return true;
    if (link->kind == ResultLink::Kind::kOrder) {
        ShowDistribution(link->order);
    } else if (const std::optional<ResultRow> row = FirstRowOfVolume(link->slot)) {
        ShowResultPage(static_cast<std::int32_t>(row->page));
    }
    return true;
}

std::vector<HitSnippet> CReadingSession::HitsInContext(std::int32_t record, std::size_t contextChars, std::size_t maxHits) {
    return GetHitsInContext(m_index, record, m_search.Keyword(), m_search.Part(), m_search.Variants(), contextChars, maxHits);
}

void CReadingSession::ShowCurrentHit() {
    if (!m_reading.m_strResultFile.empty()) Navigate(m_reading.m_strResultFile + HitAnchor(m_reading.m_nCurHit));
}

SearchFormOutcome CReadingSession::Search(const SearchFormInput& input) {
    SearchFormOutcome outcome = m_search.RunSearch(input, m_index, m_contents, m_paging, m_reading);
    if (outcome.kind == SearchFormOutcome::Kind::kSearched && outcome.accepted) {
        m_history.Remember({outcome.keyword, input.matchMode, input.scopeRadio, input.variants});
        // Without its variant file a data set still searches, only without
        // the variants the box asks for: the user must know that once.
        std::error_code ec;
        if (input.variants && m_index.IsOpen() && !m_bToldNoVariants &&
            !std::filesystem::exists(m_dataDir / CIndex::kVariantFileName, ec)) {
            m_bToldNoVariants = true;
            NotifyUser(kNoVariantsMessage);
        }
    }
    return outcome;
}

void CReadingSession::ChooseTextPart(TextPart part) {
    m_search.ChooseTextPart(part, m_index, platform::PathToU16(m_dataDir));
    // The index is opened anew, the contents tree is not: after a rebuild in
    // place their pages would no longer agree. Said once per generation.
    const std::uint64_t generation = m_index.Generation();
    if (m_index.IsOpen() && m_contentsGeneration != 0 && generation != 0 && generation != m_contentsGeneration) {
        m_contentsGeneration = generation;
        NotifyUser(u"データ集が作り直されています。検索は新しいデータで行いますが、目録は古いままです。"
                   u"Vellumine を起動し直して下さい。");
    }
}

std::u16string HitAnchor(int hit) {
    char text[16];
    std::snprintf(text, sizeof text, "#%04d", hit);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}
