// The main window's commands on the reading session: each one's rule and
// what it does.
#include "reader/reading_commands.h"

#include <algorithm>
#include <string>

#include "reader/reading_session.h"
#include "search/notifier.h"

namespace {

// The next (or previous) slot after `from` holding a volume (level 3); 0 if
// none.
int FindVolume(const CContents& contents, int from, bool forward) {
    if (forward) {
        for (int s = from + 1; s < contents.m_nRecordCount; ++s)
            if (contents.m_records[s].level == 3) return s;
    } else {
        // The backward walk starts below `from`, clamped to the record count, and stops at slot 1,
        // so 0 can mean none. With from 5, it checks slots 4 down to 1.
        for (int s = std::min(from, contents.m_nRecordCount) - 1; s >= 1; --s)
            if (contents.m_records[s].level == 3) return s;
    }
    return 0;
}

}  // namespace

bool CReadingSession::IsEnabled(ReaderCommand command) const {
    const ContentsRecord* volume = RecordOf(m_reading.m_nCurRecord);
    // Offsets in 64 bits: damaged numbers must not overflow.
    const std::int64_t offset = volume ? std::int64_t{m_reading.m_nCurPage} - volume->curFileName : 0;
    switch (command) {
    case ReaderCommand::kPrevPage:
        return volume && offset >= 1;
    case ReaderCommand::kNextPage:
        // Next page is on while offset+1 lies in [0, docNo). With first page 10, docNo 5 and
        // current page 13, the offset is 3 and 4 < 5, so it is on. At page 14 it is off.
        return volume && offset + 1 >= 0 && offset + 1 < std::int64_t{volume->docNo};
    case ReaderCommand::kPrevVolume:
        return volume && FindVolume(m_contents, m_reading.m_nCurRecord, false) != 0;
    case ReaderCommand::kNextVolume:
        return volume && FindVolume(m_contents, m_reading.m_nCurRecord, true) != 0;
    case ReaderCommand::kPrevHit:
        return m_reading.m_nCurHit - 1 >= 0;
    case ReaderCommand::kNextHit:
        // The hit index is widened before adding 1, so a maximal value cannot overflow.
        return std::int64_t{m_reading.m_nCurHit} + 1 < m_reading.m_nPageHits;
    case ReaderCommand::kHitDistribution:
        return !m_paging.Rows().empty();
    }
    return false;
}

std::optional<ReaderChanges> CReadingSession::Run(ReaderCommand command) {
    // A disabled command returns nothing at all, which is not the same as an empty ReaderChanges
    // from Execute.
    if (!IsEnabled(command)) return std::nullopt;
    return Execute(command);
}

ReaderChanges CReadingSession::Execute(ReaderCommand command) {
    switch (command) {
    case ReaderCommand::kPrevPage: return MovePage(-1);
    case ReaderCommand::kNextPage: return MovePage(+1);
    case ReaderCommand::kPrevVolume: return MoveVolume(false);
    case ReaderCommand::kNextVolume: return MoveVolume(true);
    case ReaderCommand::kPrevHit:
        // Execute leaves the index within [0, m_nPageHits) to Run's rule. ShowCurrentHit only
        // builds the anchor from it.
        --m_reading.m_nCurHit;
        ShowCurrentHit();
        return ReaderChange::kView;
    case ReaderCommand::kNextHit:
        ++m_reading.m_nCurHit;
        ShowCurrentHit();
        return ReaderChange::kView;
    case ReaderCommand::kHitDistribution:
        // No view change is reported when there are no rows or the file cannot be written.
        return ShowDistribution(GroupOrder::kMostHits) ? ReaderChanges(ReaderChange::kView) : ReaderChanges();
    }
    return {};
}

ReaderChanges CReadingSession::MoveVolume(bool forward) {
    const int slot = FindVolume(m_contents, m_reading.m_nCurRecord, forward);
    if (slot == 0) {
        // With slot 0, RecordOf finds no volume, so the page and volume commands stay off until a
        // volume is chosen.
        if (!forward) m_reading.m_nCurRecord = 0;  // the search ran past the first slot
        NotifyUser(forward ? kLastVolumeMessage : kFirstVolumeMessage);
        return {};
    }
    m_reading.m_nCurRecord = slot;
    // With true, ShowPage ignores the page argument and shows the volume's first page. It does not
    // set the current page, so the next line sets it to that same page.
    ShowPage(slot, true, 1);
    m_reading.m_nCurPage = m_contents.m_records[slot].curFileName;
    return ReaderChange::kVolume | ReaderChange::kPosition | ReaderChange::kView |
           (forward ? ReaderChange::kTreeForward : ReaderChange::kTreeBackward);
}

ReaderChanges CReadingSession::MovePage(int step) {
    // The page number moves before the page is shown, and it stays moved even when ShowPage fails,
    // since its result is not checked.
    m_reading.m_nCurPage += step;
    ShowPage(m_reading.m_nCurRecord, false, m_reading.m_nCurPage);
    return ReaderChange::kPosition | ReaderChange::kView;
}
