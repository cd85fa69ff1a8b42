// 工具 → 股市计算器 through the real window: a code typed into the code box
// lands in the box, the round trip of 1000 shares from
// 10.00 to 11.00 shows its fees, capital and break-even price, and a second
// open of the menu item shows the same window. 工具 → 期货计算器 computes a
// long and a short round trip of three lots of a contract of the settings.
// 工具 → 浮动盈亏计算器 takes a typed code and adds a buy on Enter; a contract
// added in 费率设置 is kept in the calculator's settings file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kToolsMenuX = 434, kMenuBarY = 10, kStockCalculatorX = 475, kStockCalculatorY = 32, kTries = 3;
// Inside the window, from its top-left corner.
constexpr int kFuturesCalculatorY = 411, kFuturesEditX = 135, kFuturesOpenY = 67, kFuturesCloseY = 95,
              kFuturesLotsY = 122, kFuturesComputeX = 95, kFuturesComputeY = 348, kShortX = 336, kShortY = 40;
// On 期货计算器 its 修改 button; in 费率设置 the name box, 增加, the edits of
// margin, fee and lot unit, 元/手 and 确定.
constexpr int kFeeButtonX = 285, kFeeButtonY = 28, kFeeNameX = 173, kFeeNameY = 28, kFeeAddX = 295, kFeeEditX = 161,
              kFeeMarginY = 66, kFeeFeeY = 97, kFeePerLotX = 285, kFeeUnitY = 129, kFeeOkX = 131, kFeeOkY = 235;
// 浮动盈亏计算器 on the tools menu; its price and quantity edits inside it.
constexpr int kProfitLossY = 433, kProfitLossPriceX = 95, kProfitLossQuantityX = 236, kProfitLossEditY = 342;
constexpr int kCodeX = 180, kQuantityX = 425, kPricesY = 70, kQuantityY = 42, kBuyX = 180, kSellX = 425, kCalculateX = 69,
              kCalculateY = 389;

