// The reading session of the desktop program, without a window: the open
// data set and its contents, what is being read, the search form and its
// outcome, the result list's paging, the past searches and the files
// through which pages reach the reading view. Its state is private; each
// operation is named for what the reader does and says what it changed
// (ReaderChanges), so that the windows redraw from the session's getters.
// Pages are handed to the reading view (IPageView) as files; messages go to
// the user through NotifyUser (search/notifier.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "reader/page_files.h"
#include "reader/page_view.h"
#include "reader/reader_changes.h"
#include "reader/reading_commands.h"
#include "reader/reading_state.h"
#include "reader/result_paging.h"
#include "reader/search_form.h"
#include "reader/search_history.h"
#include "search/contents.h"
#include "search/hit_context.h"
#include "search/hit_distribution.h"
#include "search/index.h"

class CReadingSession {
public:
    // Opens the data set in `dataDir` on the full text (its message on
    // failure; the session is still usable) and takes the page file paths in
    // `tempDir` (empty: no page can be shown).
    CReadingSession(const std::filesystem::path& dataDir, const std::filesystem::path& tempDir);
    // Closes the data set; the page files are deleted.
    ~CReadingSession();
    CReadingSession(const CReadingSession&) = delete;
    CReadingSession& operator=(const CReadingSession&) = delete;

    // Where pages are shown; null (the default) shows nothing. Not owned:
    // it must outlive the session or be set back to null.
    void SetView(IPageView* view) { m_pView = view; }

    // --- The data set and its contents ---

    // Reads the contents of the open set (dataDir/dwtk.dir when none is
    // open). False when they cannot be opened. The search range is the
    // first record from then on, named after it, until an item is chosen;
    // without any record it is every page (kWholeRangeName).
    bool LoadContents();
    // What to tell the user when LoadContents found no contents file to
    // read: the file named, and that the tree stays empty.
    std::u16string ContentsMissingMessage() const;
    // What to tell the user about a contents file that loaded with damage
    // left out or corrected; empty for a sound file.
    std::u16string ContentsDamageMessage() const;
    // The listing of the contents loaded, one ContentsListingLine a record.
    void WriteContentsListing(std::ostream& out) const;
    const CContents& Contents() const { return m_contents; }
    // The record of slot `slot`, or null.
    const ContentsRecord* RecordOf(int slot) const;
    const CIndex& Index() const { return m_index; }
    // The file the pages read from the contents are shown from.
    const std::filesystem::path& PageFile() const { return m_files.m_strPageFile; }

    // --- Another data set (open_data_set.cpp) ---

    // The folder of the open data set (the one asked for when it could not
    // be opened at the start).
    const std::filesystem::path& DataDir() const { return m_dataDir; }
    // Opens the data set in `dataDir` in place of the open one, on the text
    // part the form has chosen. The folder must hold a data set
    // (NoDataSetMessage) that opens: if not, the user is told why in one
    // message that names the folder and says the open set stays, and
    // nothing changes (false). Otherwise the open set is closed first: the
    // view is sent to the blank page (kBlankPage), the page files are
    // deleted, its files released, and the reading position, the result
    // rows, the last search's keyword and the step through the past
    // searches are forgotten. The past searches themselves and the form's
    // options stay: they are the reader's, not the data set's. The contents
    // are empty (the range unnamed) until LoadContents reads the new set's.
    bool OpenDataSet(const std::filesystem::path& dataDir);
    // What the view is sent to when no page of the open set may stay shown.
    static constexpr const char16_t* kBlankPage = u"about:blank";

    // --- Reading ---

    // The slot of the volume being read (0: none yet) and the page number
    // shown within it.
    int CurrentVolume() const { return m_reading.m_nCurRecord; }
    int CurrentPage() const { return m_reading.m_nCurPage; }
    // The hit anchors of the result page last shown, the one the view is at
    // (from 0), and that page's file (empty before the first).
    int PageHits() const { return m_reading.m_nPageHits; }
    int CurrentHit() const { return m_reading.m_nCurHit; }
    const std::u16string& ResultFile() const { return m_reading.m_strResultFile; }
    // The page indicator for the current page.
    std::u16string CurrentIndicator() const { return PageIndicator(m_index.GetPageCount(), m_reading.m_nCurPage); }
    // The page numbers of the current volume; nothing without one.
    std::optional<PageRange> CurrentPages() const;

