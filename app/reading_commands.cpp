/*
 * Decides whether each of the six reading moves may run, and carries them out on a CPanelModel.
 * IsReadingCommandEnabled judges a move by the current volume record, the page within it and the
 * hit counters. RunReadingCommand uses that rule to gate ExecuteReadingCommand. Page and volume
 * moves first change ReadingState and have the model show the page, then send slider, tree and
 * indicator changes through ReadingActions. Hit moves step the hit index and let the model show
 * that hit.
 */
#include "app/reading_commands.h"

#include <algorithm>
#include <string>

#include "panel/panel_model.h"
#include "search/notifier.h"

namespace {

// The next (or previous) slot after `from` holding a volume (level 3); 0 if
// none.
int FindVolume(const CContents& contents, int from, bool forward) {
    // The forward scan starts past `from`. The backward scan clamps `from` to the record count and
    // stops at slot 1, so 0 can mean "none". For example, with volumes at slots 3 and 8 and
    // from=5, forward gives 8 and backward gives 3.
    if (forward) {
        for (int s = from + 1; s < contents.m_nRecordCount; ++s)
            if (contents.m_records[s].level == 3) return s;
    } else {
        for (int s = std::min(from, contents.m_nRecordCount) - 1; s >= 1; --s)
            if (contents.m_records[s].level == 3) return s;
    }
    return 0;
}

void MoveVolume(CPanelModel& model, ReadingActions& actions, bool forward) {
    ReadingState& reading = model.m_reading;
    const int slot = FindVolume(model.m_contents, reading.m_nCurRecord, forward);
    // Slot 0 means there is no volume that way. Nothing is shown, and only the backward case
    // changes the reading state.
    if (slot == 0) {
        if (!forward) reading.m_nCurRecord = 0;  // the search ran past the first slot
        NotifyUser(forward ? kLastVolumeMessage : kFirstVolumeMessage);
        return;
    }
    const ContentsRecord& record = model.m_contents.m_records[slot];
    reading.m_nCurRecord = slot;
    model.ShowPage(slot, true, 1);
    // Set after ShowPage to the volume's curFileName, so the page offset in
    // IsReadingCommandEnabled restarts at 0 in the new volume.
    reading.m_nCurPage = record.curFileName;
    const PageRange pages = PagesOf(record);
    actions.SetSliderRange(pages.first, pages.last);
    actions.SetSliderPosition(pages.first);
    // Runs the tree's selection handler, so the page indicator is read only after it.
    actions.MoveTreeSelection(forward);
    actions.SetPageIndicator(model.CurrentIndicator());
}

void MovePage(CPanelModel& model, ReadingActions& actions, int step) {
    ReadingState& reading = model.m_reading;
    // The step has no bound here; the page range is kept by IsReadingCommandEnabled when the move
    // comes through RunReadingCommand.
    reading.m_nCurPage += step;
    model.ShowPage(reading.m_nCurRecord, false, reading.m_nCurPage);
    actions.SetSliderPosition(reading.m_nCurPage);
    actions.SetPageIndicator(model.CurrentIndicator());
}

}  // namespace

bool IsReadingCommandEnabled(ReadingCommand command, const CPanelModel& model) {
    const ReadingState& reading = model.m_reading;
    const ContentsRecord* volume = model.RecordOf(reading.m_nCurRecord);
    // Offsets in 64 bits: damaged numbers must not overflow.
    const std::int64_t offset = volume ? std::int64_t{reading.m_nCurPage} - volume->curFileName : 0;
    // Offset example: m_nCurPage=12 and curFileName=10 give offset 2. With docNo=5, both previous
    // and next are enabled. At offset 4 the next-page rule tests 5 < 5, so next is off.
    switch (command) {
    case ReadingCommand::kPrevPage:
        return volume && offset >= 1;
    case ReadingCommand::kNextPage:
        return volume && offset + 1 >= 0 && offset + 1 < std::int64_t{volume->docNo};
    case ReadingCommand::kPrevVolume:
        return volume && FindVolume(model.m_contents, reading.m_nCurRecord, false) != 0;
    case ReadingCommand::kNextVolume:
        return volume && FindVolume(model.m_contents, reading.m_nCurRecord, true) != 0;
    case ReadingCommand::kPrevHit:
        // Hits need no current volume; this is the same as m_nCurHit >= 1.
        return reading.m_nCurHit - 1 >= 0;
    case ReadingCommand::kNextHit:
        // Widened so that m_nCurHit at the int maximum cannot overflow on +1.
        return std::int64_t{reading.m_nCurHit} + 1 < reading.m_nPageHits;
    }
    return false;
}

bool RunReadingCommand(ReadingCommand command, CPanelModel& model, ReadingActions& actions) {
    if (!IsReadingCommandEnabled(command, model)) return false;
    ExecuteReadingCommand(command, model, actions);
    return true;
}

void ExecuteReadingCommand(ReadingCommand command, CPanelModel& model, ReadingActions& actions) {
    switch (command) {
    case ReadingCommand::kPrevPage: MovePage(model, actions, -1); break;
    case ReadingCommand::kNextPage: MovePage(model, actions, +1); break;
    case ReadingCommand::kPrevVolume: MoveVolume(model, actions, false); break;
    case ReadingCommand::kNextVolume: MoveVolume(model, actions, true); break;
    case ReadingCommand::kPrevHit:
        --model.m_reading.m_nCurHit;
        model.ShowCurrentHit();
        break;
    case ReadingCommand::kNextHit:
        ++model.m_reading.m_nCurHit;
        model.ShowCurrentHit();
        break;
    }
}
