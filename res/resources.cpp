#include "res/resources.h"

#include <map>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "res/command_ids.h"

namespace res {

wxString CommandString(int id) {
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
        {kIdEditCopy, "選択されたファイルをクリップボードにコピー\nコピー"},
        {kIdAppAbout, "このソフトについてのバージョン、ヘルプ\n情報"},
        {kIdAppExit, "プログラムを終了；ファイルの保存を確認\n終了"},
        {kIdViewToolbar, "ツールバーの表示と非表示\nツールバー"},
        {kIdViewStatusBar, "状態バーの表示と非表示\n状態バー"},
    };
    auto it = kStrings.find(id);
    return it == kStrings.end() ? wxString() : wxString::FromUTF8(it->second);
}

wxString ToolTipOf(int id) { return CommandString(id).AfterFirst('\n'); }
wxString FlyByOf(int id) { return CommandString(id).BeforeFirst('\n'); }

namespace {

wxString U(const char* text) { return wxString::FromUTF8(text); }

void Append(wxMenu* menu, int id, const char* text, wxItemKind kind = wxITEM_NORMAL) {
    menu->Append(id, U(text), FlyByOf(id), kind);
}

}  // namespace

wxMenuBar* CreateMainMenu() {
    auto* file = new wxMenu;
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

    auto* help = new wxMenu;
    Append(help, kIdAppAbout, "バージョン(&A)...");
    Append(help, kIdHelp, "ヘルプ");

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
    menu->Append(kIdCopyLimited, U("コピー(300字以内に制限しています。)"));
    menu->Append(kIdViewSelectAll, U("すべて選択。"));
    return menu;
}

std::vector<wxAcceleratorEntry> AcceleratorEntries() {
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
    return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

const std::vector<int>& ToolbarItems() {
    static const std::vector<int> kItems = {
        kIdSelectAll, kIdEditCopy, 0, kIdPrint, 0, kIdPrevVolume, kIdPrevPage, kIdNextPage,
        kIdNextVolume, 0, kIdPrevHit, kIdNextHit, 0, kIdAppAbout, 0, kIdSliderPlace, kIdPageEditPlace,
    };
    return kItems;
}

// --- Pictures: drawn here, so the program carries no image files. ---

namespace {

const wxColour kInk(0x5a, 0x3a, 0x22);
const wxColour kPaper(0xf4, 0xea, 0xd0);
const wxColour kCinnabar(0xb0, 0x30, 0x20);

wxFont GlyphFont(int pixels, bool bold = false) {
    wxFontInfo info(wxSize(0, pixels));
    info.FaceName("Noto Serif CJK JP").Bold(bold);
    wxFont font(info);
    if (!font.IsOk()) font = wxFont(wxFontInfo(wxSize(0, pixels)).Family(wxFONTFAMILY_ROMAN).Bold(bold));
    return font;
}

// A bitmap with a transparent background drawn by `draw`.
template <class Draw>
wxBitmap Drawn(int w, int h, Draw draw) {
    wxBitmap bitmap(w, h, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
        dc.Clear();
        draw(dc);
    }
    wxImage image = bitmap.ConvertToImage();
    image.SetMaskColour(255, 0, 255);
    image.InitAlpha();
    return wxBitmap(image);
}

void Triangle(wxDC& dc, int x, int y, int size, bool right) {
    wxPoint points[3];
    if (right) {
        points[0] = {x, y};
        points[1] = {x + size, y + size};
        points[2] = {x, y + 2 * size};
    } else {
        points[0] = {x + size, y};
        points[1] = {x, y + size};
        points[2] = {x + size, y + 2 * size};
    }
    dc.DrawPolygon(3, points);
}

}  // namespace

wxBitmap ToolbarImage(int id) {
    const int s = kToolbarButtonSize;
    return Drawn(s, s, [&](wxDC& dc) {
        dc.SetPen(wxPen(kInk, 1));
        dc.SetBrush(wxBrush(kPaper));
        dc.DrawRoundedRectangle(3, 3, s - 6, s - 6, 5);
        dc.SetBrush(wxBrush(kInk));
        dc.SetPen(*wxTRANSPARENT_PEN);
        auto glyph = [&](const char* text, const wxColour& colour) {
            dc.SetFont(GlyphFont(22, true));
            dc.SetTextForeground(colour);
            wxString t = wxString::FromUTF8(text);
            wxSize extent = dc.GetTextExtent(t);
            dc.DrawText(t, (s - extent.x) / 2, (s - extent.y) / 2);
        };
        switch (id) {
        case kIdSelectAll: glyph("全", kInk); break;
        case kIdEditCopy: glyph("写", kInk); break;
        case kIdPrint: glyph("印", kInk); break;
        case kIdPrevVolume: Triangle(dc, 8, 12, 8, false); Triangle(dc, 17, 12, 8, false); dc.DrawRectangle(26, 12, 3, 16); break;
        case kIdPrevPage: Triangle(dc, 14, 11, 9, false); break;
        case kIdNextPage: Triangle(dc, 17, 11, 9, true); break;
        case kIdNextVolume: dc.DrawRectangle(11, 12, 3, 16); Triangle(dc, 15, 12, 8, true); Triangle(dc, 24, 12, 8, true); break;
        case kIdPrevHit: glyph("前", kCinnabar); break;
        case kIdNextHit: glyph("次", kCinnabar); break;
        case kIdAppAbout: glyph("?", kInk); break;
        default: break;
        }
    });
}

wxBitmap TreeImage(int bitmapId) {
    const bool open = bitmapId == 159;
    return Drawn(20, 20, [&](wxDC& dc) {
        dc.SetPen(wxPen(kInk, 1));
        dc.SetBrush(wxBrush(open ? wxColour(0xfb, 0xf3, 0xdc) : wxColour(0xc8, 0x9b, 0x5a)));
        if (open) {
            // An open book: two leaves.
            dc.DrawRectangle(2, 4, 8, 12);
            dc.DrawRectangle(10, 4, 8, 12);
            dc.DrawLine(4, 8, 9, 8);
            dc.DrawLine(12, 8, 17, 8);
        } else {
            // A closed, stitched volume.
            dc.DrawRectangle(4, 2, 12, 16);
            dc.SetBrush(wxBrush(kPaper));
            dc.DrawRectangle(9, 4, 5, 9);
            for (int y = 4; y <= 16; y += 4) dc.DrawLine(5, y, 7, y);
        }
    });
}

wxBitmap PagingImage(int bitmapId) {
    return Drawn(24, 24, [&](wxDC& dc) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(kInk));
        Triangle(dc, bitmapId == 184 ? 7 : 9, 5, 7, bitmapId != 184);
    });
}