TEST(CalculatorScenario, TheStockCalculatorComputesARoundTripForATypedCode) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    const std::string title = e2e::Utf8(u8"股市计算器");
    const auto open = [&] {
        bool shown = false;
        for (int attempt = 0; attempt < kTries && !shown; ++attempt) {
            session.Click(kToolsMenuX, kMenuBarY);
            session.Click(kStockCalculatorX, kStockCalculatorY);
            shown = session.WaitUntil([&] { return !session.ProbeField("calc.stock").empty(); },
                                      std::chrono::milliseconds(5000));
            if (!shown) session.Key("Escape");
        }
        return shown;
    };
    ASSERT_TRUE(open()) << session.Log();
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(title, x, y));

    // A code typed into the clicked code box lands in the box, not in the
    // keyboard wizard; Enter goes on to the next box and the form takes it.
    session.Click(x + kCodeX, y + kQuantityY);
    session.Type("600036");
    EXPECT_TRUE(session.WaitForField("focus.text", "600036")) << session.ProbeField("focus.text");
    EXPECT_EQ(session.ProbeField("wizard.visible"), "0") << session.ProbeField("wizard.rect");
    session.Screenshot("stock-calculator-code");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("calc.stock").rfind("600036|", 0) == 0; }))
        << session.ProbeField("calc.stock");

    const auto setEdit = [&](int editX, int editY, const char* text) {
        session.DoubleClick(x + editX, y + editY);
        session.Key("ctrl+a");
        session.Type(text);
    };
    const std::string expected = "600036|10.111|115.50|10055.00|10939.50|884.50|8.80%|";
    bool computed = false;
    for (int attempt = 0; attempt < kTries && !computed; ++attempt) {
        setEdit(kQuantityX, kQuantityY, "1000");
        setEdit(kBuyX, kPricesY, "10");
        setEdit(kSellX, kPricesY, "11");
        session.Click(x + kCalculateX, y + kCalculateY);
        computed = session.WaitUntil([&] { return session.ProbeField("calc.stock") == expected; },
                                     std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(computed) << session.ProbeField("calc.stock");
    session.Screenshot("stock-calculator");

    // The menu item again shows the one window with its figures.
    ASSERT_TRUE(open());
    EXPECT_EQ(session.ProbeField("calc.stock"), expected);
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("calc.stock").empty(); })) << "Esc closes it";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// A contract "cu": margin 10 %, 2 yuan a lot, 10 tons a lot; at most 2 %
// loss, at least 1 % profit. Three lots opened at 3000 and closed at 3100.
TEST(CalculatorScenario, TheFuturesCalculatorComputesALongAndAShortRoundTrip) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    e2e::SessionOptions options;
    options.prepareHome = [](const std::string& home) {
        std::ofstream(home + "/Setting/FuturesCalc.ini", std::ios::binary)
            << "[futures]\r\ncu=10.000;2.000;10.000000;1;0.000;0\r\n"
               "[system]\r\nLoss=2.000\r\nminprofit=1.000\r\nType=0\r\nMarket=0\r\nT0=0\r\n";
    };
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    session.MoveMouse(60, 960);
    bool shown = false;
    for (int attempt = 0; attempt < kTries && !shown; ++attempt) {
        session.Click(kToolsMenuX, kMenuBarY);
        session.Click(kStockCalculatorX, kFuturesCalculatorY);
        shown = session.WaitUntil([&] { return session.ProbeField("calc.futures") == "|||||||||"; },
                                  std::chrono::milliseconds(5000));
        if (!shown) session.Key("Escape");
    }
    ASSERT_TRUE(shown) << session.ProbeField("calc.futures") << session.Log();
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(e2e::Utf8(u8"期货计算器"), x, y));
    const auto setEdit = [&](int editY, const char* text) {
        session.DoubleClick(x + kFuturesEditX, y + editY);
        session.Key("ctrl+a");
        session.Type(text);
    };
    const auto compute = [&](const std::string& expected) {
        for (int attempt = 0; attempt < kTries; ++attempt) {
            setEdit(kFuturesOpenY, "3000");
            setEdit(kFuturesCloseY, "3100");
            setEdit(kFuturesLotsY, "3");
            session.Click(x + kFuturesComputeX, y + kFuturesComputeY);
            if (session.WaitUntil([&] { return session.ProbeField("calc.futures") == expected; },
                                  std::chrono::milliseconds(3000)))
                return true;
        }
        return false;
    };
    // Margins, fee, totals, profit, its rate, break-even, minimum-profit and stop-loss prices.
    EXPECT_TRUE(compute("9000|9300|12|90000|93000|2988|16.3172|3004|3034|2944"))
        << session.ProbeField("calc.futures");
    session.Screenshot("futures-calculator");
    session.Click(x + kShortX, y + kShortY);  // 做空
    EXPECT_TRUE(compute("9000|9300|12|90000|93000|-3012|-16.4482|2996|2966|3056"))
        << session.ProbeField("calc.futures");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("calc.futures").empty(); })) << "Esc closes it";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// 工具 → 浮动盈亏计算器 opens on its stock box: a typed code goes through the
