/*
 * Implements IBrowser on a wxWebView backed by WebKitGTK. The constructor connects GTK signals on
 * the native web view: mouse and Control presses go to the input filter, the context menu is
 * suppressed, and the navigation filter may veto a load. The destructor disconnects them. One
 * printer choice and one page set-up live in file globals shared by every view; the print and page
 * set-up dialogs replace them, and later prints and the preview reuse them. Copy and print preview
 * run the GLib main loop until the clipboard or the print job reports back, within a time limit.
 */
#include "app/webview_browser.h"

#include <chrono>
#include <thread>

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_mem.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/webview.h>
#include <wx/webviewfshandler.h>

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "controls/wait_log.h"
#include "controls/wx_text.h"
#include "res/embedded.h"
#include "res/resources.h"

namespace {

// The printer and page set-up chosen last; shared by every view.
GtkPrintSettings* g_printSettings = nullptr;
// Each global holds one reference, released whenever a new choice replaces it.
GtkPageSetup* g_pageSetup = nullptr;

WebKitWebView* Native(wxWebView* view) { return WEBKIT_WEB_VIEW(view->GetNativeBackend()); }

// Null while the widget is not yet inside a GtkWindow.
GtkWindow* ToplevelOf(wxWebView* view) {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(Native(view)));
    return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

// Runs the main loop until `done` or `timeout` passes.
template <class Done>
void PumpUntil(Done done, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!done() && std::chrono::steady_clock::now() < end) {
        // This iteration does not block. When nothing was dispatched it sleeps 2 ms instead of
        // spinning. The timeout is checked only between iterations, so a long handler can overrun
        // it.
        if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<CWebViewBrowser*>(data);
    // Double and triple presses never reach the filter. For the right button they are swallowed
    // (TRUE); for other buttons they go on to the page.
    if (event->type != GDK_BUTTON_PRESS) return event->button == 3;
    // The filter's answer decides: true stops GTK's own handling of the press.
    if (event->button == 3) return self->Filter(BrowserInput::kRightButtonDown);
    if (event->button == 1) return self->Filter(BrowserInput::kLeftButtonDown);
    return FALSE;
}

gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
    if (event->button != 3) return FALSE;
    return static_cast<CWebViewBrowser*>(data)->Filter(BrowserInput::kRightButtonUp);
}

gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    // Only the Control keys themselves reach the filter; every other key goes on to the page.
    if (event->keyval != GDK_KEY_Control_L && event->keyval != GDK_KEY_Control_R) return FALSE;
    return static_cast<CWebViewBrowser*>(data)->Filter(BrowserInput::kControlKeyDown);
}

// The browser's own context menu is never shown.
gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
    return TRUE;
}

// `data` is the int counter that CopyAndWait keeps on its stack.
void CountOwnerChange(GtkClipboard*, GdkEvent*, gpointer data) { ++*static_cast<int*>(data); }

// A window showing the preview PDF in a view of its own.
class PreviewFrame : public wxFrame {
public:
    PreviewFrame(wxWindow* parent, const wxString& url)
        : wxFrame(parent, wxID_ANY, res::kAppTitle, wxDefaultPosition, wxSize(900, 1000)) {
        auto* view = wxWebView::New(this, wxID_ANY, url);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        SetSizer(sizer);
    }
};

}  // namespace

