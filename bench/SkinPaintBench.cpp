// A hover repaint of the menu bar: a 1,920 x 60 background and twelve
// 80 x 24 buttons, 24-bit skin bitmaps. Reading and decoding every file at
// every paint, against the decoded cache that checks each file's size,
// modification time and inode. Both paints are compared pixel for pixel
// first; the counters give µs per paint of each and their ratio, measured in
// the same run.
#include <benchmark/benchmark.h>

#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/DirectoryTable.h"
#include "controls/SkinBitmapCache.h"
#include "controls/SkinImages.h"
#include "platform/Path.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"
#include "tests/bars/SkinBitmapFiles.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBarWidth = 1920, kBarHeight = 60, kButtons = 12;

struct SkinFolder {
    std::string background;
    std::string buttons[kButtons];
};

SkinFolder MakeSkin() {
    const std::string home = (std::filesystem::temp_directory_path() / "corvel-skin-bench/").string();
    std::filesystem::create_directories(home + "Face/2/images");
    // Set before any path is asked for, because GetSkinImagePath resolves names against the
    // program folder.
    SetProgramFolder(home.c_str());
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::FILE* f = std::fopen((home + "Face/2/images/" + name).c_str(), "wb");
        // A file that cannot be written in full ends the program, since the paints would otherwise
        // be measured on a broken skin.
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::exit(1);
        std::fclose(f);
        // The path handed back is the one the skin lookup gives for image set 2, so it has to lead
        // to the Face/2/images folder just written.
        return std::string(GetSkinImagePath(name.c_str(), 2).GetString());
    };
    SkinFolder skin;
    skin.background = write("bar.bmp", skinfiles::Bmp24(kBarWidth, kBarHeight, [](int x, int y) {
                                // The colour changes with x and y, so a shifted or flipped bar
                                // shows up in the pixel comparison. The remainder keeps red within
                                // a byte: column 300 gives 44.
                                return RGB(x % 256, (y * 4) % 256, 90);
                            }));
    for (int i = 0; i < kButtons; ++i)
        skin.buttons[i] = write("button" + std::to_string(i) + ".bmp", skinfiles::Bmp24(80, 24, [i](int x, int y) {
                                    // Each button has its own red, so swapped buttons would be
                                    // noticed. The largest values are 220, 237 and 230, all within
                                    // a byte.
                                    return RGB(i * 20, x * 3, y * 10);
                                }));
    return skin;
}

using BitmapSource = std::shared_ptr<CBitmap> (*)(const char* path);

// It has the same signature as GetCachedSkinBitmap, so Paint can take either. A failed load gives
// null, and Paint leaves that image out.
std::shared_ptr<CBitmap> ReadEveryTime(const char* path) {
    auto bitmap = std::make_shared<CBitmap>();
    return LoadBmpFile(bitmap.get(), path) ? bitmap : nullptr;
}

void Blit(CDC& target, CBitmap& bitmap, int x, int y, int width, int height) {
    CDC memory;
    memory.CreateCompatibleDC(&target);
    CBitmap* old = memory.SelectObject(&bitmap);
    BITMAP info{};
    bitmap.GetBitmap(&info);
    target.StretchBlt(x, y, width, height, &memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    // The bitmap is taken out of the temporary context before that is destroyed. A cached bitmap
    // is selected again at the next paint, and GDI allows a bitmap in only one context at a time.
    memory.SelectObject(old);
}

void Paint(CDC& canvas, const SkinFolder& skin, BitmapSource source) {
    if (auto bar = source(skin.background.c_str())) Blit(canvas, *bar, 0, 0, kBarWidth, kBarHeight);
    // The buttons start every 90 pixels, so the last covers x 1000 to 1080 and all stay inside the
    // bar. The shared pointer keeps the bitmap alive during the blit.
    for (int i = 0; i < kButtons; ++i)
        if (auto button = source(skin.buttons[i].c_str())) Blit(canvas, *button, 10 + i * 90, 18, 80, 24);
}

struct Canvas {
    CDC dc;
    CBitmap bitmap;
    Canvas() {
        dc.CreateCompatibleDC(nullptr);
        // A new memory context has only a one-pixel bitmap, so a 32-bit one of the bar's size is
        // selected to receive the paint.
        bitmap.CreateBitmap(kBarWidth, kBarHeight, 1, 32, nullptr);
        dc.SelectObject(&bitmap);
    }
};

void BM_MenuBarHoverRepaint(benchmark::State& state) {
    if (!AfxEnsureUiRuntime()) {
        state.SkipWithError("no window runtime");
        return;
    }
    const SkinFolder skin = MakeSkin();
    Canvas fromDisk, fromCache;
    Paint(fromDisk.dc, skin, ReadEveryTime);
    // Besides the comparison, this paint fills the cache, so the loop below measures repaints with
    // the images already decoded.
    Paint(fromCache.dc, skin, GetCachedSkinBitmap);
    if (fromDisk.dc.GetImageData().argb != fromCache.dc.GetImageData().argb) {
        state.SkipWithError("the two paints differ");
        return;
    }
    double diskSeconds = 0, cacheSeconds = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        Paint(fromDisk.dc, skin, ReadEveryTime);
        const auto b = Clock::now();
        Paint(fromCache.dc, skin, GetCachedSkinBitmap);
        const auto c = Clock::now();
        diskSeconds += std::chrono::duration<double>(b - a).count();
        cacheSeconds += std::chrono::duration<double>(c - b).count();
    }
    const double paints = static_cast<double>(state.iterations());
    state.counters["read_us_per_paint"] = diskSeconds / paints * 1e6;
    state.counters["cached_us_per_paint"] = cacheSeconds / paints * 1e6;
    // Disk time over cache time: 20 means that the cached paint is twenty times as fast.
    state.counters["ratio"] = diskSeconds / cacheSeconds;
}
BENCHMARK(BM_MenuBarHoverRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
