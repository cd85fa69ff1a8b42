// Every menu item and title-bar tool button, chosen once on the board, on a
// K-line page and on an index page (MenuScan.h says what each must do).
// One scenario per page kind keeps each run within a few minutes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/MenuScan.h"

namespace {

using e2e::milliseconds;

constexpr unsigned kQuoteBoard = 28768;  // 报价 → 沪深报价

class MenuScanScenario : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string why = e2e::Session::Unavailable();
        if (!why.empty()) GTEST_SKIP() << "no end-to-end run: " << why;
    }

    // Esc steps back until the page is the one wanted (at most three steps),
    // then the page's own key.
    bool BackTo(const std::string& id, const std::string& key) {
        for (int press = 0; press < 3 && session.ProbeField("page.id") != id; ++press) {
            session.Key("Escape");
            session.WaitForField("page.id", id, milliseconds(1500));
        }
        if (session.ProbeField("page.id") != id && !key.empty()) {
            session.Key(key);
            session.WaitForField("page.id", id, milliseconds(4000));
        }
        return session.ProbeField("page.id") == id;
    }

    // 报价 → 沪深报价 brings the board back from a page of its own frame.
    bool ChooseQuoteBoard() {
        const std::vector<e2e::MenuScanItem> cells = e2e::ParseButtons(session.ProbeField("menu.bar"));
        if (cells.empty()) return false;
        session.Click(cells[0].x, cells[0].y);
        if (!session.WaitUntil([&] { return !session.ProbeField("menu.items").empty(); }, milliseconds(3000))) return false;
        for (const e2e::MenuScanItem& item : e2e::ParseMenuItems(session.ProbeField("menu.items")))
            if (item.id == kQuoteBoard) {
                session.Click(item.x, item.y);
                return true;
            }
        session.Key("Escape");
        return false;
    }

    void Report(const e2e::MenuScan& scan) {
        std::string all;
        for (const std::string& finding : scan.Findings()) all += "\n  " + finding;
        EXPECT_TRUE(scan.Findings().empty()) << scan.Findings().size() << " findings:" << all;
        EXPECT_GT(scan.Chosen(), 10);
        EXPECT_TRUE(session.Running()) << session.Log();
        EXPECT_EQ(session.Stop(), 0) << session.Log();
    }

    void ScanKLine(size_t first, size_t last, bool toolBar);

    e2e::Session session;
};

TEST_F(MenuScanScenario, EveryItemActsOrIsGreyedWithItsReasonOnTheBoard) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    const std::string board = session.ProbeField("page.id");
    e2e::MenuScan scan(session, "board", [&] {
        if (BackTo(board, "")) return true;
        return ChooseQuoteBoard() && session.WaitForField("page.id", board, milliseconds(4000));
    });
    scan.ScanMenus();
    scan.ScanTitleToolBar();
    session.Screenshot("scan-board-end");
    Report(scan);
}

// The K-line page has the most items that open windows and pages: its scan
// comes in two halves of the menu bar.
void MenuScanScenario::ScanKLine(size_t first, size_t last, bool toolBar) {
    ASSERT_TRUE(session.Start()) << session.Error();
    auto kline = [&] {
        if (session.ProbeField("page.id") == "105" && session.ProbeField("page.stock") == "600000") return true;
        if (session.ShowStock("600000") && session.ShowKLine()) return true;
        // From a page that takes no codes: the board first.
        return ChooseQuoteBoard() && session.ShowStock("600000") && session.ShowKLine();
    };
    ASSERT_TRUE(kline()) << session.ProbeField("page.id");
    e2e::MenuScan scan(session, "K-line", kline);
    scan.ScanMenus(first, last);
    if (toolBar) scan.ScanTitleToolBar();
    session.Screenshot("scan-kline-end");
    Report(scan);
}

TEST_F(MenuScanScenario, EveryItemActsOrIsGreyedWithItsReasonOnAKLinePageQuotesToFormulas) { ScanKLine(0, 3, false); }

TEST_F(MenuScanScenario, EveryItemActsOrIsGreyedWithItsReasonOnAKLinePageBlocksToHelp) { ScanKLine(4, 8, true); }

TEST_F(MenuScanScenario, EveryItemActsOrIsGreyedWithItsReasonOnAnIndexPage) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    session.Key("F3");
    ASSERT_TRUE(session.WaitForField("page.id", "18")) << session.ProbeField("page.id");
    e2e::MenuScan scan(session, "index", [&] { return BackTo("18", "F3") || (ChooseQuoteBoard() && BackTo("18", "F3")); });
    scan.ScanMenus();
    scan.ScanTitleToolBar();
    session.Screenshot("scan-index-end");
    Report(scan);
}

}  // namespace
