// The demo's split page of four analysis units in the real window: each
// unit shows its own content, the chart units with their bottom strips.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// Rows of the display whose pixels are not all the same colour.
int MixedRows(const ImageData& image, int left, int top, int right, int bottom) {
    int mixed = 0;
    for (int y = top; y < bottom; y += 4) {
        const COLORREF first = image.ColorAt(left, y);
        for (int x = left; x < right; x += 3) {
            if (image.ColorAt(x, y) != first) {
                ++mixed;
                break;
            }
        }
    }
    return mixed;
}

TEST(SplitPageScenario, TheDemoSplitPageShowsItsFourUnits) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    e2e::SessionOptions options;
    // The split page is the start page (the file's texts are GBK).
    options.prepareHome = [](const std::string& home) {
        std::ofstream(home + "/Setting/FilterMenu.cfg", std::ios::binary) << "[启动首页]\r\n定制页面=演示拆分\r\n";
    };
    ASSERT_TRUE(session.Start(options)) << session.Error();
    session.MoveMouse(60, 960);
    // Probe values are the program's GBK text, as this file's plain literals.
    const std::string units = "沪深报价*;走势图*;日线图*;报*";
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("split.units") == units; }))
        << session.ProbeField("split.units") << " " << session.Log();
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(e2e::Session::ParseRect(session.ProbeField("main.rect"), l, t, r, b));
    // The report, the K-line and the intraday unit draw their contents.
    bool drawn = false;
    ImageData shot;
    for (int i = 0; i < 20 && !drawn; ++i) {
        shot = session.Screenshot("split-page");
        const int midX = (l + r) / 2, midY = (t + 80 + b - 40) / 2;
        drawn = MixedRows(shot, l + 10, t + 90, midX - 10, midY - 10) > 10 &&
                MixedRows(shot, midX + 10, t + 90, r - 10, midY - 10) > 10 &&
                MixedRows(shot, l + 10, midY + 10, midX - 10, b - 50) > 10;
        if (!drawn) session.WaitUntil([] { return false; }, e2e::milliseconds(250));
    }
    EXPECT_TRUE(drawn);
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
