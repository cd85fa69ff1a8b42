// The right-hand strip beside a chart page: 隐藏/显示右小图 on the intraday
// page of 600000 shows the strip for that stock at the window's right edge,
// the chart giving up its width, and a second click hides it again.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/RightStripControl.h"

namespace {

using e2e::ChooseTab;
using e2e::ClickRect;
using e2e::StripRect;
using e2e::TabCentre;

// The page-tab manager frames the pages' area with a 2-pixel edge.
constexpr int kClientEdge = 2;

TEST(RightStripScenario, TheIntradayPageTogglesItsRightStrip) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    session.Type("600000");
    ASSERT_TRUE(session.WaitForField("wizard.visible", "1"));
    session.Key("Return");
    ASSERT_TRUE(session.WaitForField("page.stock", "600000")) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.WaitForField("right.strip", "hidden")) << session.ProbeField("right.strip");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("right.button").empty(); }));
    const std::string hiddenButton = session.ProbeField("right.button");

    // (A click waits for the pointer to arrive: the first move may only
    // bring the tooltip, so the click is repeated until the strip shows.)
    auto shown = [&] { return session.ProbeField("right.strip").rfind("600000,", 0) == 0; };
    for (int tries = 0; tries < 3 && !shown(); ++tries) {
        ASSERT_TRUE(ClickRect(session, session.ProbeField("right.button")));
        session.WaitUntil(shown, e2e::milliseconds(5000));
    }
    ASSERT_TRUE(shown()) << session.ProbeField("right.strip");
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(e2e::Session::ParseRect(session.ProbeField("right.strip").substr(7), left, top, right, bottom));
    EXPECT_EQ(right, 1600 - kClientEdge);
    EXPECT_GT(right - left, 200);
    EXPECT_GT(bottom - top, 600);
    // The chart gave up the width: its button moved left with it.
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("right.button") != hiddenButton; }));
    int buttonLeft = 0, buttonTop = 0, buttonRight = 0, buttonBottom = 0;
    ASSERT_TRUE(e2e::Session::ParseRect(session.ProbeField("right.button"), buttonLeft, buttonTop, buttonRight,
                                        buttonBottom));
    EXPECT_LT(buttonRight, left);
    session.Screenshot("strip-shown");

    auto hidden = [&] { return session.ProbeField("right.strip") == "hidden"; };
    for (int tries = 0; tries < 3 && !hidden(); ++tries) {
        ASSERT_TRUE(ClickRect(session, session.ProbeField("right.button")));
        session.WaitUntil(hidden, e2e::milliseconds(5000));
    }
    EXPECT_TRUE(hidden()) << session.ProbeField("right.strip");
    session.Screenshot("strip-hidden");
    // No notice came up on the way.
    EXPECT_FALSE(session.HasWindow(e2e::Utf8(u8"提示")));
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The width kept for a market class in the main profile's 右小图宽度
// section (its nibble letters decoded), or -1.
int StoredWidth(e2e::Session& session, const std::string& key) {
    const std::string profile = e2e::ReadBytes(session.Path("Setting/CorvelStar.ini"));
    const size_t line = profile.find("\n" + key + "=");
    if (line == std::string::npos) return -1;
    const std::string text = profile.substr(line + key.size() + 2, 8);
    if (text.size() < 8) return -1;
    unsigned width = 0;
    for (int i = 3; i >= 0; --i) {
        const int byte = (static_cast<unsigned char>(text[2 * i]) + 16 * static_cast<unsigned char>(text[2 * i + 1]) - 81) & 0xFF;
        width = width << 8 | static_cast<unsigned>(byte);
    }
    return static_cast<int>(width);
}