CWebViewBrowser::CWebViewBrowser(wxWindow* parent, std::filesystem::path tempDir) : m_tempDir(std::move(tempDir)) {
    m_pView = wxWebView::New(parent, wxID_ANY, "about:blank");
    m_strLastURL = u"about:blank";
    // The memory handler is added to wxFileSystem once per process; each view still registers its
    // own "memory" scheme handler.
    static bool registered = false;
    if (!registered) {
        wxFileSystem::AddHandler(new wxMemoryFSHandler);
        registered = true;
    }
    m_pView->RegisterHandler(wxSharedPtr<wxWebViewHandler>(new wxWebViewFSHandler("memory")));
    GtkWidget* widget = GTK_WIDGET(Native(m_pView));
    g_signal_connect(widget, "button-press-event", G_CALLBACK(OnButtonPress), this);
    g_signal_connect(widget, "button-release-event", G_CALLBACK(OnButtonRelease), this);
    g_signal_connect(widget, "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(widget, "context-menu", G_CALLBACK(OnContextMenu), this);
    m_pView->Bind(wxEVT_WEBVIEW_LOADED, [](wxWebViewEvent& event) {
        LogWait("page loaded");
        event.Skip();
    });
    // A filter returning true vetoes the load; with no filter set, every navigation goes ahead.
    m_pView->Bind(wxEVT_WEBVIEW_NAVIGATING, [this](wxWebViewEvent& event) {
        if (m_navigationFilter && m_navigationFilter(FromWx(event.GetURL()))) event.Veto();
    });
}

CWebViewBrowser::~CWebViewBrowser() {
    // Disconnects every handler that carries this object, so no later signal reaches it.
    if (m_pView) g_signal_handlers_disconnect_by_data(Native(m_pView), this);
}

wxWindow* CWebViewBrowser::GetWindow() { return m_pView; }

void CWebViewBrowser::Navigate(const std::u16string& url) {
    // Kept before loading, so GetLocationURL can answer before the view commits.
    m_strLastURL = url;
    wxString text = ToWx(url);
    // Text with a scheme, about:blank and memory: names load unchanged; anything else is a file
    // path.
    if (text == "about:blank" || text.Contains("://") || text.StartsWith("memory:")) {
        m_pView->LoadURL(text);
        return;
    }
    // A file path, perhaps followed by "#anchor".
    wxString path = text, fragment;
    int hash = text.Find('#', true);
    // A '#' counts as the anchor only when no '/' follows it. So "/d/a#b/p.htm" stays whole, while
    // "/d/p.htm#s3" becomes the file URL of "/d/p.htm" with "#s3" appended after conversion.
    if (hash != wxNOT_FOUND && text.find('/', hash) == wxString::npos) {
        path = text.Left(hash);
        fragment = text.Mid(hash);
    }
    m_pView->LoadURL(wxFileName::FileNameToURL(wxFileName(path)) + fragment);
}

void CWebViewBrowser::Focus() {
    // wxWebView::SetFocus focuses an outer scrolled window, after which the
    // page gets no keys: the web view widget itself must take the focus.
    gtk_widget_grab_focus(GTK_WIDGET(Native(m_pView)));
}

std::u16string CWebViewBrowser::GetLocationURL() const {
    wxString current = m_pView->GetCurrentURL();
    // Until the first load commits, the view reports nothing: the location
    // is then the one asked for.
    if (current.empty()) return m_strLastURL;
    // A file: URL turns back into a local path, with its fragment reattached, which is the form
    // Navigate accepts.
    if (current.StartsWith("file:")) {
        wxString fragment;
        int hash = current.Find('#', true);
        if (hash != wxNOT_FOUND) {
            fragment = current.Mid(hash);
            current = current.Left(hash);
        }
        return FromWx(wxFileName::URLToFileName(current).GetFullPath() + fragment);
    }
    return FromWx(current);
}

bool CWebViewBrowser::LoadFromResource(const std::u16string& name) {
    std::string file = ToWx(name).utf8_string();
    std::optional<std::string_view> bytes = res::FindEmbedded(file);
    if (!bytes) return false;
    // The names added are shared by all views, so each embedded file goes into the memory file
    // system only once.
    static std::vector<std::string> added;
    if (std::find(added.begin(), added.end(), file) == added.end()) {
        wxMemoryFSHandler::AddFile(file, bytes->data(), bytes->size());
        added.push_back(file);
    }
    m_strLastURL = u"memory:" + name;
    m_pView->LoadURL("memory:" + wxString::FromUTF8(file));
    return true;
}

KeywordBoxValue CWebViewBrowser::GetInputValue() {
    std::u16string result;
    const std::u16string script =
        u"(function(){var r='N';var all=document.getElementsByTagName('*');"
        u"for(var i=0;i<all.length;i++){var e=all[i];if(e.tagName!=='INPUT')continue;"
        u"r=(e.value===null||e.value===undefined)?'A':'='+e.value;}return r;})()";
    // The script answers 'N' when there is no INPUT element, 'A' when the last INPUT has no value,
    // or '=' plus that value. The last INPUT wins because the loop overwrites r. A failed or empty
    // run counts as 'N'.
    if (!RunScript(script, &result) || result.empty() || result[0] == u'N') return {};
    if (result[0] == u'A') return {KeywordBoxValue::kNoValue, {}};
    return {KeywordBoxValue::kValue, result.substr(1)};
}

bool CWebViewBrowser::RunScript(const std::u16string& script, std::u16string* result) {
    wxString output;
    if (!m_pView->RunScript(ToWx(script), &output)) return false;
    if (result) *result = FromWx(output);
    return true;
}

void CWebViewBrowser::ExecCommand(BrowserCommand command, CommandOption option, const std::u16string*) {
    switch (command) {
    case BrowserCommand::kCopy: CopyAndWait(); break;
    case BrowserCommand::kSelectAll: m_pView->SelectAll(); break;
    case BrowserCommand::kPrint: Print(option != CommandOption::kDontPromptUser); break;
    case BrowserCommand::kPageSetup: PageSetup(); break;
    case BrowserCommand::kPrintPreview: PrintPreview(); break;
    }
}

void CWebViewBrowser::CopyAndWait() {
    // The page hands its copy to the clipboard asynchronously; wait until
    // the clipboard changes hands, so the caller finds the selection there.
    std::u16string length;
    // The wait happens only when the page has a selection; otherwise the owner may never change
    // and the loop would spend its full 2 seconds.
    bool selected = RunScript(u"window.getSelection().toString().length", &length) && !length.empty() &&
                    length != u"0";
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    int changes = 0;
    // Connected before Copy so a quick owner change is not missed. `changes` is on the stack, so
    // the handler is disconnected before returning.
    gulong handler = g_signal_connect(clipboard, "owner-change", G_CALLBACK(CountOwnerChange), &changes);
    m_pView->Copy();
    if (selected) PumpUntil([&] { return changes > 0; }, std::chrono::milliseconds(2000));
    g_signal_handler_disconnect(clipboard, handler);
}

void CWebViewBrowser::Print(bool withDialog) {
    WebKitPrintOperation* operation = webkit_print_operation_new(Native(m_pView));
    if (g_printSettings) webkit_print_operation_set_print_settings(operation, g_printSettings);
    if (g_pageSetup) webkit_print_operation_set_page_setup(operation, g_pageSetup);
    // The printer is known only when settings exist and name a printer; without one, even
    // kDontPromptUser shows the dialog.
    const bool printerKnown = g_printSettings && gtk_print_settings_get_printer(g_printSettings);
    if (withDialog || !printerKnown) {
        if (webkit_print_operation_run_dialog(operation, ToplevelOf(m_pView)) ==
            WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
            if (g_printSettings) g_object_unref(g_printSettings);
            g_printSettings = GTK_PRINT_SETTINGS(g_object_ref(webkit_print_operation_get_print_settings(operation)));
            if (g_pageSetup) g_object_unref(g_pageSetup);
            g_pageSetup = GTK_PAGE_SETUP(g_object_ref(webkit_print_operation_get_page_setup(operation)));
        }
    } else {
        webkit_print_operation_print(operation);
    }
    g_object_unref(operation);
}

void CWebViewBrowser::PageSetup() {
    // The settings are created on first use so the dialog has some to read. A cancelled dialog
    // returns null and the old page set-up stays.
    if (!g_printSettings) g_printSettings = gtk_print_settings_new();
    GtkPageSetup* chosen = gtk_print_run_page_setup_dialog(ToplevelOf(m_pView), g_pageSetup, g_printSettings);
    if (!chosen) return;
    if (g_pageSetup) g_object_unref(g_pageSetup);
    g_pageSetup = chosen;
}

void CWebViewBrowser::PrintPreview() {
    // There is no private folder to write into, so there is no preview.
    if (m_tempDir.empty()) return;
    const std::filesystem::path pdf = m_tempDir / "preview.pdf";
    std::error_code ec;
    // The old PDF is removed first, so the existence check below reflects this run alone.
    std::filesystem::remove(pdf, ec);
    // A copy, so that pointing it at the file printer leaves the shared printer choice untouched.
    GtkPrintSettings* settings = g_printSettings ? gtk_print_settings_copy(g_printSettings) : gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(pdf.c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);

    WebKitPrintOperation* operation = webkit_print_operation_new(Native(m_pView));
    webkit_print_operation_set_print_settings(operation, settings);
    if (g_pageSetup) webkit_print_operation_set_page_setup(operation, g_pageSetup);
    bool finished = false;
    g_signal_connect(operation, "finished", G_CALLBACK(+[](WebKitPrintOperation*, gpointer done) {
                         *static_cast<bool*>(done) = true;
                     }),
                     &finished);
    webkit_print_operation_print(operation);
    // Waits up to 30 seconds for "finished". `finished` lives on the stack, so its handler is
    // disconnected before returning. If no PDF appears, no window opens.
    PumpUntil([&] { return finished; }, std::chrono::seconds(30));
    g_signal_handlers_disconnect_by_data(operation, &finished);
    g_object_unref(operation);
    g_object_unref(settings);
    if (!std::filesystem::exists(pdf, ec)) return;
    // A new top-level window parented to the view's frame; it is not tracked here once shown.
    auto* frame = new PreviewFrame(wxGetTopLevelParent(m_pView),
                                   wxFileName::FileNameToURL(wxFileName(pdf.string())));
    frame->Show();
}

bool CWebViewBrowser::CanEdit(EditCommand command) {
    switch (command) {
    // Answered by wxWebView directly; Edit's kCopy, unlike ExecCommand's, does not wait for the
    // clipboard.
    case EditCommand::kCopy: return m_pView->CanCopy();
    case EditCommand::kCut: return m_pView->CanCut();
    case EditCommand::kPaste: return m_pView->CanPaste();
    }
    return false;
}

void CWebViewBrowser::Edit(EditCommand command) {
    switch (command) {
    case EditCommand::kCopy: m_pView->Copy(); break;
    case EditCommand::kCut: m_pView->Cut(); break;
    case EditCommand::kPaste: m_pView->Paste(); break;
    }
}

// Either filter may be replaced at any time; an empty one makes Filter return false, so every
// input then goes on to the page.
void CWebViewBrowser::SetInputFilter(std::function<bool(BrowserInput)> filter) { m_filter = std::move(filter); }

void CWebViewBrowser::SetNavigationFilter(std::function<bool(const std::u16string& url)> filter) {
    m_navigationFilter = std::move(filter);
}
