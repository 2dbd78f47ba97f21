// Where LayoutControls puts the panel's controls, in pixels, for a client
// size W x H, the selected tab and the state of the result paging row.
#pragma once

#include <vector>

struct ControlPlace {
    int id = 0;
    bool shown = false;
    bool placed = false;  // false: position and size are left as they are
    int x = 0, y = 0, width = 0, height = 0;
    bool disable = false;  // the layout only ever disables (paging buttons)
};

struct PanelLayoutInput {
    int width = 0;   // W
    int height = 0;  // H
    int selectedTab = 0;  // 0 "目録", 1 "検索"
    int resultPageCount = 0;  // m_nResultPageCount
    int curResultPage = 0;    // m_nCurResultPage
    int pagingButtonWidth = 0;   // client size of the "<" button
    int pagingButtonHeight = 0;
};

// One entry per control of the panel, the tab control first.
std::vector<ControlPlace> ComputePanelLayout(const PanelLayoutInput& in);
// The entry of `id` in `places`, or null.
const ControlPlace* FindPlace(const std::vector<ControlPlace>& places, int id);
