// The contract picker through the real window: Ctrl+S on 600000's K-line
// page shows a stock double-clicked in a category and then one typed into
// the keyboard wizard; 分析 → 叠加股票 hands the exchange index it offers
// first to the chart as an overlay, whose candles the chart then draws (on
// the intraday page the title line then writes its price at the cursor);
// and the block manager's 增加合约 adds the two stocks selected in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kAnalysisMenuX = 176, kBlockMenuX = 304, kMenuBarY = 10;
constexpr int kOverlayX = 200, kOverlayY = 277, kOwnBlocksX = 336, kOwnBlocksY = 53;
// The manager's 增加合约 from its top-left corner.
constexpr int kAddStocksX = 589, kAddStocksY = 219;
// The picker's rows and its 确定 from its top-left corner.
constexpr int kGroupX = 45, kStockX = 246, kFirstRowY = 40, kRowHeight = 18, kOkX = 381, kOkY = 338;
constexpr int kTries = 3;

// "picker" is "title|tab|rows:selected|rows:selected"; the stock list's row count.
int StockRows(const std::string& field) {
    const size_t bar = field.rfind('|');
    return bar == std::string::npos ? 0 : std::atoi(field.c_str() + bar + 1);
}

int RowY(int top, int row) { return top + kFirstRowY + row * kRowHeight; }

// "kline.overlays" is "code:bars,..."; the bars of the code, -1 when it is not overlaid.
int OverlayBars(const std::string& field, const std::string& code) {
    const size_t at = field.find(code + ":");
    return at == std::string::npos ? -1 : std::atoi(field.c_str() + at + code.size() + 1);
}

// The top band of the main chart: pixels of a pure yellow shade (red equal
// to green, no blue), the first overlay's colour.
constexpr int kChartLeft = 80, kChartRight = 1580, kBandTop = 75, kBandBottom = 230, kLeastOverlayPixels = 1500;
int YellowPixels(const ImageData& shot) {
    int count = 0;
    for (int y = kBandTop; y < kBandBottom && y < shot.height; ++y)
        for (int x = kChartLeft; x < kChartRight && x < shot.width; ++x) {
            const uint32_t p = shot.Pixel(x, y);
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            count += r == g && r >= 100 && b == 0;
        }
    return count;
}

class ContractPickerScenario : public ::testing::Test {
protected:
    void SetUp() override { E2E_SKIP_UNLESS_AVAILABLE(); }
    bool OpenKLine() {
        session.MoveMouse(60, 960);
        return session.ShowStock("600000", std::chrono::milliseconds(12000), kTries) && session.ShowKLine();
    }
    // Runs open until the window of the title shows; its top-left corner.
    bool OpenWindow(const std::string& title, const std::function<void()>& open, int& left, int& top) {
        for (int attempt = 0; attempt < kTries && !session.HasWindow(title); ++attempt) {
            open();
            if (!session.WaitUntil([&] { return session.HasWindow(title); }, std::chrono::milliseconds(4000)))
                session.Key("Escape");
        }
        return session.WindowAt(title, left, top);
    }
    // A message box of the program (it carries the program's name).
    bool HasMessageBox() const {
        for (const e2e::Window& window : session.Windows())
            if (window.title == "corvelstar" && window.width > 100) return true;
        return false;
    }
    // Clicks the category row until the picker lists its stocks.
    bool ChooseCategory(int left, int top, int row) {
        for (int attempt = 0; attempt < kTries; ++attempt) {
            session.Click(left + kGroupX, RowY(top, row));
            if (session.WaitUntil([&] { return StockRows(session.ProbeField("picker")) > row + 2; },
                                  std::chrono::milliseconds(3000)))
                return true;
        }
        return false;
    }
    e2e::Session session;
};

TEST_F(ContractPickerScenario, CtrlSShowsAStockChosenInTheListAndOneTypedIntoTheWizard) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(OpenKLine()) << session.ProbeField("page.stock");
    const std::string title = e2e::Utf8(u8"选择股票");
    int left = 0, top = 0;
    ASSERT_TRUE(OpenWindow(title, [&] { session.Key("ctrl+s"); }, left, top)) << session.Log();

    // 上证A股, then a double-click on its second stock: the page shows it
    // and the picker stays for the next choice.
    ASSERT_TRUE(ChooseCategory(left, top, 1)) << session.ProbeField("picker");
    session.Screenshot("picker-categories");
    session.DoubleClick(left + kStockX, RowY(top, 1));
    EXPECT_TRUE(session.WaitForField("page.stock", "600001")) << session.ProbeField("page.stock");
    EXPECT_TRUE(session.HasWindow(title));

    // A code typed into the picker goes through the keyboard wizard and
    // ends the picker.
    session.Type("600036");
    EXPECT_TRUE(session.WaitForField("wizard.visible", "1"));
    session.Key("Return");
    EXPECT_TRUE(session.WaitForField("page.stock", "600036")) << session.ProbeField("page.stock");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); })) << session.Log();
    EXPECT_EQ(session.ProbeField("page.id"), "105") << "still the K-line page";
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