// The right bar beside the K-line page: its left edge dragged 100 pixels
// to the left widens it by 100, the chart giving way; hidden and shown
// again it keeps that width, which is kept for the stock market in the main
// profile when the program ends.
TEST(RightStripScenario, TheKLineRightBarIsDraggedWiderAndKeepsItsWidth) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine()) << session.ProbeField("page.id");
    ASSERT_TRUE(session.WaitForField("right.strip", "hidden")) << session.ProbeField("right.strip");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("right.button").empty(); }));
    int left = 0, top = 0, right = 0, bottom = 0;
    auto shown = [&] { return StripRect(session, left, top, right, bottom); };
    for (int tries = 0; tries < 3 && !shown(); ++tries) {
        ASSERT_TRUE(ClickRect(session, session.ProbeField("right.button")));
        session.WaitUntil(shown, e2e::milliseconds(5000));
    }
    ASSERT_TRUE(shown()) << session.ProbeField("right.strip");
    const int opened = right - left;
    EXPECT_EQ(right, 1600 - kClientEdge);

    // The bar's edge is the one column left of the strip.
    const int edge = left - 1, y = (top + bottom) / 2;
    auto widened = [&] { return StripRect(session, left, top, right, bottom) && right - left >= opened + 90; };
    for (int tries = 0; tries < 3 && !widened(); ++tries) {
        int l = 0, t = 0, r = 0, b = 0;
        if (StripRect(session, l, t, r, b) && r - l == opened) session.Drag(edge, y, edge - 100, y);
        session.WaitUntil(widened, e2e::milliseconds(4000));
    }
    ASSERT_TRUE(widened()) << session.ProbeField("right.strip");
    EXPECT_EQ(right - left, opened + 100);
    session.Screenshot("kline-right-bar");

    // Hidden and shown again: the same width.
    const int kept = right - left;
    auto hidden = [&] { return session.ProbeField("right.strip") == "hidden"; };
    for (int tries = 0; tries < 3 && !hidden(); ++tries) {
        ASSERT_TRUE(ClickRect(session, session.ProbeField("right.button")));
        session.WaitUntil(hidden, e2e::milliseconds(5000));
    }
    ASSERT_TRUE(hidden());
    for (int tries = 0; tries < 3 && !shown(); ++tries) {
        ASSERT_TRUE(ClickRect(session, session.ProbeField("right.button")));
        session.WaitUntil(shown, e2e::milliseconds(5000));
    }
    ASSERT_TRUE(shown()) << session.ProbeField("right.strip");
    EXPECT_EQ(right - left, kept);
    EXPECT_EQ(session.Stop(), 0) << session.Log();
    // The bar is the strip and its one-pixel edge.
    EXPECT_EQ(StoredWidth(session, "4096"), kept + 1);
}

