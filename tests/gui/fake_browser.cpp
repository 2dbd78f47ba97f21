/*
 * Records each command with a copy of its input; a copy with a non-empty selection also puts that
 * selection on the clipboard as preferred plain text and as HTML.
 */
#include "fake_browser.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "controls/wx_text.h"

void FakeBrowser::ExecCommand(BrowserCommand command, CommandOption option, const std::u16string* input) {
    commands.push_back({command, option, input ? std::optional<std::u16string>(*input) : std::nullopt});
    if (command != BrowserCommand::kCopy || selection.empty()) return;
    wxClipboardLocker lock;
    auto* both = new wxDataObjectComposite;
    both->Add(new wxTextDataObject(ToWx(selection)), true);
    both->Add(new wxHTMLDataObject("<p>" + ToWx(selection) + "</p>"));
    wxTheClipboard->SetData(both);
}
