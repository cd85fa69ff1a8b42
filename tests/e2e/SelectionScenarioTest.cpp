// 公式 → 选股系统 through the real window: 条件选股 (均线金叉) over the demo
// market lists its hits (those of the whole series) with the count line, a double-click opens a hit,
// and the window closes with Esc; 加入板块 puts the hits into the block
// chosen in the block manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// The 公式 menu on the 1600 x 1000 display, its 选股系统 item, and points
// inside the selection window relative to its top-left corner.
constexpr int kFormulaMenuX = 242, kMenuBarY = 10;
constexpr int kSelectItemX = 267, kSelectItemY = 77;
constexpr int kRunX = 55, kRunY = 500;
constexpr int kFirstRowX = 50, kFirstRowY = 218;
constexpr int kAddToBlockX = 256, kAddToBlockY = 500;
// 确定 of the block manager, relative to its top-left corner.
constexpr int kManagerOkX = 471, kManagerOkY = 342;

int Count(const std::string& rows) {
    if (rows.empty()) return 0;
    int count = 1;
    for (char c : rows) count += c == ',' ? 1 : 0;
    return count;
}

class SelectionScenario : public ::testing::Test {
protected:
    void SetUp() override { E2E_SKIP_UNLESS_AVAILABLE(); }
    e2e::Session session;
};

TEST_F(SelectionScenario, ConditionSelectionOverTheMarketListsItsHits) {
    ASSERT_TRUE(session.Start()) << session.Error();
    const std::string title = e2e::Utf8(u8"选股系统");
    session.Click(kFormulaMenuX, kMenuBarY);
    session.Click(kSelectItemX, kSelectItemY);
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(title); })) << session.Log();
    // The formula box shows the chosen formula's name and description whole.
    EXPECT_TRUE(session.WaitForField("select.formula", "whole")) << session.ProbeField("select.formula");
    session.Screenshot("selection-window");
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(title, x, y));
    session.Click(x + kRunX, y + kRunY);
    // The run ends with the count line over the rows it listed.
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            return session.ProbeField("select.running") == "0" && session.ProbeField("select.result").find("共选中") == 0;
        },
        std::chrono::milliseconds(30000)))
        << session.ProbeField("select.result");
    const std::string rows = session.ProbeField("select.rows");
    ASSERT_GT(Count(rows), 0) << "the demo market gives hits";
    // The run tests the last bar and calculates only the bars the condition
    // reaches: the hits are those of the condition over all bars of the
    // (fixed) demo market.
    EXPECT_EQ(rows, "000003,000055,000077,000101,600034,600040,600050,600066,600074,600093,600104,600114,600132");
    char count[32];
    std::snprintf(count, sizeof count, "共选中 %d 个", Count(rows));
    EXPECT_EQ(session.ProbeField("select.result").find(count), 0u) << session.ProbeField("select.result");
    session.Screenshot("selection-hits");
    // A double-click on the first hit opens that stock behind the window.
    const std::string first = rows.substr(0, rows.find(','));
    session.DoubleClick(x + kFirstRowX, y + kFirstRowY);
    EXPECT_TRUE(session.WaitForField("page.stock", first)) << session.ProbeField("page.stock");
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); })) << session.Log();
    EXPECT_EQ(session.ProbeField("select.rows"), "");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

TEST_F(SelectionScenario, AddToBlockPutsTheHitsIntoTheChosenBlock) {
    ASSERT_TRUE(session.Start()) << session.Error();
    const std::string title = e2e::Utf8(u8"选股系统");
    session.Click(kFormulaMenuX, kMenuBarY);
    session.Click(kSelectItemX, kSelectItemY);
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(title); })) << session.Log();
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(title, x, y));
    session.Click(x + kRunX, y + kRunY);
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            return session.ProbeField("select.running") == "0" && session.ProbeField("select.result").find("共选中") == 0;
        },
        std::chrono::milliseconds(30000)))
        << session.ProbeField("select.result");
    const std::string rows = session.ProbeField("select.rows");
    ASSERT_GT(Count(rows), 0) << "the demo market gives hits";
    // 加入板块... opens the block manager on 自选板块; 确定 adds the hits.
    const std::string manager = e2e::Utf8(u8"选股至板块");
    e2e::Window dialog;
    for (int attempt = 0; attempt < 3 && !session.FindWindow(manager, dialog); ++attempt) {
        session.Click(x + kAddToBlockX, y + kAddToBlockY);
        session.WaitUntil([&] { return session.HasWindow(manager); }, std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(session.FindWindow(manager, dialog)) << session.Log();
    session.Screenshot("selection-to-block");
    session.Click(dialog.x + kManagerOkX, dialog.y + kManagerOkY);
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(manager); })) << session.Log();
    std::string own;
    EXPECT_TRUE(session.WaitUntil([&] {
        own = "," + session.ProbeField("block.own") + ",";
        for (size_t start = 0; start <= rows.size();) {
            const size_t end = std::min(rows.find(',', start), rows.size());
            if (own.find("," + rows.substr(start, end - start) + ",") == std::string::npos) return false;
            start = end + 1;
        }
        return true;
    })) << rows << " -> " << own;
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
