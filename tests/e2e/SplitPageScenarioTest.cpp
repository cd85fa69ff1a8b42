// The demo's split page of four analysis units in the real window: each
// unit shows its own content, the chart units with their bottom strips; in
// layout design a unit's 联动设置... links it to another unit, kept in the
// page list. The report unit lists its stocks with their quotes, and on a
// live market follows them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <utility>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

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

// The report unit's part of split.quotes: its rows with a price and its
// first row's price ("30@10.23"); {0, ""} while it lists none.
std::pair<int, std::string> ReportUnitQuotes(e2e::Session& session) {
    const std::string units = session.ProbeField("split.quotes");
    const std::string first = units.substr(0, units.find(';'));
    const size_t at = first.find('@');
    if (at == std::string::npos) return {0, ""};
    return {std::atoi(first.c_str()), first.substr(at + 1)};
}

// Starts the page as the start page (the file's texts are GBK).
void StartOnTheSplitPage(const std::string& home) {
    std::ofstream(home + "/Setting/FilterMenu.cfg", std::ios::binary) << "[启动首页]\r\n定制页面=演示拆分\r\n";
}

TEST(SplitPageScenario, TheDemoSplitPageShowsItsFourUnits) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    e2e::SessionOptions options;
    options.prepareHome = StartOnTheSplitPage;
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
    // The report unit lists its stocks with their quotes, not codes and
    // names alone.
    EXPECT_TRUE(session.WaitUntil([&] { return ReportUnitQuotes(session).first >= 10; }))
        << session.ProbeField("split.quotes");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// On a live market the report unit shows the server's quotes and follows
// them as the market moves (the server's clock runs a minute a second).
TEST(SplitPageScenario, OnALiveMarketTheReportUnitFollowsTheServersQuotes) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        StartOnTheSplitPage(home);
        ASSERT_TRUE(server.ServeSession(home)) << e2e::ReadBytes(server.TracePath());
    };
    options.arguments = {"/StartAutoConnect"};
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    EXPECT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, e2e::milliseconds(20000))) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return ReportUnitQuotes(session).first >= 10; }, e2e::milliseconds(20000)))
        << session.ProbeField("split.quotes");
    const std::string first = ReportUnitQuotes(session).second;
    EXPECT_TRUE(session.WaitUntil([&] { return ReportUnitQuotes(session).second != first; }, e2e::milliseconds(30000)))
        << first << " " << session.ProbeField("split.quotes");
    session.Screenshot("split-page-live");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
    server.Stop();
}

// 窗口 → 演示拆分; the page tab's 开始设计版面; the report unit's right
// button offers 联动设置..., whose dialog links the first other unit: the
// page's section of SelfDir/页面设置.cfg then holds "<unit>=<other>,".
TEST(SplitPageScenario, ALinkSetInLayoutDesignIsWrittenToThePageList) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    const std::string units = "沪深报价*;走势图*;日线图*;报*";
    for (int attempt = 0; attempt < 3 && session.ProbeField("split.units") != units; ++attempt) {
        session.Click(497, 10);   // 窗口
        session.Click(540, 145);  // 3、演示拆分
        session.WaitUntil([&] { return session.ProbeField("split.units") == units; }, e2e::milliseconds(4000));
    }
    ASSERT_EQ(session.ProbeField("split.units"), units) << session.Log();
    // The linking dialog's title names the unit: "请给"<unit>"设定关联页面".
    const std::string ending = e2e::Utf8(u8"设定关联页面");
    auto linkDialog = [&](e2e::Window& found) {
        for (const e2e::Window& w : session.Windows())
            if (w.title.size() > ending.size() && w.title.compare(w.title.size() - ending.size(), ending.size(), ending) == 0) {
                found = w;
                return true;
            }
        return false;
    };
    e2e::Window dialog;
    for (int attempt = 0; attempt < 3 && !linkDialog(dialog); ++attempt) {
        session.Click(212, 962, 3);  // the page's tab
        session.Click(270, 882);     // 开始设计版面
        session.Click(300, 300, 3);  // the report unit
        session.Click(370, 339);     // 联动设置...
        session.WaitUntil([&] { return linkDialog(dialog); }, e2e::milliseconds(3000));
    }
    ASSERT_TRUE(linkDialog(dialog)) << session.Log();
    // The dialog fills its lists once shown.
    session.WaitUntil([] { return false; }, e2e::milliseconds(500));
    session.Click(dialog.x + 52, dialog.y + 35);   // the first other unit
    session.Click(dialog.x + 238, dialog.y + 43);  // 添加 ->
    session.Screenshot("linked-pages");
    session.Click(dialog.x + 357, dialog.y + 152);  // 确认
    const std::string file = session.Path(e2e::Utf8(u8"SelfDir/页面设置.cfg"));
    auto linked = [&] {
        const std::string text = e2e::ReadBytes(file);
        const size_t start = text.find("[演示拆分]");
        if (start == std::string::npos) return false;
        const size_t end = text.find("\n[", start);
        const std::string section = text.substr(start, end == std::string::npos ? end : end + 1 - start);
        return std::regex_search(section, std::regex("\n[0-9]+=[0-9]+,\r?\n"));
    };
    EXPECT_TRUE(session.WaitUntil(linked)) << e2e::ReadBytes(file);
    EXPECT_FALSE(linkDialog(dialog)) << "确认 closes the dialog";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
