/*
 * Ties the data set's index, contents, page files, reading position and search form together for
 * the panel. Each page or result page is read from the index and written to a file in the
 * temporary folder. The view, when one is set, is then navigated to that file. The reading state
 * records the current volume, page and hits, and the search form and paging objects get these
 * members passed in by reference.
 */
#include "panel/panel_model.h"

#include <cstdio>
#include <vector>

#include "platform/paths.h"
#include "search/keyword_search.h"

CPanelModel::CPanelModel(const std::filesystem::path& dataDir, const std::filesystem::path& tempDir)
    : m_dataDir(dataDir), m_files(tempDir) {
    // The model always starts on the full text. ChooseTextPart reopens the index on another part.
    OpenTextPart(m_index, platform::PathToU16(dataDir), TextPart::kFullText);
}

CPanelModel::~CPanelModel() { m_index.Close(); }

bool CPanelModel::LoadContents() { return m_contents.Load(m_dataDir / "dwtk.dir"); }

const ContentsRecord* CPanelModel::RecordOf(int slot) const {
    // Slot 0 and negative slots are rejected, so the first usable record is slot 1. Slots at or
    // past the record count are rejected as well.
    if (slot <= 0 || slot >= m_contents.m_nRecordCount) return nullptr;
    return &m_contents.m_records[slot];
}

bool CPanelModel::ShowPage(int nRecord, bool bFromFirstPage, int nPage) {
    // A closed data set has no pages: nothing is written or shown.
    const ContentsRecord* record = RecordOf(nRecord);
    if (!m_index.IsOpen() || !record || !m_files.HasFolder()) return false;
    // A volume's first page number is its record's curFileName.
    if (bFromFirstPage) nPage = record->curFileName;
    std::int32_t pageRecord = -1;
    // The search starts at the volume's first record; a miss leaves the last
    // record looked at, which is shown.
    m_index.FindPage(record->docID - 1, nPage, &pageRecord);
    std::vector<std::uint8_t> page;
    if (pageRecord < 0 || !m_index.ReadPage(pageRecord, page)) return false;
    // The page file is overwritten on every call. Navigating again to the same path makes the view
    // reload it.
    if (!m_files.Write(m_files.m_strPageFile, page)) return false;
    if (m_pView) m_pView->Navigate2(platform::PathToU16(m_files.m_strPageFile));
    return true;
}

bool CPanelModel::SelectVolume(int slot) {
    const ContentsRecord* record = RecordOf(slot);
    if (!record) return false;
    // The current record and page are set before the page is shown, and true is returned even when
    // ShowPage fails.
    m_reading.m_nCurRecord = slot;
    m_reading.m_nCurPage = record->curFileName;
    ShowPage(slot, true, 1);
    return true;
}

std::optional<int> CPanelModel::ChooseSliderPage(int position) {
    const ContentsRecord* record = RecordOf(m_reading.m_nCurRecord);
    if (!record) return std::nullopt;
    // The requested page is clamped into the volume first; the current page is updated whatever
    // ShowPage returns.
    const int page = ClampToVolume(*record, position);
    ShowPage(m_reading.m_nCurRecord, false, page);
    m_reading.m_nCurPage = page;
    return page;
}

bool CPanelModel::ShowResultPage(std::int32_t record) {
    // An empty target means no result file is available, and nothing changes.
    const std::filesystem::path target = m_files.NextResultFile();
    if (target.empty()) return false;
    std::vector<std::uint8_t> page;
    const int hits = m_index.GetHitPage(record, page, m_search.m_strKeyword, m_search.m_nTextPart,
                                        m_search.m_bVariants);
    if (!m_files.Write(target, page)) return false;
    m_reading.m_nPageHits = hits;
    m_reading.m_nCurHit = 0;
    m_reading.m_strResultFile = platform::PathToU16(target);
    if (m_pView) m_pView->Navigate2(m_reading.m_strResultFile + HitAnchor(0));
    // Flipped only after a successful write, so the next call writes the other result file, not
    // the one the view now shows.
    m_files.FlipResultFile();
    return true;
}

void CPanelModel::ShowCurrentHit() {
    // Does nothing before any result page has been shown.
    if (m_pView && !m_reading.m_strResultFile.empty())
        m_pView->Navigate2(m_reading.m_strResultFile + HitAnchor(m_reading.m_nCurHit));
}

SearchFormOutcome CPanelModel::RunSearch(const SearchFormInput& input) {
    return m_search.RunSearch(input, m_index, m_contents, m_paging, m_reading);
}

void CPanelModel::ChooseTextPart(TextPart part) {
    m_search.ChooseTextPart(part, m_index, platform::PathToU16(m_dataDir));
}

// Zero-padded to four digits: hit 7 gives "#0007". A hit of 10000 or more prints all its digits.
std::u16string HitAnchor(int hit) {
    char text[16];
    std::snprintf(text, sizeof text, "#%04d", hit);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}
