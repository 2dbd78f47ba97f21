/*
 * Builds the command strings, menus, accelerator table and toolbar item list in code. Each
 * string-table entry joins a fly-by text and a tooltip with a newline; ToolTipOf and FlyByOf split
 * it, and Append sets the fly-by part as a menu item's help string. The ids come from
 * res/command_ids.h, already shifted below the toolkit's limit.
 */
#include "res/resources.h"

#include <map>


#include "res/command_ids.h"

namespace res {

wxString CommandString(int id) {
    // The map is built once, on the first call. An id with no entry gives an empty string, so both
    // of its parts are empty too.
    static const std::map<int, const char*> kStrings = {
        {kIdShowAll, "全表示\n全表示"},
        {kIdPrint, "印刷\n印刷"},
        {kIdSelectAll, "すべて選択\nすべて選択"},
        {kIdPrevPage, "上の頁へ\n上の頁"},
        {kIdNextPage, "次の頁へ\n次の頁"},
        {kIdNextVolume, "次の巻へ\n次の巻へ"},
        {kIdPrevVolume, "上の巻へ\n上の巻へ"},
        {kIdPrevHit, "上の検索結果\n上の検索結果"},
        {kIdNextHit, "次の検索結果\n次の検索結果"},
        {kIdHitDistribution, "検索結果の分布\n検索結果の分布"},
        {kIdFileOpen, "データ集のフォルダを選んで開く\nデータ集を開く"},
        {kIdEditCopy, "選択されたファイルをクリップボードにコピー\nコピー"},
        {kIdAppAbout, "このソフトについてのバージョン、ヘルプ\n情報"},
        {kIdAppExit, "プログラムを終了；ファイルの保存を確認\n終了"},
        {kIdViewToolbar, "ツールバーの表示と非表示\nツールバー"},
        {kIdViewStatusBar, "状態バーの表示と非表示\n状態バー"},
    };
    auto it = kStrings.find(id);
    return it == kStrings.end() ? wxString() : wxString::FromUTF8(it->second);
}

// AfterFirst gives an empty string when there is no newline, while BeforeFirst gives the whole
// string. Every entry in the table contains a newline.
wxString ToolTipOf(int id) { return CommandString(id).AfterFirst('\n'); }
wxString FlyByOf(int id) { return CommandString(id).BeforeFirst('\n'); }

namespace {

wxString U(const char* text) { return wxString::FromUTF8(text); }

// Items whose id has no string entry, such as kIdPrintSetup and kIdHelp, get an empty help string.
void Append(wxMenu* menu, int id, const char* text, wxItemKind kind = wxITEM_NORMAL) {
    menu->Append(id, U(text), FlyByOf(id), kind);
}

}  // namespace

wxMenuBar* CreateMainMenu() {
    auto* file = new wxMenu;
    Append(file, kIdFileOpen, "データ集を開く(&O)...");
    // Filled by the main frame from the profile.
    file->Append(kIdRecentDataSets, U("最近開いたデータ集(&R)"), new wxMenu);
    file->AppendSeparator();
    Append(file, kIdPrintSetup, "印刷設定(&S)");
    Append(file, kIdPrint, "印刷(&P)");
    Append(file, kIdAppExit, "終了(&X)");

    auto* edit = new wxMenu;
    Append(edit, kIdEditCopy, "コピー(&C)");
    Append(edit, kIdSelectAll, "すべて選択(&Q)");

    auto* view = new wxMenu;
    Append(view, kIdViewToolbar, "ツールバー(&T)", wxITEM_CHECK);
    Append(view, kIdViewStatusBar, "状態バー(&S)", wxITEM_CHECK);
    Append(view, kIdShowAll, "全表示(&p)");

    auto* list = new wxMenu;
    Append(list, kIdPrevPage, "上の頁へ(&P)");
    Append(list, kIdNextPage, "次の頁へ(&N)");
    list->AppendSeparator();
    Append(list, kIdPrevVolume, "上の巻へ");
    Append(list, kIdNextVolume, "次の巻へ");
    list->AppendSeparator();
    Append(list, kIdPrevHit, "上の検索結果");
    Append(list, kIdNextHit, "次の検索結果");
    list->AppendSeparator();
    Append(list, kIdHitDistribution, "検索結果の分布");

    auto* help = new wxMenu;
    Append(help, kIdAppAbout, "バージョン(&A)...");
    Append(help, kIdHelp, "ヘルプ");

    // The bar takes ownership of the menus appended to it, so the caller owns only the bar.
    auto* bar = new wxMenuBar;
    bar->Append(file, U("ファイル(&F)"));
    bar->Append(edit, U("編集(&E)"));
    bar->Append(view, U("表示(&V)"));
    bar->Append(list, U("一覧"));
    bar->Append(help, U("ヘルプ(&H)"));
    return bar;
}

wxMenu* CreateContextMenu() {
    auto* menu = new wxMenu;
    // These items get no help string, unlike those added through Append.
    menu->Append(kIdCopyLimited, U("コピー(300字以内に制限しています。)"));
    menu->Append(kIdViewSelectAll, U("すべて選択。"));
    return menu;
}

std::vector<wxAcceleratorEntry> AcceleratorEntries() {
    // Keys map to ids whether or not a menu carries them. kIdEditCut, kIdEditPaste, kIdEditUndo,
    // kIdFileNew, kIdFileSave, kIdFilePrint, kIdNextPane and kIdPrevPane appear here and in no
    // menu built in this file. F3 steps to the next hit and Alt+F3 to the previous one.
    return {
        {wxACCEL_CTRL, 'C', kIdEditCopy},          {wxACCEL_CTRL, WXK_INSERT, kIdEditCopy},
        {wxACCEL_SHIFT, WXK_DELETE, kIdEditCut},   {wxACCEL_CTRL, 'X', kIdEditCut},
        {wxACCEL_CTRL, 'V', kIdEditPaste},         {wxACCEL_SHIFT, WXK_INSERT, kIdEditPaste},
        {wxACCEL_ALT, WXK_BACK, kIdEditUndo},      {wxACCEL_CTRL, 'Z', kIdEditUndo},
        {wxACCEL_CTRL, 'N', kIdFileNew},           {wxACCEL_CTRL, 'O', kIdFileOpen},
        {wxACCEL_CTRL, 'P', kIdFilePrint},         {wxACCEL_CTRL, 'S', kIdFileSave},
        {wxACCEL_NORMAL, WXK_F6, kIdNextPane},     {wxACCEL_SHIFT, WXK_F6, kIdPrevPane},
        {wxACCEL_ALT, WXK_F3, kIdPrevHit},         {wxACCEL_NORMAL, WXK_F3, kIdNextHit},
    };
}

wxAcceleratorTable CreateAccelerators() {
    std::vector<wxAcceleratorEntry> entries = AcceleratorEntries();
    // The table is built from AcceleratorEntries itself, so whatever tests read from that function
    // is exactly what the table holds.
    return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

const std::vector<int>& ToolbarItems() {
    // 0 marks a separator. The two placeholder ids come last, slider first, as the header
    // promises.
    static const std::vector<int> kItems = {
        kIdSelectAll, kIdEditCopy, 0, kIdPrint, 0, kIdPrevVolume, kIdPrevPage, kIdNextPage,
        kIdNextVolume, 0, kIdPrevHit, kIdNextHit, 0, kIdAppAbout, 0, kIdSliderPlace, kIdPageEditPlace,
    };
    return kItems;
}

}  // namespace res
