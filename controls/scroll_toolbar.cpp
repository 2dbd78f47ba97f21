#include "controls/scroll_toolbar.h"

#include "panel/left_form.h"
#include "res/command_ids.h"
#include "res/resources.h"

wxString FormatPageIndicator(std::uint32_t pageCount, int page) {
    return wxString::Format("%d/%d", static_cast<int>(pageCount), page);
}

CSCrollToolBar::CSCrollToolBar(wxWindow* parent)
    : wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TOP | wxTB_NODIVIDER) {
    SetToolBitmapSize(wxSize(res::kToolbarButtonSize, res::kToolbarButtonSize));
    for (int id : res::ToolbarItems()) {
        if (id == 0) {
            AddSeparator();
        } else if (id == res::kIdSliderPlace) {
            m_wndSlider = new wxSlider(this, res::kIdPageSlider, 0, 0, 0, wxDefaultPosition,
                                       wxSize(kSliderWidth, -1),
                                       wxSL_HORIZONTAL | wxSL_AUTOTICKS | wxSL_BOTTOM | wxWANTS_CHARS);
            m_wndSlider->SetCursor(wxCursor(wxCURSOR_HAND));
            AddControl(m_wndSlider);
        } else if (id == res::kIdPageEditPlace) {
            m_wndPageEdit = new wxTextCtrl(this, res::kIdPageBox, wxString(), wxDefaultPosition,
                                           wxSize(kPageBoxWidth, -1), wxTE_READONLY | wxTE_CENTRE);
            AddControl(m_wndPageEdit);
        } else {
            AddTool(id, res::FlyByOf(id), res::ToolbarImage(id), res::ToolTipOf(id), wxITEM_NORMAL);
            SetToolLongHelp(id, res::FlyByOf(id));
        }
    }
    Realize();
    m_wndSlider->Bind(wxEVT_SCROLL_CHANGED, &CSCrollToolBar::OnHScroll, this);
}

void CSCrollToolBar::OnHScroll(wxScrollEvent& event) {
    event.Skip();
    if (!m_pLeftForm || m_pLeftForm->m_nCurRecord == 0) return;
    int position = m_wndSlider->GetValue();
    m_pLeftForm->ShowPage(m_pLeftForm->m_nCurRecord, false, position);
    m_pLeftForm->m_nCurPage = position;
    m_wndPageEdit->SetValue(FormatPageIndicator(m_pLeftForm->m_index.GetPageCount(), position));
}
