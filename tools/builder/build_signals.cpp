#include "tools/builder/build_signals.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "store/data_set_manifest.h"
#include "tools/builder/data_set_switch.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// Paths made before any signal can need them: a handler may not allocate.
// The list is swapped in whole while signals are held.
struct RemovalList {
    std::vector<std::string> files;
    std::vector<std::string> folders;  // innermost first
};

RemovalList* g_list = nullptr;
std::atomic<bool> g_held{false};
std::atomic<int> g_pending{0};
bool g_installed = false;

void RemoveAndDie(int sig) {
#ifndef _WIN32
    if (RemovalList* list = g_list) {
        for (const std::string& file : list->files) ::unlink(file.c_str());
        for (const std::string& folder : list->folders) ::rmdir(folder.c_str());
    }
#endif
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void OnStopSignal(int sig) {
    if (g_held.load()) {
        g_pending.store(sig);
        return;
    }
    RemoveAndDie(sig);
}

// Every list made, kept for the life of the process: a handler that began
// before a newer list was swapped in may still read an older one. (One
// small list per build.)
std::vector<std::unique_ptr<RemovalList>>& AllLists() {
    static std::vector<std::unique_ptr<RemovalList>> lists;
    return lists;
}

// At exit, before the lists go, the handler is told there is nothing left.
void ForgetLists() {
    SignalsHeld hold;
    g_list = nullptr;
}

RemovalList* MakeList(const std::filesystem::path& buildDir) {
    if (buildDir.empty()) return nullptr;
    auto* list = AllLists().emplace_back(std::make_unique<RemovalList>()).get();
    const std::filesystem::path old = buildDir / CDataSetSwitch::kOldFolderName;
    std::vector<std::string> names(kDataSetFileNames.begin(), kDataSetFileNames.end());
    names.emplace_back(kManifestName);
    for (const std::string& name : names) {
        list->files.push_back((buildDir / name).string());
        list->files.push_back((old / name).string());
        list->files.push_back((buildDir / name).string() + ".laid-out");  // the posting writer's
    }
    list->files.push_back((buildDir / "switch").string());
    list->files.push_back((buildDir / CDataSetSwitch::kOwnerName).string());
    list->folders = {old.string(), buildDir.string()};
    return list;
}

}  // namespace

void RemoveOnSignal(const std::filesystem::path& buildDir) {
    RemovalList* list = MakeList(buildDir);
    {
        SignalsHeld hold;
        // The old list is left alone: a handler that began before the hold
        // may still read it (AllLists keeps it).
        g_list = list;
        if (!g_installed) {
            g_installed = true;
            AllLists();  // made first, so that it goes after ForgetLists has run
            std::atexit(ForgetLists);
#ifndef _WIN32
            struct sigaction action {};
            action.sa_handler = OnStopSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
#else
            for (int sig : {SIGINT, SIGTERM}) std::signal(sig, OnStopSignal);
#endif
        }
    }
}

SignalsHeld::SignalsHeld() { g_held.store(true); }

SignalsHeld::~SignalsHeld() {
    g_held.store(false);
    if (const int sig = g_pending.exchange(0)) RemoveAndDie(sig);
}