// The K-line page's right bar offers the table panels of a stock and the
// cost distribution: 财, 值 and 配 show their tables, 成 binds the chart's
// cost figure to the page's day bars.
TEST(RightStripScenario, TheKLineRightBarShowsTheTablePanelsAndTheCostDistribution) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine()) << session.ProbeField("page.id");
    ASSERT_TRUE(session.WaitForField("right.strip", "hidden")) << session.ProbeField("right.strip");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("right.button").empty(); }));
    int left = 0, top = 0, right = 0, bottom = 0;
    auto shown = [&] { return StripRect(session, left, top, right, bottom); };
    for (int tries = 0; tries < 3 && !shown(); ++tries) {
        ASSERT_TRUE(ClickRect(session, session.ProbeField("right.button")));
        session.WaitUntil(shown, e2e::milliseconds(5000));
    }
    ASSERT_TRUE(shown()) << session.ProbeField("right.strip");
    // The tabs of a stock's K-line page, the cost tab last.
    auto tabs = [&] {
        std::string captions;
        const std::string probe = session.ProbeField("right.tabs");
        for (size_t at = 0; at < probe.size();) {
            const size_t end = probe.find('|', at);
            const std::string tab = probe.substr(at, end == std::string::npos ? std::string::npos : end - at);
            captions += tab.substr(0, tab.find('@'));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return captions;
    };
    ASSERT_TRUE(session.WaitUntil([&] { return tabs() == "笔价势指配财值成"; })) << tabs();

    // 指: Shanghai's index over its small trend, with its figures asked for.
    ASSERT_TRUE(ChooseTab(session, "指", "40004")) << session.ProbeField("right.panel");
    auto indexShown = [&] {
        const std::string top = session.ProbeField("right.top");
        // The empty value ("－") until the index's quote has come.
        return top.rfind("1A0001|", 0) == 0 && std::isdigit(static_cast<unsigned char>(top.back()));
    };
    EXPECT_TRUE(session.WaitUntil(indexShown)) << session.ProbeField("right.top");
    session.Screenshot("right-index-600000");

    ASSERT_TRUE(ChooseTab(session, "财", "40030")) << session.ProbeField("right.panel");
    // Every name shows whole, 调整每股净资(元) with its closing bracket.
    EXPECT_TRUE(session.WaitForField("right.finance", "fits")) << session.ProbeField("right.finance");
    session.Screenshot("right-finance");
    ASSERT_TRUE(ChooseTab(session, "值", "40034")) << session.ProbeField("right.panel");
    session.Screenshot("right-value");
    ASSERT_TRUE(ChooseTab(session, "配", "40032")) << session.ProbeField("right.panel");

    // 成: the cost figure draws the page's day bars.
    ASSERT_TRUE(ChooseTab(session, "成", "40008")) << session.ProbeField("right.panel");
    ASSERT_TRUE(session.WaitUntil([&] {
        const std::string bars = session.ProbeField("right.cost");
        return !bars.empty() && bars != "0";
    })) << session.ProbeField("right.cost");
    session.Screenshot("kline-cost-600000");

    // 笔 then 势 again: the quote table above the small chart is still drawn
    // (the chart's unused figures once painted the whole strip black).
    ASSERT_TRUE(ChooseTab(session, "笔", "40001")) << session.ProbeField("right.panel");
    ASSERT_TRUE(ChooseTab(session, "势", "40003")) << session.ProbeField("right.panel");
    ASSERT_TRUE(StripRect(session, left, top, right, bottom)) << session.ProbeField("right.strip");
    auto labelsDrawn = [&] {
        const ImageData shot = session.Screenshot("right-trend-again");
        int lit = 0;
        for (int y = top + 30; y < std::min(top + 300, shot.height); y += 2)
            for (int x = left + 2; x < std::min(left + 60, shot.width); ++x) {
                const COLORREF c = shot.ColorAt(x, y);
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) > 300) ++lit;
            }
        return lit > 50;
    };
    EXPECT_TRUE(session.WaitUntil(labelsDrawn, e2e::milliseconds(4000)));

    // F3: Shanghai's leading index page, with the index panel beside it.
    session.Key("F3");
    EXPECT_TRUE(session.WaitForField("right.kind", "9")) << session.ProbeField("right.kind");
    session.Screenshot("right-index-panel");
    EXPECT_FALSE(session.HasWindow(e2e::Utf8(u8"提示")));
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// On 600061 the rights tab lists a line longer than the strip: it starts
// at the strip's left edge with its date and runs off at the right, where a
// right-aligned line would lose its date at the left.
TEST(RightStripScenario, ARightsLineLongerThanTheStripStartsWithItsDate) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600061")) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("right.button").empty(); }));
    int left = 0, top = 0, right = 0, bottom = 0;
    auto shown = [&] { return StripRect(session, left, top, right, bottom); };
    for (int tries = 0; tries < 3 && !shown(); ++tries) {
        ASSERT_TRUE(ClickRect(session, session.ProbeField("right.button")));
        session.WaitUntil(shown, e2e::milliseconds(5000));
    }
    ASSERT_TRUE(shown()) << session.ProbeField("right.strip");
    ASSERT_TRUE(ChooseTab(session, "配", "40032")) << session.ProbeField("right.panel");
    // The last row: the newest event, the one with a placing and its price.
    int cellLeft = 0, cellTop = 0, cellRight = 0, cellBottom = 0;
    std::string text;
    auto lastRow = [&] {
        const std::string rows = session.ProbeField("right.placing");
        const std::string row = rows.substr(rows.rfind('|') == std::string::npos ? 0 : rows.rfind('|') + 1);
        const size_t colon = row.find(':');
        if (colon == std::string::npos) return false;
        text = row.substr(colon + 1);
        return std::sscanf(row.c_str(), "%d,%d,%d,%d", &cellLeft, &cellTop, &cellRight, &cellBottom) == 4 &&
               text.find("配价") != std::string::npos;
    };
    ASSERT_TRUE(session.WaitUntil(lastRow)) << session.ProbeField("right.placing");
    ASSERT_EQ(text.substr(2, 1) + text.substr(5, 1), "//") << "the line starts with its date: " << text;
    const ImageData shot = session.Screenshot("right-placing-600061");
    const auto lit = [&](int x, int y) {
        const COLORREF c = shot.ColorAt(x, y);
        return GetRValue(c) + GetGValue(c) + GetBValue(c) > 384;
    };
    int first = -1, last = -1;
    for (int x = cellLeft; x < cellRight; ++x)
        for (int y = cellTop; y < cellBottom; ++y)
            if (lit(x, y)) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    ASSERT_GE(first, 0) << "the row is drawn";
    // The date's first digit sits two pixels inside the cell; the line's
    // end, right-aligned and cut at the left, would show from a glyph's
    // middle further in.
    EXPECT_GE(first, cellLeft + 1) << "the first glyph begins inside the cell, not cut at its edge";
    EXPECT_LE(first, cellLeft + 4) << "the line begins at the left edge";
    EXPECT_GE(last, cellRight - 6) << "the rest runs off at the right";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// With the strip set to its HTML page only and no SelfMenu\right.htm, the