TEST_F(ContractPickerScenario, TheOverlayCommandHandsTheOfferedIndexToTheKLineWhichDrawsItsCandles) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(OpenKLine()) << session.ProbeField("page.stock");
    const std::string title = e2e::Utf8(u8"叠加股票");
    int left = 0, top = 0;
    ASSERT_TRUE(OpenWindow(
        title,
        [&] {
            session.Click(kAnalysisMenuX, kMenuBarY);
            session.Click(kOverlayX, kOverlayY);
        },
        left, top))
        << session.Log();
    // The 叠加大盘 tab comes first with the Shanghai index chosen for a Shanghai stock.
    ASSERT_TRUE(session.WaitUntil([&] { return StockRows(session.ProbeField("picker")) == 2; }))
        << session.ProbeField("picker");
    session.Screenshot("picker-overlay");
    session.Click(left + kOkX, top + kOkY);
    // The percentage axis is offered with the first overlay: keep the prices.
    EXPECT_TRUE(session.WaitUntil([&] { return HasMessageBox(); })) << session.Log();
    session.Key("n");
    // The index comes with its bars from the local files.
    EXPECT_TRUE(session.WaitUntil([&] { return OverlayBars(session.ProbeField("kline.overlays"), "1A0001") > 0; }))
        << session.ProbeField("kline.overlays");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); })) << session.Log();
    EXPECT_EQ(session.ProbeField("page.stock"), "600000");
    // On the price axis the index (above 2000) lies far over the stock (about
    // 30): its candles, drawn in the first overlay colour's shades of yellow,
    // fill the top of the chart while the stock's lines lie at its bottom.
    int yellow = 0;
    for (int attempt = 0; attempt < kTries && yellow < kLeastOverlayPixels; ++attempt) {
        if (attempt) session.WaitUntil([] { return false; }, std::chrono::milliseconds(1000));
        yellow = YellowPixels(session.Screenshot("kline-overlay"));
    }
    EXPECT_GE(yellow, kLeastOverlayPixels);
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// On the intraday page the offered index is overlaid at once (the page
// takes the percentage axis itself); with the cursor on a minute the title
// line writes the index's price there after the legend.
TEST_F(ContractPickerScenario, TheIntradayOverlaysPriceAtTheCursorFollowsTheLegend) {
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000), kTries)) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.WaitForField("page.id", "96")) << session.ProbeField("page.id");
    const std::string title = e2e::Utf8(u8"叠加股票");
    int left = 0, top = 0;
    ASSERT_TRUE(OpenWindow(
        title,
        [&] {
            session.Click(kAnalysisMenuX, kMenuBarY);
            session.Click(kOverlayX, kOverlayY);
        },
        left, top))
        << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return StockRows(session.ProbeField("picker")) == 2; }))
        << session.ProbeField("picker");
    session.Click(left + kOkX, top + kOkY);
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); })) << session.Log();
    EXPECT_TRUE(session.ProbeField("trend.overlayvalues").empty()) << "no cursor yet";

    // The keys go to the page, not to a window under the pointer.
    session.MoveMouse(60, 960);
    bool shown = false;
    for (int attempt = 0; attempt < kTries && !shown; ++attempt) {
        session.Key("Left");
        shown = session.WaitUntil([&] { return !session.ProbeField("trend.overlayvalues").empty(); },
                                  std::chrono::milliseconds(4000));
    }
    ASSERT_TRUE(shown) << session.Log();
    // The demo's Shanghai index stands above 2000, the stock near 24.
    EXPECT_GT(std::atof(session.ProbeField("trend.overlayvalues").c_str()), 1000.0)
        << session.ProbeField("trend.overlayvalues");
    session.Screenshot("trend-overlay-cursor");
    session.Key("Escape");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

TEST_F(ContractPickerScenario, TheBlockManagersAddTakesTheTwoStocksSelectedInThePicker) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("block.own").empty(); }));
    const std::string before = session.ProbeField("block.own");
    ASSERT_EQ(before.find("600005"), std::string::npos) << before;

    const std::string manager = e2e::Utf8(u8"自定义板块");
    int left = 0, top = 0;
    ASSERT_TRUE(OpenWindow(
        manager,
        [&] {
            session.Click(kBlockMenuX, kMenuBarY);
            session.Click(kOwnBlocksX, kOwnBlocksY);
        },
        left, top))
        << session.Log();
    const std::string picker = e2e::Utf8(u8"选择合约");
    int x = 0, y = 0;
    ASSERT_TRUE(OpenWindow(picker, [&] { session.Click(left + kAddStocksX, top + kAddStocksY); }, x, y))
        << session.Log();

    // 上证A股; its sixth and seventh stocks, the second with Ctrl.
    ASSERT_TRUE(ChooseCategory(x, y, 1)) << session.ProbeField("picker");
    session.Click(x + kStockX, RowY(y, 5));
    session.ControlClick(x + kStockX, RowY(y, 6));
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("picker").find(",") != std::string::npos; }))
        << session.ProbeField("picker");
    session.Screenshot("picker-two-stocks");
    session.Click(x + kOkX, y + kOkY);
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(picker); })) << session.Log();
    EXPECT_TRUE(session.WaitForField("block.own", before + ",600005,600006")) << session.ProbeField("block.own");
    session.Screenshot("block-manager-two-added");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(manager); }));
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
