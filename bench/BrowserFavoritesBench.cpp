// The browser page's favourites menu: BuildFavoritesMenu over 2,000
// Internet shortcuts in 40 folders (folders listed, captions sorted, each
// shortcut's address read, the pop-ups made) against reading the same
// shortcut files' addresses alone. Both are first checked to give the same
// addresses; the ratio is measured in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <string>
// std::chrono comes with <thread>: <chrono> does not build with the GBK execution charset
#include <thread>
#include <vector>

#include "html/browser/BrowserFavorites.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"

namespace {

// Writes a scratch tree of shortcut files once, then times building the menu over it, reading the
// same files directly, and the ratio of the two. The fixture is created on first use and shared by
// the three benchmarks, which do not change it. BuildMenu() and ReadFiles() both return the
// addresses they found, so the ratio benchmark can compare them before it measures. A failure
// while preparing the files ends the process.
constexpr int kFolders = 40, kPerFolder = 50;

// std::exit still runs the atexit handlers, so a failure after the scratch folder is registered
// removes the folder too.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "BrowserFavoritesBench: %s\n", what);
    std::exit(1);
}

struct Favorites {
    // Declared first so that the application object exists before the constructor body asks for
    // the window runtime.
    CWinApp app{"收藏基准"};
    CString root;
    std::vector<CString> files;  // every shortcut, system paths

    Favorites() {
        if (!AfxEnsureUiRuntime()) Fail("no window runtime");
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/corvel-favorites.XXXXXX";
        if (!mkdtemp(folder)) Fail("no scratch folder");
        // The atexit handler captures nothing and so needs a static to read the path from. The
        // string is constructed before the handler is registered, so at exit the handler runs
        // before the string is destroyed.
        static std::string scratch;
        scratch = folder;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch, ignored);
        });
        for (int f = 0; f < kFolders; ++f) {
            const std::string sub = scratch + "/folder" + std::to_string(f);
            std::filesystem::create_directories(sub);
            for (int i = 0; i < kPerFolder; ++i) {
                // Names out of order, so the menu sorts them.
                const std::string name = "site" + std::to_string((i * 37) % kPerFolder) + ".url";
                const std::string text =
                    "[InternetShortcut]\r\nURL=http://example" + std::to_string(f) + ".cn/" + std::to_string(i) + "\r\n";
                std::FILE* file = std::fopen((sub + "/" + name).c_str(), "wb");
                if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size()) Fail("no shortcut");
                std::fclose(file);
                files.emplace_back(path::FromNativeToSystem(sub + "/" + name).c_str());
            }
        }
        root = path::FromNativeToSystem(scratch).c_str();
    }
};

Favorites& TheFavorites() {
    // Allocated and not deleted, so no destructor of the fixture runs at exit; the scratch folder
    // is removed by the atexit handler instead.
    static Favorites* favorites = new Favorites;
    return *favorites;
}

std::vector<CString> BuildMenu(const Favorites& f) {
    std::vector<CString> addresses;
    CMenu menu;
    menu.CreatePopupMenu();
    BuildFavoritesMenu(f.root, 0, &menu, &addresses);
    // Destroyed in every call, so repeated rounds do not pile up menus; the cost is part of the
    // measured time.
    menu.DestroyMenu();
    return addresses;
}

std::vector<CString> ReadFiles(const Favorites& f) {
    std::vector<CString> addresses;
    addresses.reserve(f.files.size());
    for (const CString& file : f.files) addresses.push_back(ReadFavoriteAddress(file));
    return addresses;
}

void BM_BuildFavoritesMenu(benchmark::State& state) {
    const Favorites& f = TheFavorites();
    for (auto _ : state) benchmark::DoNotOptimize(BuildMenu(f));
}

void BM_ReadShortcutFiles(benchmark::State& state) {
    const Favorites& f = TheFavorites();
    for (auto _ : state) benchmark::DoNotOptimize(ReadFiles(f));
}

// Runs the work once and returns the elapsed time on a clock that does not jump with the system
// time.
template <typename Work>
double Seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FavoritesRatio(benchmark::State& state) {
    const Favorites& f = TheFavorites();
    // Both ways give the same 2,000 addresses.
    std::vector<CString> menu = BuildMenu(f), read = ReadFiles(f);
    const auto less = [](const CString& a, const CString& b) { return a.Compare(b) < 0; };
    // The menu yields addresses in caption order and the files in creation order, so both lists
    // are sorted before they are compared.
    std::sort(menu.begin(), menu.end(), less);
    std::sort(read.begin(), read.end(), less);
    // The count is checked too, since two lists that lacked the same addresses would still be
    // equal.
    if (menu.size() != static_cast<size_t>(kFolders * kPerFolder) || menu != read) {
        state.SkipWithError("the menu's addresses and the files' disagree");
        return;
    }
    constexpr int kRounds = 5;
    // Overwritten by each iteration, so the counter shows the last one: five menu builds divided
    // by five passes over the files.
    double ratio = 0;
    for (auto _ : state)
        ratio = Seconds([&] {
                    for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(BuildMenu(f));
                }) /
                Seconds([&] {
                    for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(ReadFiles(f));
                });
    state.counters["menu_over_read"] = ratio;
}

}  // namespace

BENCHMARK(BM_BuildFavoritesMenu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadShortcutFiles)->Unit(benchmark::kMillisecond);
// A fixed count of three, because each iteration already repeats both sides five times.
BENCHMARK(BM_FavoritesRatio)->Unit(benchmark::kMillisecond)->Iterations(3);
