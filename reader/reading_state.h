// What the reader is looking at: the volume and page shown from the
// contents, and the hits of the result page last shown. The reading session
// keeps it and changes it; the windows read it to redraw.
#pragma once

#include <cstdint>
#include <string>

struct ContentsRecord;

struct ReadingState {
    int m_nCurRecord = 0;  // slot of the volume shown; 0: none yet
    int m_nCurPage = 0;    // page number of the page shown within it
    int m_nPageHits = 0;   // hit anchors on the result page last shown
    int m_nCurHit = 0;     // the anchor the reading view is at, from 0
    std::u16string m_strResultFile;  // the file of the result page last shown

    bool operator==(const ReadingState&) const = default;
};

// The page indicator of the toolbar's page box: the store's page count, a
// slash, the current page ("5000/13").
std::u16string PageIndicator(std::uint32_t pageCount, int page);

// The page numbers of a volume: curFileName .. curFileName + docNo - 1
// (an empty volume: its first number only).
struct PageRange {
    int first = 0;
    int last = 0;
};
PageRange PagesOf(const ContentsRecord& volume);

// `page` moved into the volume's page numbers. The slider of a one-page
// volume reports first + 1 on some toolkits; the reading state must never
// leave the volume, whatever a control reports.
int ClampToVolume(const ContentsRecord& volume, int page);
