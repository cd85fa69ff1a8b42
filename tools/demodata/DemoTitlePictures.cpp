/*
 * Draws the tool bar's image strips from formulas and saves them as bitmaps. Glyphs holds one
 * yes-or-no pixel test per image, Strip runs the tests over a row of cells in one ink colour, and
 * WriteDemoTitlePictures does this for each file that is missing. A glyph's position in the list
 * is also its cell in the strip, so changing the order moves the images.
 */
#include "tools/demodata/DemoTitlePictures.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/BmpFormat.h"
#include "platform/FileSystem.h"

namespace demodata {
namespace {

// The 16 x 14 glyph box sits 4 columns and 2 rows into the 25 x 18 cell, which leaves 5 columns
// and 2 rows on the far sides.
constexpr int kWidth = 25;
constexpr int kHeight = 18;
// Has to match the entries in Glyphs: Strip indexes that list up to this count without a bounds
// check.
constexpr int kCount = 18;
constexpr uint32_t kMask = 0xFFC0C0C0;  // the strips' transparent grey

// A glyph over a 16 x 14 box (x 0-15, y 0-13).
using Glyph = std::function<bool(int x, int y)>;

bool Ring(int x, int y, double cx, double cy, double r) {
    const double d = std::hypot(x - cx, y - cy);
    return d >= r - 0.8 && d <= r + 0.6;
}

const std::vector<Glyph>& Glyphs() {
    // Built on the first call and reused for the second strip. The tests work with remainders and
    // integer division: the second one's line runs from row 10 at x = 0 up to row 2 at x = 4 and
    // back to row 10 at x = 8. The tenth draws bars three pixels wide whose tops lie at rows 12,
    // 9, 6 and 3.
    static const std::vector<Glyph> glyphs = {
        [](int x, int y) { return (y >= 4 && y <= 12 && (x == 1 || x == 14 || y == 4 || y == 12)) || (y == 2 && x >= 1 && x <= 6) || (y == 3 && (x == 1 || x == 7)); },  // 打开
        [](int x, int y) { const int line = 10 - (x % 8 < 4 ? x % 8 : 8 - x % 8) * 2; return std::abs(y - line) <= 0 && x >= 0; },  // 分时
        [](int x, int y) { return (x % 5 == 2 && y >= 1 && y <= 12) || (x % 5 >= 1 && x % 5 <= 3 && y >= 3 + x / 5 * 2 && y <= 9 + x / 5); },  // 日线
        [](int x, int y) { return std::abs(y - (7 - std::lround(5 * std::sin(x / 2.5)))) == 0; },  // 指标
        [](int x, int y) { return (y == 7 && x >= 1 && x <= 14) || (std::abs(y - 7) == x - 0 && x <= 3) || (std::abs(y - 7) == 15 - x && x >= 12); },  // 平移
        [](int x, int y) { return Ring(x, y, 7.5, 7, 5) && !(x > 8 && y < 5); },  // 还权
        [](int x, int y) { return y >= 2 && y <= 12 && std::abs(x - 7) <= (y - 2) / 2 + 0 && (y == 12 || std::abs(x - 7) == (y - 2) / 2); },  // 指示
        [](int x, int y) { return Ring(x, y, 6, 6, 4.5) || (x >= 9 && x <= 13 && y >= 9 && y <= 13 && std::abs(x - y) <= 1); },  // 选股
        [](int x, int y) { return (y == 12 && x >= 2 && x <= 13) || (x == 7 && y >= 4 && y <= 9) || (x == 7 && y == 11) || (std::abs(x - 7) == (12 - y) / 2 + 0 && y >= 1 && y <= 12 && std::abs(x - 7) >= 5 - (12 - y) / 2 - 5 && (std::abs(x - 7) * 2 == 12 - y || std::abs(x - 7) * 2 == 13 - y)); },  // 预警
        [](int x, int y) { return x % 4 != 3 && y >= 12 - (x / 4) * 3 && y <= 12; },  // 排序
        [](int x, int y) { return (x <= 5 && y == 7 + x / 2) || (x >= 5 && y == 10 - (x - 5)) ; },  // 评测
        [](int x, int y) { const bool corner = (x <= 4 || x >= 11) && (y <= 3 || y >= 10); return corner && (x == 0 || x == 15 || y == 0 || y == 13); },  // 全屏
        [](int x, int y) { return (y == 1 && x >= 3 && x <= 12) || (y == 12 && x >= 3 && x <= 12) || (y <= 6 && x == 3 + y) || (y >= 6 && x == 15 - y); },  // 公式
        [](int x, int y) { return ((x == 2 || x == 13) && y >= 1 && y <= 12) || ((y == 1 || y == 12) && x >= 2 && x <= 13) || (y % 3 == 1 && y >= 4 && y <= 10 && x >= 4 && x <= 11); },  // 备忘
        [](int x, int y) { return ((x == 0 || x == 15 || y == 0 || y == 13) && x <= 15) || (x <= 5 && y >= 1 && y <= 12); },  // 侧栏
        [](int x, int y) { return (x == 7 && y >= 6 && y <= 12) || (x == 7 && (y == 2 || y == 3)) || (y == 12 && x >= 5 && x <= 9); },  // F10
        [](int x, int y) { return (Ring(x, y, 7.5, 4.5, 3.5) && !(x < 6 && y > 4)) || (x == 8 && y >= 8 && y <= 9) || (x == 8 && y == 12); },  // 帮助
        [](int x, int y) { return Ring(x, y, 7.5, 4, 3) || (y >= 10 && y <= 13 && std::abs(x - 7.5) <= 6 - (13 - y)); },  // 服务
    };
    return glyphs;
}

std::string Strip(uint32_t ink) {
    // All cells share one pixel array of 450 x 18, filled with the mask grey so that whatever no
    // glyph touches stays transparent.
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth * kCount * kHeight), kMask);
    const std::vector<Glyph>& glyphs = Glyphs();
    // A full row is kWidth * kCount = 450 pixels long. The corner (0, 0) of glyph 1 lands at 2 *
    // 450 + 25 + 4 = 929, and the last pixel of glyph 17 at 7194, within the 8100 there are.
    for (int i = 0; i < kCount; ++i)
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 16; ++x)
                if (glyphs[static_cast<size_t>(i)](x, y))
                    pixels[static_cast<size_t>((y + 2) * kWidth * kCount + i * kWidth + x + 4)] = ink;
    const std::string dib = bmp::MakeDib32(kWidth * kCount, kHeight, pixels.data());
    return bmp::FileHeaderFor(dib) + dib;
}

}  // namespace

int WriteDemoTitlePictures(const std::string& home) {
    // Names are appended directly, so home has to end with '/'.
    const std::string folder = home + "Setting/";
    struct Picture {
        const char* name;
        std::function<std::string()> make;
    };
    // Each entry carries a function instead of finished bytes, so a strip is drawn only when its
    // file is missing.
    const Picture pictures[] = {
        {"toolbar_normal.bmp", [] { return Strip(0xFF203C70); }},
        {"ToolBar_Hot.bmp", [] { return Strip(0xFFC03010); }},
    };
    int written = 0;
    for (const Picture& picture : pictures) {
        const std::string path = folder + picture.name;
        if (files::Exists(path)) continue;
        files::CreateFolderTree(folder);
        // A failure gives -1 even if the first picture was written; that one stays and is skipped
        // next time.
        if (!atomicfile::WriteFile(path, picture.make())) return -1;
        ++written;
    }
    return written;
}

}  // namespace demodata