// K-line page's strip shows Setting\default.htm, and without that page a
// short line: never a white box with the missing page's path.
TEST(RightStripScenario, AMissingStripPageShowsTheDefaultPageOrALine) {
    E2E_SKIP_UNLESS_AVAILABLE();
    const struct {
        bool defaultPage;
        const char* shown;
    } cases[] = {{true, "无法显示该网页"}, {false, "本页暂无内容"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.defaultPage ? "with default.htm" : "without default.htm");
        e2e::SessionOptions options;
        options.prepareHome = [&](const std::string& home) {
            std::filesystem::remove(home + "/SelfMenu/right.htm");
            if (!c.defaultPage) std::filesystem::remove(home + "/Setting/default.htm");
            std::ofstream(home + "/Setting/FilterMenu.cfg", std::ios::binary | std::ios::app)
                << "\r\n[选项]\r\n右边小图只显示ie页面=1\r\n";
        };
        e2e::Session session;
        ASSERT_TRUE(session.Start(options)) << session.Error();
        ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
        ASSERT_TRUE(session.ShowKLine()) << session.ProbeField("page.id");
        ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("right.button").empty(); }));
        auto shown = [&] { return session.ProbeField("right.html").rfind("1|", 0) == 0; };
        for (int tries = 0; tries < 3 && !shown(); ++tries) {
            ASSERT_TRUE(ClickRect(session, session.ProbeField("right.button")));
            session.WaitUntil(shown, e2e::milliseconds(5000));
        }
        ASSERT_TRUE(shown()) << session.ProbeField("right.html");
        const std::string page = session.ProbeField("right.html");
        EXPECT_NE(page.find(c.shown), std::string::npos) << page;
        EXPECT_EQ(page.find("right.htm"), std::string::npos) << page;
        EXPECT_EQ(page.find("无法找到该页"), std::string::npos) << page;
        session.Screenshot(c.defaultPage ? "strip-default-page" : "strip-missing-line");
        EXPECT_EQ(session.Stop(), 0) << session.Log();
    }
}

}  // namespace
