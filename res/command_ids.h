// Command ids shared by menu 128, accelerator table 128, toolbar 128 and
// the reading view's pop-up menu 130, and the ids of the panel's controls.
// The numbers are fixed: other windows and the profile refer to them.
#pragma once

namespace res {

// wxWidgets takes menu ids below 0x7FFF only: every command number is held
// kIdBase lower (32771 becomes 4099, 57634 becomes 28962). No shifted id
// meets a control id or a stock id of wxWidgets (5000..5999).
inline constexpr int kIdBase = 0x7000;

enum CommandId : int {
    // Menu 130 (the reading view's pop-up).
    kIdCopyLimited = 32771 - kIdBase,
    kIdViewSelectAll = 32772 - kIdBase,
    // Menu 128.
    kIdShowAll = 32774 - kIdBase,
    kIdPrintSetup = 32776 - kIdBase,
    kIdPrint = 32777 - kIdBase,
    kIdSelectAll = 32778 - kIdBase,
    kIdPrevPage = 32780 - kIdBase,
    kIdNextPage = 32781 - kIdBase,
    kIdSliderPlace = 32787 - kIdBase,    // toolbar item turned into the page slider
    kIdPageEditPlace = 32788 - kIdBase,  // toolbar item turned into the page box
    kIdNextVolume = 32790 - kIdBase,
    kIdPrevVolume = 32791 - kIdBase,
    kIdHelp = 32798 - kIdBase,
    kIdPrevHit = 32805 - kIdBase,
    kIdNextHit = 32806 - kIdBase,
    kIdHitDistribution = 32807 - kIdBase,  // where the hits fall (a page of its own)
    kIdRecentDataSets = 32808 - kIdBase,   // the File menu's submenu of the data sets opened last
    kIdFileNew = 57600 - kIdBase,
    kIdFileOpen = 57601 - kIdBase,  // Ctrl+O: open another data set
    kIdFileSave = 57603 - kIdBase,
    kIdFilePrint = 57607 - kIdBase,  // Ctrl+P: print with the print dialog
    // The entries of the recent data sets' submenu, newest first: five ids
    // from here on (kRecentDataSetIds).
    kIdRecentDataSet1 = 57616 - kIdBase,
    kIdEditCopy = 57634 - kIdBase,
    kIdEditCut = 57635 - kIdBase,
    kIdEditPaste = 57637 - kIdBase,
    kIdEditUndo = 57643 - kIdBase,
    kIdAppAbout = 57664 - kIdBase,
    kIdAppExit = 57665 - kIdBase,
    kIdNextPane = 57680 - kIdBase,
    kIdPrevPane = 57681 - kIdBase,
    kIdViewToolbar = 59392 - kIdBase,
    kIdViewStatusBar = 59393 - kIdBase,
};

// How many entries the recent data sets' submenu can hold.
inline constexpr int kRecentDataSetIds = 5;

// Controls of the toolbar.
enum ToolbarControlId : int {
    kIdPageSlider = 101,
    kIdPageBox = 102,
};

// Controls of the panel (dialog template 130).
enum PanelControlId : int {
    kIdHiddenKeyword = 1001,
    kIdPrompt = 1004,
    kIdResultList = 1007,
    kIdContentsTree = 1009,
    kIdTab = 1010,
    kIdSearchButton = 1011,
    kIdAndRadio = 1019,
    kIdOrRadio = 1020,
    kIdMatchModeGroup = 1022,
    kIdSummary = 1030,
    kIdScopeGroup = 1033,
    kIdScopePath = 1035,
    kIdKeywordBox = 1041,
    kIdFullTextRadio = 1042,
    kIdMainTextRadio = 1043,
    kIdNotesRadio = 1044,
    kIdTextPartGroup = 1045,
    kIdPrevListPage = 1055,
    kIdNextListPage = 1057,
    kIdListPageBox = 1058,
    kIdListPageCount = 1059,
    kIdVariants = 1061,
    kIdSeparatorLine = 1062,
};

}  // namespace res
