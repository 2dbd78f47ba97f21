// The main frame's reading commands, without windows: previous and next
// page, volume and hit. For each, the rule that enables it and what it does
// to the panel's state; what it does to windows (slider, page box, tree
// selection) goes through ReadingActions, messages through NotifyUser.
#pragma once

#include <cstdint>
#include <string>

class CPanelModel;

enum class ReadingCommand { kPrevPage, kNextPage, kPrevVolume, kNextVolume, kPrevHit, kNextHit };

// The windows a reading command moves besides the reading view.
class ReadingActions {
public:
    virtual ~ReadingActions() = default;
    virtual void SetSliderRange(int first, int last) = 0;
    virtual void SetSliderPosition(int position) = 0;
    virtual void SetPageIndicator(const std::u16string& text) = 0;
    // Moves the contents tree's selection to the next (previous) volume's
    // item as a user's click would, running the selection handler.
    virtual void MoveTreeSelection(bool forward) = 0;
};

inline constexpr const char16_t* kLastVolumeMessage = u"もう最後の巻まで至りました。";
inline constexpr const char16_t* kFirstVolumeMessage = u"これ以上戻れません。もう巻一に至っています。";

// Whether `command` may run now.
bool IsReadingCommandEnabled(ReadingCommand command, const CPanelModel& model);

// Runs `command` if its rule enables it; false (nothing done) otherwise. A
// command reached through an accelerator or a queued toolbar click is thus
// never executed while disabled.
bool RunReadingCommand(ReadingCommand command, CPanelModel& model, ReadingActions& actions);

// Runs `command` without asking its rule first. The volume commands then
// tell the user when there is no further volume.
void ExecuteReadingCommand(ReadingCommand command, CPanelModel& model, ReadingActions& actions);
