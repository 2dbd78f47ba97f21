// A split window with exactly two panes, side by side or stacked, that can
// hide one pane (the other fills the window) and show it again, and that
// writes its pane sizes and hidden pane to the profile when destroyed.
#pragma once

#include <array>
#include <functional>

#include <wx/splitter.h>

class ST_SplitterWnd : public wxSplitterWindow {
public:
    // Initial pane sizes asked for by Create.
    static constexpr int kFirstPaneSize = 260;
    static constexpr int kSecondPaneSize = 100;

    using PaneFactory = std::function<wxWindow*(wxWindow* parent)>;

    explicit ST_SplitterWnd(int nLevel);
    // Writes the profile value (SaveToProfile) while the panes still exist.
    ~ST_SplitterWnd() override;

    // Creates the splitter in `parent` and both panes from the factories (the
    // first pane 260 pixels wide or high). False if a pane cannot be made.
    bool Create(wxWindow* parent, const PaneFactory& first, const PaneFactory& second, bool bVertical,
                wxWindowID id);

    // Hides side `n`, or shows it again if it is the hidden one; else nothing.
    void ToggleSide(int n);
    void HideColumn(int c);
    void ShowColumn();
    void HideRow(int r);
    void ShowRow();
    // Copies the current pane sizes into m_nPaneSize and m_nPaneMinSize;
    // while a pane is hidden they keep the values from when it was hidden.
    void RememberSize();
    // Writes m_nHiddenCol, m_nPaneSize[0], m_nHiddenRow, m_nPaneSize[1] to
    // the profile (wxConfigBase::Get()); failures are not reported.
    void SaveToProfile();
    // Reads the profile value and applies it (not used at start-up: the
    // program always starts with the first pane 260 pixels wide).
    void SetInitialStatus();

    // Pane 0 or 1, visible or not.
    wxWindow* GetPane(int index) const { return m_panes[index]; }
    // The pane that commands go to; the first pane until another is set.
    wxWindow* GetActivePane() const { return m_pActivePane; }
    void SetActivePane(wxWindow* pane) { m_pActivePane = pane; }

    std::array<ST_SplitterWnd*, 2> m_pSubSplitterWnd{nullptr, nullptr};
    int m_nHiddenCol = -1;
    int m_nHiddenRow = -1;
    std::array<int, 2> m_nPaneSize{100, 100};
    std::array<int, 2> m_nPaneMinSize{10, 10};
    bool m_bVertical = true;
    wxString m_strSection = "SplitterWnd";
    int m_nLevel;

private:
    void HideSide(int side);
    void ShowSide();
    void Split(int firstSize);

    std::array<wxWindow*, 2> m_panes{nullptr, nullptr};
    wxWindow* m_pActivePane = nullptr;
};
