/*
 * Settles the folder to open. ConfirmDataFolder asks NoDataSetMessage about each candidate and
 * offers ChooseDataFolder's directory dialog while a reason comes back.
 */
#include "app/data_folder_choice.h"

#include <wx/dirdlg.h>

#include "controls/ui_hooks.h"
#include "controls/wx_text.h"
#include "platform/paths.h"
#include "reader/data_folder.h"

std::optional<std::filesystem::path> ConfirmDataFolder(std::filesystem::path folder) {
    for (;;) {
        const std::u16string why = NoDataSetMessage(folder);
        // An empty message means the folder holds a data set.
        if (why.empty()) return folder;
        if (!AskUser(ToWx(why + u"\n\nデータ集のある別のフォルダを開きますか。"),
                     wxString::FromUTF8("フォルダを選ぶ…"), wxString::FromUTF8("終了")))
            return std::nullopt;
        const std::optional<std::filesystem::path> chosen = ChooseDataFolder(nullptr, folder);
        // Cancelling the dialog ends like declining the question. A chosen folder is checked again
        // on the next turn.
        if (!chosen) return std::nullopt;
        folder = *chosen;
    }
}

std::optional<std::filesystem::path> ChooseDataFolder(wxWindow* parent, const std::filesystem::path& from) {
    wxDirDialog dialog(parent, wxString::FromUTF8("データ集のフォルダを選んで下さい"), ToWx(platform::PathToU16(from)),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return platform::PathFromU16(FromWx(dialog.GetPath()));
}
