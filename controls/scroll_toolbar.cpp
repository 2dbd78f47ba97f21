#include "controls/scroll_toolbar.h"

#include <algorithm>

#include "res/command_ids.h"
#include "res/resources.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

// The theme's padding around each 40-pixel button and beside each separator
// takes more than a hundred pixels along the bar; trimmed, the page slider
// and box keep their place in windows down to about 700 pixels wide.
void TrimButtonPadding(wxToolBar* bar) {
#ifdef __WXGTK__
    static GtkCssProvider* provider = [] {
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css,
                                        "toolbar.vellumine-pages button { padding: 1px; min-width: 0; }"
                                        "toolbar.vellumine-pages separator { margin: 0 2px; }",
                                        -1, nullptr);
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        return css;
    }();
    (void)provider;
    gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(bar->GTKGetToolbar())), "vellumine-pages");
#else
    (void)bar;
#endif
}

}  // namespace

CSCrollToolBar::CSCrollToolBar(wxWindow* parent)
    : wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TOP | wxTB_NODIVIDER) {
    SetToolBitmapSize(wxSize(res::kToolbarButtonSize, res::kToolbarButtonSize));
    TrimButtonPadding(this);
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
    Bind(wxEVT_SIZE, &CSCrollToolBar::OnSize, this);
}

void CSCrollToolBar::SetPageRange(int first, int last) {
    m_wndSlider->SetRange(first, std::max(first, last));
    m_wndSlider->Refresh();
}

void CSCrollToolBar::SetPagePosition(int position) { m_wndSlider->SetValue(position); }

void CSCrollToolBar::SetPageIndicator(const wxString& text) { m_wndPageEdit->SetValue(text); }

void CSCrollToolBar::OnHScroll(wxScrollEvent& event) {
    event.Skip();
    if (m_onPageChosen) m_onPageChosen(m_wndSlider->GetValue());
}

void CSCrollToolBar::OnSize(wxSizeEvent& event) {
    event.Skip();
    CallAfter(&CSCrollToolBar::FitControls);
}

void CSCrollToolBar::FitControls() {
    // A bar does not wrap or scroll its items: what does not fit is dropped.
    // So the two controls take what the buttons leave, the slider giving way
    // first, down to their least widths.
    if (m_nControlsLeft == 0 && m_wndSlider->IsShownOnScreen() && m_wndSlider->GetPosition().x > 0)
        m_nControlsLeft = m_wndSlider->GetPosition().x;
    if (m_nControlsLeft == 0) return;
    const int room = GetClientSize().x - m_nControlsLeft - 16;
    int box = std::clamp(room - kMinSliderWidth, kMinPageBoxWidth, kPageBoxWidth);
    int slider = std::clamp(room - box, kMinSliderWidth, kSliderWidth);
    if (slider == m_nSliderWidth && box == m_nPageBoxWidth) return;
    m_nSliderWidth = slider;
    m_nPageBoxWidth = box;
    m_wndSlider->SetMinSize(wxSize(slider, -1));
    m_wndSlider->SetSize(wxSize(slider, -1));
    m_wndPageEdit->SetMinSize(wxSize(box, -1));
    m_wndPageEdit->SetSize(wxSize(box, -1));
    Realize();
}
