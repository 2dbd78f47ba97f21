// The desktop program's contents tree on contents of 200,000 entries: one
// category of 10,000 books and nine of 1,111 books, each book of 9 volumes.
// Needs a display (run it under Xvfb: xvfb-run -a build/bin/contents_tree_bench).
//
//   load             CContents::Load of the file
//   outline          the tree's shape (ContentsOutline) from it
//   range_node       the node a search of the last entry's range searches
//                    in (CContents::FindRangeNode, a scan of the records)
//   range_node_walk  the same node found by a walk of the tree
//                    (FindNodeByRecord from the root), as it was found before
//   window           the main window made and shown, and every event that
//                    queued handled: the program ready for the user (the
//                    reading view is a browser that shows nothing, so that
//                    only our windows are timed); heap_MB: the heap it took
//   expand_category  the category of 10,000 books opened: its items added
//                    and the tree drawn again
//   add_books        the same category's 10,000 items added, not shown
//   reopen_category  the same category closed and opened again, its items
//                    already there: what the tree itself spends on them
//   expand_book      one of its books opened: nine volumes
//   eager_fill       every item added at once, item by item as the tree was
//                    filled before it was filled lazily, and drawn: what a
//                    plain tree would cost at this size
//
// The data set is VELLUMINE_BENCH_DATA when set (its own dwtk.dir is used),
// else a folder holding only the generated dwtk.dir (the data set then
// fails to open, silently).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/treectrl.h>

#include "app/main_frame.h"
#include "controls/browser.h"
#include "controls/splash_wnd.h"
#include "controls/ui_hooks.h"
#include "controls/wx_text.h"
#include "panel/left_form.h"
#include "reader/contents_outline.h"
#include "search/contents.h"
#include "search/notifier.h"