wxBitmap AboutPicture() {
    wxBitmap bitmap(500, 350, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kPaper));
    dc.Clear();
    dc.SetPen(wxPen(kCinnabar, 3));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(12, 12, 476, 326);
    dc.SetPen(wxPen(kCinnabar, 1));
    dc.DrawRectangle(20, 20, 460, 310);
    dc.SetTextForeground(kInk);
    dc.SetFont(GlyphFont(48, true));
    wxString title = kAppTitle;
    wxSize extent = dc.GetTextExtent(title);
    dc.DrawText(title, (500 - extent.x) / 2, 90);
    dc.SetFont(GlyphFont(20));
    wxString line = wxString::FromUTF8("古典籍の閲覧と全文検索");
    extent = dc.GetTextExtent(line);
    dc.DrawText(line, (500 - extent.x) / 2, 170);
    wxString version = "Version 0.1";
    extent = dc.GetTextExtent(version);
    dc.DrawText(version, (500 - extent.x) / 2, 215);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxIcon AppIcon(int iconId) {
    const int s = iconId == 143 ? 16 : 32;
    wxBitmap bitmap = Drawn(s, s, [&](wxDC& dc) {
        dc.SetPen(wxPen(kInk, 1));
        dc.SetBrush(wxBrush(kCinnabar));
        dc.DrawRectangle(1, 1, s - 2, s - 2);
        dc.SetTextForeground(*wxWHITE);
        dc.SetFont(GlyphFont(s - 4, true));
        wxString t = wxString::FromUTF8("巻");
        wxSize extent = dc.GetTextExtent(t);
        dc.DrawText(t, (s - extent.x) / 2, (s - extent.y) / 2);
    });
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

}  // namespace res
