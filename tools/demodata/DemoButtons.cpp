/*
 * Draws small button bitmaps from code and puts them in the program folder where they are missing.
 * Each picture is a predicate over pixel coordinates; Picture samples it into a 32-bit bitmap, and
 * WriteDemoButtons saves the result under the name paired with it. The files on disk are the only
 * state, so a repeated call fills gaps.
 */
#include "tools/demodata/DemoButtons.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/BmpFormat.h"
#include "platform/FileSystem.h"

namespace demodata {
namespace {

// The shapes below use literal coordinates for this size and do not scale with it.
constexpr int kSize = 16;
constexpr uint32_t kFace = 0xFF303030;
constexpr uint32_t kEdge = 0xFF808080;
constexpr uint32_t kMark = 0xFFE0E0E0;

using Shape = std::function<bool(int x, int y)>;

// A framed square with the shape's pixels in the mark colour.
std::string Picture(const Shape& shape) {
    std::vector<uint32_t> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool edge = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
            // The frame is tested first, so a shape cannot paint over it. Rows are 16 apart: (5,
            // 2) is element 37.
            pixels[static_cast<size_t>(y * kSize + x)] = edge ? kEdge : shape(x, y) ? kMark : kFace;
        }
    const std::string dib = bmp::MakeDib32(kSize, kSize, pixels.data());
    return bmp::FileHeaderFor(dib) + dib;
}

struct Button {
    const char* name;
    Shape shape;
};

}  // namespace

int WriteDemoButtons(const std::string& home) {
    // home must end in "/", since the folder name is appended directly.
    const std::string folder = home + "ObjectButtomDir/";
    // Right.bmp's column x = 5 spans rows 2 to 12, narrowing to row 7 at x = 10.
    const Button buttons[] = {
        {"Right.bmp", [](int x, int y) { return x >= 5 && x <= 10 && std::abs(y - 7) <= 10 - x && y <= 12; }},
        {"Left.bmp", [](int x, int y) { return x >= 5 && x <= 10 && std::abs(y - 7) <= x - 5 && y <= 12; }},
        {"techAdd.bmp", [](int x, int y) { return (x >= 4 && x <= 11 && (y == 7 || y == 8)) || (y >= 4 && y <= 11 && (x == 7 || x == 8)); }},
        {"techSub.bmp", [](int x, int y) { return x >= 4 && x <= 11 && (y == 7 || y == 8); }},
        {"techMax.bmp", [](int x, int y) { return x >= 4 && x <= 11 && y >= 4 && y <= 11 && (x == 4 || x == 11 || y <= 5 || y == 11); }},
        {"techMin.bmp", [](int x, int y) { return x >= 4 && x <= 11 && (y == 10 || y == 11); }},
        {"gggl.bmp", [](int x, int y) { return x >= 4 && x <= 11 && (y == 5 || y == 8 || y == 11); }},
    };
    int written = 0;
    for (const Button& button : buttons) {
        const std::string path = folder + button.name;
        if (files::Exists(path)) continue;
        files::CreateFolderTree(folder);
        // Pictures written before a failure stay, and the next call skips them.
        if (!atomicfile::WriteFile(path, Picture(button.shape))) return -1;
        ++written;
    }
    // The ranking grids' kind button (face 2): three lines over a down arrow.
    const std::string faceFolder = home + "Face/2/images/";
    const std::string sortType = faceFolder + "sortType.bmp";
    if (!files::Exists(sortType)) {
        files::CreateFolderTree(faceFolder);
        // The arrow spans x = 3 to 11 at row 8 and ends at x = 7 in row 12.
        const Shape shape = [](int x, int y) {
            return (x >= 3 && x <= 12 && (y == 3 || y == 5)) || (y >= 8 && y <= 12 && std::abs(x - 7) <= 12 - y);
        };
        if (!atomicfile::WriteFile(sortType, Picture(shape))) return -1;
        ++written;
    }
    return written;
}

}  // namespace demodata