namespace {

namespace fs = std::filesystem;

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// A reading view that shows nothing.
class NullBrowser : public IBrowser {
public:
    wxWindow* GetWindow() override { return nullptr; }
    void Navigate(const std::u16string& url) override { m_location = url; }
    std::u16string GetLocationURL() const override { return m_location; }
    bool LoadFromResource(const std::u16string&) override { return true; }
    KeywordBoxValue GetInputValue() override { return {}; }
    void ExecCommand(BrowserCommand, CommandOption, const std::u16string*) override {}
    void Focus() override {}
    bool CanEdit(EditCommand) override { return false; }
    void Edit(EditCommand) override {}
    void SetInputFilter(std::function<bool(BrowserInput)>) override {}
    void SetNavigationFilter(std::function<bool(const std::u16string&)>) override {}

private:
    std::u16string m_location;
};

constexpr int kVolumes = 9;
const std::array<int, 10> kBooks = {10000, 1111, 1111, 1111, 1111, 1111, 1111, 1111, 1111, 1111};

std::u16string Numbered(const char16_t* what, int n) {
    const std::string digits = std::to_string(n);
    return what + std::u16string(digits.begin(), digits.end());
}

// Writes the 200,000-entry dwtk.dir into `dir`, one page per volume.
void WriteContents(const fs::path& dir) {
    std::vector<std::uint8_t> bytes;
    auto add = [&bytes](const ContentsRecord& record) {
        bytes.resize(bytes.size() + kContentsRecordSize);
        EncodeContentsRecord(record, bytes.data() + bytes.size() - kContentsRecordSize);
    };
    std::int32_t page = 0;
    for (std::size_t c = 0; c < kBooks.size(); ++c) {
        add({Numbered(u"部", static_cast<int>(c) + 1), 1, page + 1, kBooks[c] * kVolumes, 1});
        for (int b = 0; b < kBooks[c]; ++b) {
            add({Numbered(u"書", b + 1), 2, page + 1, kVolumes, 1});
            for (int v = 0; v < kVolumes; ++v, ++page) add({Numbered(u"巻", v + 1), 3, page + 1, 1, 1});
        }
    }
    std::FILE* file = std::fopen((dir / "dwtk.dir").c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", (dir / "dwtk.dir").c_str());
        std::exit(1);
    }
}

// Bytes of the heap in use (malloc's count, mapped blocks included).
double HeapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The events the windows queued, handled until none is left.
void Settle() {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    for (int quiet = 0; quiet < 3;) {
        bool any = false;
        while (loop && loop->Pending()) {
            loop->Dispatch();
            any = true;
        }
        if (wxTheApp->HasPendingEvents()) {
            wxTheApp->ProcessPendingEvents();
            any = true;
        }
        if (wxTheApp->ProcessIdle()) any = true;
        quiet = any ? 0 : quiet + 1;
        if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct Folders {
    fs::path data;
    fs::path temp;
};

Folders& Bench() {
    static Folders folders;
    return folders;
}

CMainFrame* OpenWindow() {
    auto* frame = new CMainFrame(Bench().data, Bench().temp,
                                 [](wxWindow*) { return std::make_unique<NullBrowser>(); });
    frame->SetSize(1200, 800);
    frame->Show();
    Settle();
    return frame;
}

void CloseWindow(CMainFrame* frame) {
    frame->Destroy();
    Settle();
}

void BM_Load(benchmark::State& state) {
    for (auto _ : state) {
        CContents contents;
        benchmark::DoNotOptimize(contents.Load(Bench().data / "dwtk.dir"));
    }
}
BENCHMARK(BM_Load)->Name("load")->Unit(benchmark::kMillisecond);

void BM_Outline(benchmark::State& state) {
    CContents contents;
    contents.Load(Bench().data / "dwtk.dir");
    for (auto _ : state) {
        ContentsOutline outline(contents);
        benchmark::DoNotOptimize(outline.SlotCount());
    }
}
BENCHMARK(BM_Outline)->Name("outline")->Unit(benchmark::kMillisecond);

void BM_RangeNode(benchmark::State& state) {
    CContents contents;
    contents.Load(Bench().data / "dwtk.dir");
    const ContentsRecord& last = contents.m_records[static_cast<std::size_t>(contents.m_nRecordCount - 1)];
    for (auto _ : state) benchmark::DoNotOptimize(FindNodeByRecord(contents.m_pRoot.get(), last));
}
BENCHMARK(BM_RangeNode)->Name("range_node_walk")->Unit(benchmark::kMillisecond);

void BM_FindRangeNode(benchmark::State& state) {
    CContents contents;
    contents.Load(Bench().data / "dwtk.dir");
    for (auto _ : state) benchmark::DoNotOptimize(contents.FindRangeNode(contents.m_nRecordCount - 1));
}
BENCHMARK(BM_FindRangeNode)->Name("range_node")->Unit(benchmark::kMillisecond);

void BM_Window(benchmark::State& state) {
    for (auto _ : state) {
        const double before = HeapMegabytes();
        CMainFrame* frame = OpenWindow();
        state.PauseTiming();
        state.counters["heap_MB"] = HeapMegabytes() - before;
        CloseWindow(frame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Window)->Name("window")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExpandCategory(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CMainFrame* frame = OpenWindow();
        wxTreeCtrl* tree = frame->m_pLeftForm->m_tree;
        const wxTreeItemId category = frame->m_pLeftForm->ItemOfSlot(1);
        const double before = HeapMegabytes();
        state.ResumeTiming();
        tree->Expand(category);
        tree->Update();
        Settle();
        state.PauseTiming();
        state.counters["heap_MB"] = HeapMegabytes() - before;
        if (tree->GetChildrenCount(category, false) != 10000) state.SkipWithError("not 10,000 books");
        CloseWindow(frame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExpandCategory)->Name("expand_category")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AddBooks(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CMainFrame* frame = OpenWindow();
        state.ResumeTiming();
        // The first book's item, and with it its 9,999 siblings, added
        // without opening the category.
        benchmark::DoNotOptimize(frame->m_pLeftForm->ItemOfSlot(2));
        state.PauseTiming();
        CloseWindow(frame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddBooks)->Name("add_books")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReopenCategory(benchmark::State& state) {
    CMainFrame* frame = OpenWindow();
    wxTreeCtrl* tree = frame->m_pLeftForm->m_tree;
    const wxTreeItemId category = frame->m_pLeftForm->ItemOfSlot(1);
    tree->Expand(category);
    Settle();
    for (auto _ : state) {
        tree->Collapse(category);
        tree->Update();
        Settle();
        tree->Expand(category);
        tree->Update();
        Settle();
    }
    CloseWindow(frame);
}
BENCHMARK(BM_ReopenCategory)->Name("reopen_category")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExpandBook(benchmark::State& state) {
    CMainFrame* frame = OpenWindow();
    CLeftForm* panel = frame->m_pLeftForm;
    panel->m_tree->Expand(panel->ItemOfSlot(1));
    Settle();
    int book = 2;
    for (auto _ : state) {
        const wxTreeItemId item = panel->ItemOfSlot(book);
        panel->m_tree->Expand(item);
        panel->m_tree->Update();
        Settle();
        book += kVolumes + 1;
    }
    CloseWindow(frame);
}
BENCHMARK(BM_ExpandBook)->Name("expand_book")->Unit(benchmark::kMillisecond)->UseRealTime();

// Item data as the panel's items carry it.
class SlotData : public wxTreeItemData {
public:
    explicit SlotData(int slot) : m_nSlot(slot) {}
    int m_nSlot;
};

void BM_EagerFill(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // The panel's own tree, emptied.
        CMainFrame* frame = OpenWindow();
        wxTreeCtrl* tree = frame->m_pLeftForm->m_tree;
        const CContents& contents = frame->Session().Contents();
        const wxTreeItemId root = tree->GetRootItem();
        tree->DeleteChildren(root);
        Settle();
        const double before = HeapMegabytes();
        state.ResumeTiming();
        // As LoadContents filled it before: each item under the last item
        // one level up.
        std::array<wxTreeItemId, CContents::kMaxLevel + 1> levelSlots;
        for (int slot = 1; slot < contents.m_nRecordCount; ++slot) {
            const ContentsRecord& record = contents.m_records[static_cast<std::size_t>(slot)];
            wxTreeItemId parent = root;
            if (record.level > 1 && levelSlots[record.level - 1].IsOk()) parent = levelSlots[record.level - 1];
            levelSlots[record.level] = tree->AppendItem(parent, ToWx(record.name), 0, 1, new SlotData(slot));
        }
        tree->Update();
        Settle();
        state.PauseTiming();
        state.counters["heap_MB"] = HeapMegabytes() - before;
        if (tree->GetCount() != static_cast<unsigned>(contents.m_nRecordCount - 1)) state.SkipWithError("not every item");
        CloseWindow(frame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EagerFill)->Name("eager_fill")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const fs::path work = fs::temp_directory_path() / ("contents_tree_bench-" + std::to_string(getpid()));
    fs::create_directories(work / "temp");
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        setenv(name, (work / name).c_str(), 1);
    Bench().temp = work / "temp";
    if (const char* data = std::getenv("VELLUMINE_BENCH_DATA"); data && *data) {
        Bench().data = data;
    } else {
        Bench().data = work / "data";
        fs::create_directories(Bench().data);
        WriteContents(Bench().data);
    }
    // Messages (the data set that does not open) are not shown.
    SetMessageHook([](const wxString&) {});
    SetUserNotifier([](const std::u16string&) {});
    CSplashWnd::EnableSplashScreen(false);

    wxApp::SetInstance(new BenchApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "cannot start the toolkit: is there a display?\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        benchmark::RunSpecifiedBenchmarks();
    }
    wxEntryCleanup();
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