    // A contents item was chosen (the tree's selection moved to it): its
    // slot becomes the search range, named `path` ("経部\論語"); an item
    // without children (`leaf`) is a volume to read, which is then shown
    // from its first page. Nothing happens for a slot holding no record.
    ReaderChanges ChooseContentsItem(int slot, const std::u16string& path, bool leaf);
    // Makes the volume in `slot` the current one and shows its first page.
    // False (nothing changes) if the slot holds no record.
    bool SelectVolume(int slot);
    // The slider was let go at `position`: the page it names, kept inside
    // the current volume, becomes the current page and is shown. Returns the
    // page, or nothing without a current volume.
    std::optional<int> ChooseSliderPage(int position);
    // Shows page `nPage` (or, with bFromFirstPage, the first page) of the
    // volume in slot `nRecord`: the stored page, unchanged, goes into the
    // page file and the view navigates to it. True when the page is shown.
    // When the data set is closed, the page's record lies outside the
    // content file or its bytes are no UTF-8 page, a short page saying so
    // is shown instead (false). False with nothing shown when the slot does
    // not exist or the file cannot be written (the user is told once).
    // Changes neither the current volume nor the current page.
    bool ShowPage(int nRecord, bool bFromFirstPage, int nPage);

    // --- Commands of the main window (reading_commands.cpp) ---

    // Whether `command` may run now: the one rule each command has.
    bool IsEnabled(ReaderCommand command) const;
    // Runs `command` if its rule enables it; nothing (nothing done)
    // otherwise. A command reached through an accelerator or a queued
    // toolbar click is thus never executed while disabled.
    std::optional<ReaderChanges> Run(ReaderCommand command);
    // Runs `command` without asking its rule first. The volume commands then
    // tell the user when there is no further volume.
    ReaderChanges Execute(ReaderCommand command);

    // --- The search ---

    const CSearchForm& Form() const { return m_search; }
    // The range's name when the contents hold no record to search by.
    static constexpr const char16_t* kWholeRangeName = u"全頁（目録なし）";
    // Said once, after the first search with variants in a data set that
    // has no variant file.
    static constexpr const char16_t* kNoVariantsMessage =
        u"このデータ集には異体字の表（yitizi.txt）がありません。"
        u"異体字を関連させずに、書いた字のとおりに検索しました。";
    // The search run of the form (CSearchForm::RunSearch); a search the
    // engine accepted is remembered among the past searches.
    SearchFormOutcome Search(const SearchFormInput& input);
    // Opens the data set again with the files of `part`. When the set was
    // rebuilt since the contents were read (another generation), the user
    // is told that the contents tree is the old one's.
    void ChooseTextPart(TextPart part);
    // The past searches: stepping through them and their profile values.
    CSearchHistory& History() { return m_history; }
    const CSearchHistory& History() const { return m_history; }

    // --- The result list and result pages ---

    const CResultPaging& Paging() const { return m_paging; }
    // "<" and ">" of the paging row: true when the list page changed.
    bool PreviousListPage() { return m_paging.PreviousPage(); }
    bool NextListPage() { return m_paging.NextPage(); }
    // The list page typed in the page box.
    CResultPaging::TypedPage GoToTypedListPage(std::u16string_view text) { return m_paging.GoToTypedPage(text); }

    // Shows result page `record` with the last search's hits marked, in the
    // result file not written last, at anchor "#0000": the page's hits
    // become the ones F3 steps through, from the first. False (hit state
    // unchanged) when the file cannot be written.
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
    // The first result row (in the list's order) in the volume of contents
    // slot `slot`; none when it has no row.
    std::optional<ResultRow> FirstRowOfVolume(int slot) const;
    // Up to `maxHits` hits of result page `record` with `contextChars`
    // characters on either side, for the last search.
    std::vector<HitSnippet> HitsInContext(std::int32_t record, std::size_t contextChars, std::size_t maxHits);

private:
    // Navigates to the current hit's anchor of the result file ("#%04d").
    void ShowCurrentHit();
    // Writes a page saying `text` into `file` and shows it.
    void ShowNotice(const std::filesystem::path& file, const std::u16string& text);
    void Navigate(const std::u16string& url);
    // The volume commands: the next (previous) volume, or a message.
    ReaderChanges MoveVolume(bool forward);
    ReaderChanges MovePage(int step);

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
    bool m_bToldNoVariants = false;
};

// "#%04d"
std::u16string HitAnchor(int hit);
