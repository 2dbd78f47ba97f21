/*
 * Turns the panel's size, selected tab and paging state into one placement per control; the window
 * applies it. Entries made by `place` always set `placed` and leave `disable` false. Entries made
 * by `hide` clear `placed`, so that control's position and size stay as they are. On the contents
 * tab only the tab strip and tree are placed. On the search tab the form is stacked at fixed
 * offsets, and the result list takes the height that is left. FindPlace looks up one control's
 * entry.
 */
#include "panel/panel_layout.h"

#include <algorithm>

#include "res/command_ids.h"

using namespace res;

std::vector<ControlPlace> ComputePanelLayout(const PanelLayoutInput& in) {
    const int W = in.width;
    const int H = in.height;
    const bool search = in.selectedTab == 1;
    std::vector<ControlPlace> places;
    auto place = [&](int id, bool shown, int x, int y, int w, int h) {
        places.push_back({id, shown, true, x, y, w, h, false});
    };
    auto hide = [&](int id) { places.push_back({id, false, false, 0, 0, 0, 0, false}); };

    // The tab strip covers the whole client area, one pixel short on the right and at the bottom.
    place(kIdTab, true, 0, 0, W - 1, H - 1);
    if (!search) {
        place(kIdContentsTree, true, 5, 26, W - 10, H - 30);
        for (int id : {kIdPrompt, kIdKeywordBox, kIdSearchButton, kIdSeparatorLine, kIdVariants,
                       kIdMatchModeGroup, kIdAndRadio, kIdOrRadio, kIdTextPartGroup, kIdFullTextRadio,
                       kIdMainTextRadio, kIdNotesRadio, kIdScopeGroup, kIdScopePath, kIdSummary, kIdResultList,
                       kIdHiddenKeyword, kIdPrevListPage, kIdNextListPage, kIdListPageBox, kIdListPageCount})
            hide(id);
        return places;
    }

    // The tree and the never-shown keyword edit are hidden without being moved.
    hide(kIdContentsTree);
    hide(kIdHiddenKeyword);
    const bool paging = in.resultPageCount > 0;
    // Room kept under the list for the paging row. With 32-pixel buttons, e is 34, so at H = 600
    // the list is 600 - 254 - 34 = 312 high. With no result pages it takes the full 346.
    const int e = paging ? in.pagingButtonHeight + 2 : 0;
    place(kIdPrompt, true, 5, 28, W - 10, 15);
    place(kIdKeywordBox, true, 5, 45, W - 60, 25);
    place(kIdSearchButton, true, W - 50, 45, 45, 25);
    place(kIdSeparatorLine, true, 4, 75, W - 8, 1);
    // 20 high, as the radios: GTK measures a check box's indicator at 14
    // pixels plus its padding and warns when it is given less.
    place(kIdVariants, true, 5, 78, W - 15, 20);
    place(kIdMatchModeGroup, true, 5, 100, W - 10, 40);
    place(kIdAndRadio, true, 10, 115, 50, 20);
    place(kIdOrRadio, true, W - 70, 115, 50, 20);
    place(kIdTextPartGroup, true, 5, 145, W - 10, 40);
    place(kIdFullTextRadio, true, 10, 160, 60, 20);
    place(kIdMainTextRadio, true, 97, 160, 60, 20);
    place(kIdNotesRadio, true, 189, 160, 60, 20);
    place(kIdScopeGroup, true, 5, 190, W - 10, 40);
    place(kIdScopePath, true, 10, 205, W - 30, 20);
    place(kIdSummary, true, 5, 235, W - 15, 15);
    place(kIdResultList, true, 5, 250, W - 10, H - 254 - e);

    if (!paging) {
        // Left as the search left it: hidden.
        for (int id : {kIdPrevListPage, kIdNextListPage, kIdListPageBox, kIdListPageCount}) hide(id);
        return places;
    }
    // Worked example: W = 300 and w = 40 put "<" at x 5 and ">" at x 255. They give middle = 80,
    // the page box at x 117 and the count at x 154 with width max(30, 300 - 40 - 7 - 154) = 99.
    const int w = in.pagingButtonWidth;
    const int y = H - in.pagingButtonHeight - 5;
    const int middle = (W - 139) / 2;  // rounds toward zero
    place(kIdPrevListPage, true, 5, y, w, 32);
    // Only the entry just added is flagged. With a single page both buttons end up disabled.
    places.back().disable = in.curResultPage == 1;
    place(kIdNextListPage, true, W - w - 5, y, w, 32);
    places.back().disable = in.curResultPage == in.resultPageCount;
    place(kIdListPageBox, true, middle + 37, y + 6, 35, 20);
    // The count ("/6561" for 月 in ten times the chinese-poetry package)
    // takes the room up to ">": 30 pixels hold three digits, and a longer
    // count wrapped out of sight.
    place(kIdListPageCount, true, middle + 74, y + 8, std::max(30, W - w - 5 - 2 - (middle + 74)), 24);
    return places;
}

// Linear search returning the first entry with `id`. The pointer is valid only while `places` is
// neither changed nor destroyed.
const ControlPlace* FindPlace(const std::vector<ControlPlace>& places, int id) {
    for (const ControlPlace& p : places)
        if (p.id == id) return &p;
    return nullptr;
}
