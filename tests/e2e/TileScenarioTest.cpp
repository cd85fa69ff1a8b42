// 窗口 → 平铺 with six page windows, at the smallest window and a wide one:
// the windows share the area in a grid, each large enough to use, none over
// another, each with its caption; the split window's K-line unit shows the
// panels it has room for, none squeezed to its title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/MenuScan.h"

namespace {

constexpr unsigned kTileCommand = 57651;
// The window menu's first four user pages (股票技术, 股票分时, 演示拆分, 资料).
constexpr unsigned kUserPages[] = {29116, 29117, 29118, 29119};

struct Frame {
    std::string caption;
    int left = 0, top = 0, right = 0, bottom = 0;
};

std::vector<Frame> ShownFrames(const e2e::Session& session) {
    std::vector<Frame> frames;
    for (const std::string& entry : e2e::Split(session.ProbeField("pages.shown"), ';')) {
        const size_t at = entry.rfind('@');
        Frame frame;
        if (at == std::string::npos ||
            !e2e::Session::ParseRect(entry.substr(at + 1), frame.left, frame.top, frame.right, frame.bottom))
            continue;
        frame.caption = entry.substr(0, at);
        frames.push_back(frame);
    }
    return frames;
}

// Opens the menu bar's menus from the right until the one that holds 平铺
// (the window menu), and chooses the item there.
bool ChooseWindowMenuItem(e2e::Session& session, unsigned id) {
    const std::vector<e2e::MenuScanItem> cells = e2e::ParseButtons(session.ProbeField("menu.bar"));
    for (size_t cell = cells.size(); cell-- > 0;) {
        session.Click(cells[cell].x, cells[cell].y);
        if (!session.WaitUntil([&] { return !session.ProbeField("menu.items").empty(); })) return false;
        const std::vector<e2e::MenuScanItem> items = e2e::ParseMenuItems(session.ProbeField("menu.items"));
        bool windowMenu = false;
        for (const e2e::MenuScanItem& item : items) windowMenu = windowMenu || item.id == kTileCommand;
        if (windowMenu)
            for (const e2e::MenuScanItem& item : items)
                if (item.id == id) {
                    session.Click(item.x, item.y);
                    return session.WaitForField("menu.items", "");
                }
        session.Key("Escape");
        if (!session.WaitForField("menu.items", "")) return false;
        if (windowMenu) return false;
    }
    return false;
}

class TileScenario : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(TileScenario, SixWindowsShareTheAreaInAGridEachWithItsCaption) {
    E2E_SKIP_UNLESS_AVAILABLE();
    const auto [width, height] = GetParam();
    e2e::SessionOptions options;
    options.width = width;
    options.height = height;
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    for (unsigned page : kUserPages) ASSERT_TRUE(ChooseWindowMenuItem(session, page)) << page;
    session.Key("ctrl+F5");  // 财务图示, a window of its own
    ASSERT_TRUE(ChooseWindowMenuItem(session, kTileCommand));
    std::vector<Frame> frames;
    ASSERT_TRUE(session.WaitUntil([&] {
        frames = ShownFrames(session);
        return frames.size() == 6;
    })) << session.ProbeField("pages.shown");
    session.Screenshot("tile-" + std::to_string(width));

    int areaLeft = frames[0].left, areaTop = frames[0].top, areaRight = frames[0].right, areaBottom = frames[0].bottom;
    for (const Frame& f : frames) {
        areaLeft = std::min(areaLeft, f.left);
        areaTop = std::min(areaTop, f.top);
        areaRight = std::max(areaRight, f.right);
        areaBottom = std::max(areaBottom, f.bottom);
    }
    const std::string all = session.ProbeField("pages.shown");
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        EXPECT_FALSE(f.caption.empty()) << "a window without a caption: " << all;
        // Three columns of two rows: a third of the width, half the height.
        EXPECT_GE(f.right - f.left, (areaRight - areaLeft) / 3 - 2) << all;
        EXPECT_GE(f.bottom - f.top, (areaBottom - areaTop) / 2 - 2) << all;
        for (size_t j = i + 1; j < frames.size(); ++j) {
            const Frame& g = frames[j];
            EXPECT_FALSE(f.left < g.right && g.left < f.right && f.top < g.bottom && g.top < f.bottom)
                << "windows " << i << " and " << j << " overlap: " << all;
        }
    }

    // The split frame's K-line unit shows its panels each at a usable height
    // (a title row of 18 pixels and a plot as high again), or fewer of them:
    // none is squeezed to its title.
    const std::string split = "演示拆分";  // probe texts are GBK, as this file's plain literals
    const auto splitFrame = std::find_if(frames.begin(), frames.end(), [&](const Frame& f) { return f.caption == split; });
    ASSERT_NE(splitFrame, frames.end()) << all;
    session.Click(splitFrame->left + 60, splitFrame->top + 9);
    std::string panels;
    ASSERT_TRUE(session.WaitUntil([&] {
        for (const std::string& unit : e2e::Split(session.ProbeField("split.klinepanels"), ';'))
            if (unit != "-") panels = unit;
        return !panels.empty();
    })) << session.ProbeField("split.klinepanels");
    session.Screenshot("tile-split-" + std::to_string(width));
    int shown = 0;
    for (const std::string& panel : e2e::Split(panels, ',')) {
        const int height = std::atoi(panel.substr(panel.rfind(':') + 1).c_str());
        if (height == 0) continue;
        ++shown;
        EXPECT_GE(height, 36) << panels;
    }
    EXPECT_GE(shown, 1) << panels;
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TileScenario,
                         ::testing::Values(std::pair{920, 600}, std::pair{1600, 900}),
                         [](const auto& info) { return std::to_string(info.param.first); });

}  // namespace
