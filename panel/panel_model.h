// Everything the navigation panel holds, without a window: the data set,
// the contents, the page files, what is being read, the search form and the
// result list's rows. The panel window (left_form.h) is a thin view of it;
// the main frame's reading commands work on it too (app/reading_commands.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "panel/page_files.h"
#include "panel/page_view.h"
#include "panel/reading_state.h"
#include "panel/result_paging.h"
#include "panel/search_form.h"
#include "panel/search_history.h"
#include "search/contents.h"
#include "search/hit_context.h"
#include "search/hit_distribution.h"
#include "search/index.h"

class CPanelModel {
public:
    // Opens the data set in `dataDir` on the full text (its message on
    // failure; the model is still usable) and takes the page file paths in
    // `tempDir` (empty: no page can be shown).
    CPanelModel(const std::filesystem::path& dataDir, const std::filesystem::path& tempDir);
    // Closes the data set; the page files are deleted.
    ~CPanelModel();

    // Reads dataDir/dwtk.dir. False when it cannot be opened.
    bool LoadContents();
    // What to tell the user about a contents file that loaded with damage
    // left out or corrected; empty for a sound file.
    std::u16string ContentsDamageMessage() const;

    // Shows page `nPage` (or, with bFromFirstPage, the first page) of the
    // volume in slot `nRecord`: the stored page, unchanged, goes into the
    // page file and the view navigates to it. True when the page is shown.
    // When the data set is closed, the page's record lies outside the
    // content file or its bytes are no UTF-8 page, a short page saying so
    // is shown instead (false). False with nothing shown when the slot does
    // not exist or the file cannot be written (the user is told once).
    // Changes neither m_nCurRecord nor m_nCurPage.
    bool ShowPage(int nRecord, bool bFromFirstPage, int nPage);

    // Makes the volume in `slot` the current one and shows its first page.
    // False (nothing changes) if the slot holds no record.
    bool SelectVolume(int slot);
    // The slider was let go at `position`: the page it names, kept inside
    // the current volume, becomes the current page and is shown. Returns the
    // page, or nothing without a current volume.
    std::optional<int> ChooseSliderPage(int position);

    // Shows result page `record` with the last search's hits marked, in the
    // result file not written last, at anchor "#0000": sets m_nPageHits,
    // m_nCurHit = 0 and m_strResultFile. False (hit state unchanged) when the
    // file cannot be written.
    bool ShowResultPage(std::int32_t record);
    // The report of where the last search's hits fall (category > book >
    // volume, in `order`), written to the distribution file and shown.
    // False when there are no result rows or the file cannot be written.
    bool ShowDistribution(GroupOrder order);
    // A navigation the reading view was asked for: true when `url` is one
    // of the links of our own pages (search/result_links.h), which the view
    // must not follow; then it is acted on: a volume's link shows that
    // volume's first result page with its hits (as choosing its row does),
    // an order's link the report in that order. A malformed link of ours,
    // or a volume without rows, does nothing.
    bool FollowResultLink(const std::u16string& url);
    // The first result row in the volume of contents slot `slot`, or null.
    const ResultRow* FirstRowOfVolume(int slot) const;
    // Up to `maxHits` hits of result page `record` with `contextChars`
    // characters on either side, for the last search.
    std::vector<HitSnippet> HitsInContext(std::int32_t record, std::size_t contextChars, std::size_t maxHits);

    // Navigates to anchor m_nCurHit of the result file ("#%04d").
    void ShowCurrentHit();
    // Writes a page saying `text` into `file` and shows it.
    void ShowNotice(const std::filesystem::path& file, const std::u16string& text);

    SearchFormOutcome RunSearch(const SearchFormInput& input);
    // Opens the data set again with the files of `part`. When the set was
    // rebuilt since the contents were read (another generation), the user
    // is told that the contents tree is the old one's (NotifyUser).
    void ChooseTextPart(TextPart part);

    // The page indicator for the current page.
    std::u16string CurrentIndicator() const { return PageIndicator(m_index.GetPageCount(), m_reading.m_nCurPage); }
    // The record of slot `slot`, or null.
    const ContentsRecord* RecordOf(int slot) const;

    std::filesystem::path m_dataDir;
    CIndex m_index;
    CContents m_contents;
    // The data set's generation when the contents were read (0: none known).
    std::uint64_t m_contentsGeneration = 0;
    CPageFiles m_files;
    ReadingState m_reading;
    CSearchForm m_search;
    CSearchHistory m_history;
    CResultPaging m_paging;
    IPageView* m_pView = nullptr;  // not owned
};

// "#%04d"
std::u16string HitAnchor(int hit);