// keyboard wizard into the box, and Enter in the quantity adds the buy (it
// never presses 调入 and its file dialog).
TEST(CalculatorScenario, TheProfitAndLossCalculatorTakesATypedCodeAndEnterAddsTheTrade) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    session.MoveMouse(60, 960);
    bool shown = false;
    for (int attempt = 0; attempt < kTries && !shown; ++attempt) {
        session.Click(kToolsMenuX, kMenuBarY);
        session.Click(kStockCalculatorX, kProfitLossY);
        shown = session.WaitUntil([&] { return !session.ProbeField("calc.profitloss").empty(); },
                                  std::chrono::milliseconds(5000));
        if (!shown) session.Key("Escape");
    }
    ASSERT_TRUE(shown) << session.Log();
    const std::string chosen = e2e::Utf8(u8"浮动盈亏计算器 [ 600001 隆丰通达 ] ");
    bool coded = false;
    for (int attempt = 0; attempt < kTries && !coded; ++attempt) {
        session.Type("600001");
        session.WaitUntil([&] { return session.ProbeField("wizard.visible") == "1"; }, std::chrono::milliseconds(3000));
        session.Key("Return");
        coded = session.WaitUntil([&] { return session.HasWindow(chosen); }, std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(coded) << "the typed code reaches the stock box";
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(chosen, x, y));
    const size_t windows = session.Windows().size();
    bool added = false;
    for (int attempt = 0; attempt < kTries && !added; ++attempt) {
        session.DoubleClick(x + kProfitLossPriceX, y + kProfitLossEditY);
        session.Key("ctrl+a");
        session.Type("10");
        session.DoubleClick(x + kProfitLossQuantityX, y + kProfitLossEditY);
        session.Key("ctrl+a");
        session.Type("100");
        session.Key("Return");
        added = session.WaitUntil([&] { return session.ProbeField("calc.profitloss") == "-1010|600001,10.00,100,0.00,0"; },
                                  std::chrono::milliseconds(3000));
    }
    EXPECT_TRUE(added) << session.ProbeField("calc.profitloss");
    EXPECT_LE(session.Windows().size(), windows) << "no file dialog";
    session.Screenshot("profit-loss-calculator");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("calc.profitloss").empty(); })) << "Esc closes it";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// 修改 on 期货计算器 opens 费率设置: a contract "cu" added there with a margin
// of 10 %, 2 yuan a lot and 5 tons a lot is listed by the calculator and
// written into FuturesCalc.ini when the calculator closes.
TEST(CalculatorScenario, AContractAddedInTheFeeSettingsIsKeptInTheSettingsFile) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    session.MoveMouse(60, 960);
    bool shown = false;
    for (int attempt = 0; attempt < kTries && !shown; ++attempt) {
        session.Click(kToolsMenuX, kMenuBarY);
        session.Click(kStockCalculatorX, kFuturesCalculatorY);
        shown = session.WaitUntil([&] { return !session.ProbeField("calc.futures").empty(); },
                                  std::chrono::milliseconds(5000));
        if (!shown) session.Key("Escape");
    }
    ASSERT_TRUE(shown) << session.Log();
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(e2e::Utf8(u8"期货计算器"), x, y));
    const std::string fees = e2e::Utf8(u8"费率设置");
    for (int attempt = 0; attempt < kTries && !session.HasWindow(fees); ++attempt) {
        session.Click(x + kFeeButtonX, y + kFeeButtonY);
        session.WaitUntil([&] { return session.HasWindow(fees); }, std::chrono::milliseconds(3000));
    }
    int fx = 0, fy = 0;
    ASSERT_TRUE(session.WindowAt(fees, fx, fy)) << "修改 opens the fee settings";
    const auto typeInto = [&](int dx, int dy, const char* text) {
        session.Click(fx + dx, fy + dy);
        session.Key("ctrl+a");
        session.Type(text);
    };
    typeInto(kFeeNameX, kFeeNameY, "cu");
    session.Click(fx + kFeeAddX, kFeeNameY + fy);  // 增加
    typeInto(kFeeEditX, kFeeMarginY, "10");
    typeInto(kFeeEditX, kFeeFeeY, "2");
    session.Click(fx + kFeePerLotX, fy + kFeeFeeY);  // 元/手
    typeInto(kFeeEditX, kFeeUnitY, "5");
    session.Screenshot("fee-settings");
    session.Click(fx + kFeeOkX, fy + kFeeOkY);
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(fees); })) << "确定 closes the fee settings";
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("calc.futures").empty(); })) << "Esc closes it";
    std::string settings;
    EXPECT_TRUE(session.WaitUntil([&] {
        settings = e2e::ReadBytes(session.Home() + "/Setting/FuturesCalc.ini");
        return settings.find("cu=10.000;2.000;5.000000;1;0.000;0") != std::string::npos;
    })) << settings;
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
