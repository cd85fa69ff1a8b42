// The windows at the end of the 工具 menu through the real window: the
// Hong Kong option chain from 分析工具 (one window, Esc closes it), and the
// top label buttons from 页签设置, where a button added with the label editor
// is written to AdvanceFile.cfg with the comma of its tip kept as "，"; the
// bottom indicator list of 600000's K-line page, whose chosen indicators are
// written under the stock's category and then fill the page's bottom row; the
// linked analysis and the A/H comparison list the demo's dual-listed
// companies; 套利分析 with two stocks opens its page with the stock's
// candles and the spread of the two drawn below, or, when the stock has no
// local bars, says so on the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// Menu places on the 1600 x 1000 display (menu bar, items, sub-menu items).
constexpr int kToolsMenuX = 432, kMenuBarY = 10, kItemX = 460, kSubItemX = 700;
constexpr int kAnalysisToolsY = 455, kTabSettingsY = 477;
constexpr int kAHCompareY = 455, kLinkedAnalysisY = 477, kArbitrageY = 499, kHongKongOptionsY = 521, kLabelButtonsY = 477;
constexpr int kIndicatorTabsY = 499;
// From the arbitrage dialog's top-left corner: item 2's 选择品种 and 确定.
constexpr int kSecondItemX = 373, kSecondItemY = 59, kArbitrageOkX = 148, kArbitrageOkY = 319;
// From the label dialog's top-left corner: 添加; from the editor's: its
// picture box, function combo, first function, tip box and 确定.
constexpr int kAddX = 565, kAddY = 138;
constexpr int kPictureX = 189, kPictureY = 22, kFunctionX = 239, kFunctionY = 56, kSecondFunctionY = 80;
constexpr int kTipX = 239, kTipY = 90, kOkX = 246, kOkY = 192;
// From the indicator chooser's top-left corner: the rows of MACD and KDJ.
constexpr int kChooserRowX = 30, kMacdRowY = 106, kKdjRowY = 124;
// From the technical indicator chooser's top-left corner: 确定.
constexpr int kChooserOkX = 370, kChooserOkY = 388;
// From the A/H window's top-left corner: the first row, its H code and H
// price columns, and a point below the rows; from the linked table's: the
// name column and its second row.
constexpr int kFirstRowY = 28, kAHCodeColumnX = 120, kAHPriceColumnX = 255, kEmptyRowsY = 250;
constexpr int kLinkedNameX = 35, kLinkedSecondRowY = 48;
constexpr int kTries = 3;
constexpr const char8_t* kLabelSettings = u8"分时/日线顶部页签设置...";

class ToolMenuWindowsScenario : public ::testing::Test {
protected:
    void SetUp() override { E2E_SKIP_UNLESS_AVAILABLE(); }
    // Runs open until the window of the title shows, at most kTries times.
    bool Open(const std::string& title, const std::function<void()>& open) {
        for (int attempt = 0; attempt < kTries && !session.HasWindow(title); ++attempt) {
            open();
            if (!session.WaitUntil([&] { return session.HasWindow(title); }, e2e::milliseconds(3000)))
                session.Key("Escape");
        }
        return session.HasWindow(title);
    }
    // Esc until the window of the title is gone (a key can be lost under load).
    bool CloseWithEscape(const std::string& title) {
        for (int attempt = 0; attempt < kTries && session.HasWindow(title); ++attempt) {
            session.Key("Escape");
            session.WaitUntil([&] { return !session.HasWindow(title); }, e2e::milliseconds(3000));
        }
        return !session.HasWindow(title);
    }
    void Pick(int itemY, int subItemY) {
        session.Click(kToolsMenuX, kMenuBarY);
        session.Click(kItemX, itemY);
        session.Click(kSubItemX, subItemY);
    }
    // 分时/日线顶部页签设置 → 添加: the picture, the tip and the function
    // list's second entry (后一走势), then 确定; the settings stay open.
    void AddLabelButton(const std::string& picture, const std::string& tip) {
        const std::string settings = e2e::Utf8(kLabelSettings);
        ASSERT_TRUE(Open(settings, [&] { Pick(kTabSettingsY, kLabelButtonsY); })) << session.Log();
        int left = 0, top = 0;
        ASSERT_TRUE(session.WindowAt(settings, left, top));
        const std::string editor = e2e::Utf8(u8"添加...");
        ASSERT_TRUE(Open(editor, [&] { session.Click(left + kAddX, top + kAddY); })) << session.Log();
        int x = 0, y = 0;
        ASSERT_TRUE(session.WindowAt(editor, x, y));
        session.Click(x + kPictureX, y + kPictureY);
        session.Type(picture);
        session.Click(x + kTipX, y + kTipY);
        session.Type(tip);
        // 确定 needs a function: its list opens over the combo.
        for (int attempt = 0; attempt < kTries && session.HasWindow(editor); ++attempt) {
            session.Click(x + kFunctionX, y + kFunctionY);
            session.Click(x + kFunctionX, y + kSecondFunctionY);
            if (attempt == 0) session.Screenshot("label-editor");
            session.Click(x + kOkX, y + kOkY);
            session.WaitUntil([&] { return !session.HasWindow(editor); }, e2e::milliseconds(3000));
        }
        ASSERT_FALSE(session.HasWindow(editor)) << session.Log();
    }
    // 600000's K-line or intraday page; a button of gggl.bmp with the tip
    // added there is written under the section (GBK) and, after a restart,
    // shows in that page's title strip.
    void LabelButtonShowsAfterARestart(bool kline, const std::string& section, const std::string& tip) {
        ASSERT_TRUE(session.Start()) << session.Error();
        ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
        if (kline) {
            ASSERT_TRUE(session.ShowKLine()) << session.ProbeField("page.id");
        }
        ASSERT_NO_FATAL_FAILURE(AddLabelButton("gggl.bmp", tip));
        const std::string file = session.Path("Setting/AdvanceFile.cfg");
        const auto written = [&] {
            const std::string text = e2e::ReadBytes(file);
            const size_t at = text.find(section);
            return at != std::string::npos && text.find("1=gggl.bmp,0,7,,," + tip + ",", at) != std::string::npos;
        };
        EXPECT_TRUE(session.WaitUntil(written)) << e2e::ReadBytes(file);
        EXPECT_TRUE(CloseWithEscape(e2e::Utf8(kLabelSettings))) << session.Log();
        ASSERT_EQ(0, session.Stop()) << session.Log();

        e2e::Session second;
        ASSERT_TRUE(second.Start(e2e::RestartOn(session.Home()))) << second.Error();
        ASSERT_TRUE(second.ShowStock("600000")) << second.ProbeField("page.stock");
        if (kline) {
            ASSERT_TRUE(second.ShowKLine()) << second.ProbeField("page.id");
        }
        const std::string button = "7:" + tip + "@";
        EXPECT_TRUE(second.WaitUntil([&] { return second.ProbeField("chart.buttons").find(button) != std::string::npos; }))
            << second.ProbeField("chart.buttons") << " on page " << second.ProbeField("page.id");
        second.Screenshot(kline ? "label-button-on-kline" : "label-button-on-intraday");
        EXPECT_EQ(0, second.Stop()) << second.Log();
    }
    // 套利分析 on the stock in front (600000) as item 1 and 600001, typed
    // into the picker, as item 2, then 确定.
    void ChooseArbitragePair() {
        ASSERT_TRUE(session.WaitForField("board.top", "600000"));
        const std::string dialog = e2e::Utf8(u8"套利分析");
        ASSERT_TRUE(Open(dialog, [&] { Pick(kAnalysisToolsY, kArbitrageY); })) << session.Log();
        int left = 0, top = 0;
        ASSERT_TRUE(session.WindowAt(dialog, left, top));
        // Item 1 is the stock in front (600000); item 2 is typed into the picker.
        const std::string picker = e2e::Utf8(u8"选择期货");
        ASSERT_TRUE(Open(picker, [&] { session.Click(left + kSecondItemX, top + kSecondItemY); })) << session.Log();
        session.Type("600001");
        EXPECT_TRUE(session.WaitForField("wizard.visible", "1"));
        session.Key("Return");
        ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(picker); })) << session.Log();
        session.Screenshot("arbitrage-dialog");
        for (int attempt = 0; attempt < kTries && session.HasWindow(dialog); ++attempt) {
            session.Click(left + kArbitrageOkX, top + kArbitrageOkY);
            session.WaitUntil([&] { return !session.HasWindow(dialog); }, e2e::milliseconds(4000));
        }
        ASSERT_FALSE(session.HasWindow(dialog)) << session.Log();
    }
    e2e::Session session;
};

TEST_F(ToolMenuWindowsScenario, TheHongKongOptionChainOpensOnceAndEscCloses) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    const std::string title = e2e::Utf8(u8"港股期权");
    ASSERT_TRUE(Open(title, [&] { Pick(kAnalysisToolsY, kHongKongOptionsY); })) << session.Log();
    session.Screenshot("hk-options");
    // The command again keeps the one window.
    Pick(kAnalysisToolsY, kHongKongOptionsY);
    session.WaitUntil([] { return false; }, e2e::milliseconds(500));
    int count = 0;
    for (const e2e::Window& window : session.Windows()) count += window.title == title;
    EXPECT_EQ(count, 1);
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); })) << session.Log();
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// 指数期权 switches the chain to the index-option underlyings (the button
// then reads 股票期权); 分析 1 chosen in 资料表 and 股票期权报价 show its
// headers on both sides of 行使价.
TEST_F(ToolMenuWindowsScenario, TheOptionChainSwitchesItsUnderlyingsAndShowsTheChosenSheet) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    ASSERT_TRUE(Open(e2e::Utf8(u8"港股期权"), [&] { Pick(kAnalysisToolsY, kHongKongOptionsY); })) << session.Log();
    // "text@x,y" of the probe's part, or false.
    auto part = [&](size_t index, std::string& text, int& x, int& y) {
        const std::string probe = session.ProbeField("hkoptions.window");
        size_t at = 0;
        for (size_t i = 0; i < index; ++i) {
            at = probe.find('|', at);
            if (at == std::string::npos) return false;
            ++at;
        }
        const std::string item = probe.substr(at, probe.find('|', at) - at);
        const size_t sign = item.rfind('@');
        if (sign == std::string::npos) return false;
        text = item.substr(0, sign);
        return std::sscanf(item.c_str() + sign + 1, "%d,%d", &x, &y) == 2;
    };
    std::string text;
    int x = 0, y = 0;
    ASSERT_TRUE(part(0, text, x, y)) << session.ProbeField("hkoptions.window");
    EXPECT_EQ(text, e2e::Utf8(u8"指数期权"));
    const std::string toggled = e2e::Utf8(u8"股票期权");
    for (int attempt = 0; attempt < kTries && text != toggled; ++attempt) {
        session.Click(x, y);
        session.WaitUntil([&] { return part(0, text, x, y) && text == toggled; }, e2e::milliseconds(2000));
    }
    ASSERT_EQ(text, toggled);
    ASSERT_TRUE(part(2, text, x, y));
    EXPECT_EQ(text, e2e::Utf8(u8"股票期权报价"));
    // 资料表's list opens over its box, one entry every 22 pixels: 分析 1 is the fifth.
    const std::string sheet = e2e::Utf8(u8"分析 1");
    for (int attempt = 0; attempt < kTries && !(part(1, text, x, y) && text == sheet); ++attempt) {
        ASSERT_TRUE(part(1, text, x, y));
        session.Click(x, y);
        session.Click(x, y + 4 * 22);
        session.WaitUntil([&] { return part(1, text, x, y) && text == sheet; }, e2e::milliseconds(2000));
    }
    ASSERT_EQ(text, sheet) << session.ProbeField("hkoptions.window");
    const std::string headers = e2e::Utf8(u8"Gamma,对冲值,引伸波幅,行使价,Gamma");
    auto shown = [&] {
        const std::string probe = session.ProbeField("hkoptions.window");
        return probe.size() >= headers.size() && probe.compare(probe.size() - headers.size(), headers.size(), headers) == 0;
    };
    for (int attempt = 0; attempt < kTries && !shown(); ++attempt) {
        ASSERT_TRUE(part(2, text, x, y));
        session.Click(x, y);
        session.WaitUntil(shown, e2e::milliseconds(2000));
    }
    EXPECT_TRUE(shown()) << session.ProbeField("hkoptions.window");
    session.Screenshot("hk-options-analysis");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("hkoptions.window").empty(); }));
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

TEST_F(ToolMenuWindowsScenario, ALabelButtonAddedInTheSettingsIsWrittenWithItsTip) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    ASSERT_NO_FATAL_FAILURE(AddLabelButton("a.bmp", "day,week"));
    const std::string file = session.Path("Setting/AdvanceFile.cfg");
    // The tip's comma as "，" (GBK).
    const std::string written = "1=a.bmp,0,7,,,day\xA3\xACweek,";
    EXPECT_TRUE(session.WaitUntil([&] { return e2e::ReadBytes(file).find(written) != std::string::npos; }))
        << e2e::ReadBytes(file);
    session.Screenshot("label-buttons");
    EXPECT_TRUE(CloseWithEscape(e2e::Utf8(kLabelSettings))) << session.Log();
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// On a chart page of 600000 the dialog edits that page's buttons (the
// K-line page's under 技术, the intraday page's under 分时); a button with a
// picture of the button folder shows, with its tip, in the title strip of
// the same page made after a restart.
TEST_F(ToolMenuWindowsScenario, ALabelButtonAddedOnTheKLinePageShowsInItsTitleAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(LabelButtonShowsAfterARestart(true, "[技术-顶部标签按钮]", "week"));
}

TEST_F(ToolMenuWindowsScenario, ALabelButtonAddedOnTheIntradayPageShowsInItsTitleAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(LabelButtonShowsAfterARestart(false, "[分时-顶部标签按钮]", "day"));
}

// On 600000's K-line page the list opens on the category of the stock
// (上海个股指标, type 0x1100 for the stock's 0x1101); MACD and KDJ chosen in
// the indicator chooser are written at once, each with its description, and
// the page's 指标 item then shows them in its bottom row.
TEST_F(ToolMenuWindowsScenario, IndicatorsChosenForTheStocksCategoryFillTheKLinesBottomRow) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine()) << session.ProbeField("page.id");
    const std::string settings = e2e::Utf8(u8"底部指标列表设置...");
    ASSERT_TRUE(Open(settings, [&] { Pick(kTabSettingsY, kIndicatorTabsY); })) << session.Log();
    int left = 0, top = 0;
    ASSERT_TRUE(session.WindowAt(settings, left, top));
    const std::string chooser = e2e::Utf8(u8"请选择显示指标...");
    for (const int rowY : {kMacdRowY, kKdjRowY}) {
        ASSERT_TRUE(Open(chooser, [&] { session.Click(left + kAddX, top + kAddY); })) << session.Log();
        int x = 0, y = 0;
        ASSERT_TRUE(session.WindowAt(chooser, x, y));
        for (int attempt = 0; attempt < kTries && session.HasWindow(chooser); ++attempt) {
            session.DoubleClick(x + kChooserRowX, y + rowY);
            session.WaitUntil([&] { return !session.HasWindow(chooser); }, e2e::milliseconds(3000));
        }
        ASSERT_FALSE(session.HasWindow(chooser)) << session.Log();
    }
    const std::string file = session.Path("Setting/AdvanceFile.cfg");
    // GBK, as the file is written.
    const std::string written = "上海个股指标-1100=MACD-指数平滑异同平均线;KDJ-随机指标;";
    EXPECT_TRUE(session.WaitUntil([&] { return e2e::ReadBytes(file).find(written) != std::string::npos; }))
        << e2e::ReadBytes(file);
    session.Screenshot("indicator-tabs");
    ASSERT_TRUE(CloseWithEscape(settings)) << session.Log();

    // 指标 rebuilds the row from the list: MACD and KDJ by their names.
    std::string row;
    const std::string indicatorsItem = "指标@";
    ASSERT_TRUE(session.WaitUntil([&] {
        row = session.ProbeField("kline.bottomtabs");
        return row.find(indicatorsItem) != std::string::npos;
    })) << row;
    const size_t at = row.find(indicatorsItem) + indicatorsItem.size();
    const int x = std::atoi(row.c_str() + at), y = std::atoi(row.c_str() + row.find(',', at) + 1);
    session.Click(x, y);
    EXPECT_TRUE(session.WaitUntil([&] {
        row = session.ProbeField("kline.bottomtabs");
        return row.find(";MACD@") != std::string::npos && row.find(";KDJ@") != std::string::npos;
    })) << row;
    session.Screenshot("indicator-tabs-row");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// The demo folder with its Hong Kong market names three companies listed in
// Shanghai and Hong Kong: the A/H comparison pairs them and the linked
// analysis lists one row each (it used to say its file did not exist).
TEST_F(ToolMenuWindowsScenario, TheLinkedAnalysisAndTheAHComparisonListTheDualListedCompanies) {
    e2e::SessionOptions options;
    options.prepareHome = [](const std::string& home) {
        const std::string command =
            std::string(CORVEL_E2E_BINARY_DIR) + "/bin/corvel-demodata --other-markets '" + home + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    };
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    const std::string compare = e2e::Utf8(u8"HA股价差比较");
    ASSERT_TRUE(Open(compare, [&] { Pick(kAnalysisToolsY, kAHCompareY); })) << session.Log();
    EXPECT_TRUE(session.WaitForField("ahcompare.window", "600000/00005,600001/00700,600002/00388"))
        << session.ProbeField("ahcompare.window");
    session.Screenshot("ah-compare");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(compare); })) << session.Log();

    const std::string linked = e2e::Utf8(u8"联动分析");
    ASSERT_TRUE(Open(linked, [&] { Pick(kAnalysisToolsY, kLinkedAnalysisY); })) << session.Log();
    // Three rows, each with its A share's name and latest price ("name/price").
    auto priced = [&] {
        const std::string probe = session.ProbeField("linked.window");
        return !probe.empty() && std::count(probe.begin(), probe.end(), ',') == 2 &&
               probe.find("/,") == std::string::npos && probe.back() != '/';
    };
    EXPECT_TRUE(session.WaitUntil(priced)) << session.ProbeField("linked.window");
    session.Screenshot("linked-analysis");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(linked); })) << session.Log();
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// A double-click on a row of HA股价差比较 opens the H share from the H code
// column and nothing from a price column; on a row of 联动分析 it hands the
// frame the row's A share.
TEST_F(ToolMenuWindowsScenario, ADoubleClickedRowOpensItsHShareOrItsAShare) {
    e2e::SessionOptions options;
    options.prepareHome = [](const std::string& home) {
        const std::string command =
            std::string(CORVEL_E2E_BINARY_DIR) + "/bin/corvel-demodata --other-markets '" + home + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    };
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    const std::string compare = e2e::Utf8(u8"HA股价差比较");
    ASSERT_TRUE(Open(compare, [&] { Pick(kAnalysisToolsY, kAHCompareY); })) << session.Log();
    ASSERT_TRUE(session.WaitForField("ahcompare.window", "600000/00005,600001/00700,600002/00388"))
        << session.ProbeField("ahcompare.window");
    int left = 0, top = 0;
    ASSERT_TRUE(session.WindowAt(compare, left, top));
    // The first row, 24 pixels below the window's top: its H price column
    // (column 3) opens nothing, its H code column (column 1) opens 00005.
    const std::string before = session.ProbeField("page.stock");
    session.DoubleClick(left + kAHPriceColumnX, top + kFirstRowY);
    session.WaitUntil([] { return false; }, e2e::milliseconds(1000));
    EXPECT_EQ(session.ProbeField("page.stock"), before);
    for (int attempt = 0; attempt < kTries && session.ProbeField("page.stock") != "00005"; ++attempt) {
        session.DoubleClick(left + kAHCodeColumnX, top + kFirstRowY);
        session.WaitForField("page.stock", "00005", e2e::milliseconds(3000));
    }
    EXPECT_EQ(session.ProbeField("page.stock"), "00005");
    session.Screenshot("ah-compare-opened");
    // Back in the window, Esc closes it.
    for (int attempt = 0; attempt < kTries && session.HasWindow(compare); ++attempt) {
        session.Click(left + kAHPriceColumnX, top + kEmptyRowsY);
        session.Key("Escape");
        session.WaitUntil([&] { return !session.HasWindow(compare); }, e2e::milliseconds(2000));
    }
    EXPECT_FALSE(session.HasWindow(compare));

    const std::string linked = e2e::Utf8(u8"联动分析");
    ASSERT_TRUE(Open(linked, [&] { Pick(kAnalysisToolsY, kLinkedAnalysisY); })) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("linked.window").empty(); }));
    ASSERT_TRUE(session.WindowAt(linked, left, top));
    // The second row is 隆丰通达 (600001).
    for (int attempt = 0; attempt < kTries && session.ProbeField("page.stock") != "600001"; ++attempt) {
        session.DoubleClick(left + kLinkedNameX, top + kLinkedSecondRowY);
        session.WaitForField("page.stock", "600001", e2e::milliseconds(3000));
    }
    EXPECT_EQ(session.ProbeField("page.stock"), "600001") << session.ProbeField("linked.window");
    session.Screenshot("linked-opened");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// The arbitrage page asks the server nothing: its candles come from the
// local files and the spread formula aligns the two stocks to them (the
// page used to stay blank).
TEST_F(ToolMenuWindowsScenario, TheArbitragePageDrawsTheStockAndTheSpreadOfTheTwoChosen) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_NO_FATAL_FAILURE(ChooseArbitragePair());
    // "period,bars,last date": the page holds the stock's day bars.
    auto bars = [&] {
        const std::string period = session.ProbeField("kline.period");
        const size_t comma = period.find(',');
        return comma == std::string::npos ? 0 : std::atoi(period.c_str() + comma + 1);
    };
    EXPECT_TRUE(session.WaitUntil([&] { return bars() > 0; })) << session.ProbeField("kline.period");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("kline.panels").find("TLFX") != std::string::npos; }))
        << session.ProbeField("kline.panels");
    // The spread panel's title shows its three values (item 1, item 2, result),
    // each followed by a comma.
    auto spread = [&] {
        const std::string titles = session.ProbeField("kline.title");
        const size_t semicolon = titles.rfind(';');
        const std::string last = semicolon == std::string::npos ? std::string() : titles.substr(semicolon + 1);
        return std::count(last.begin(), last.end(), ',') >= 2 && last.find_first_of("123456789") != std::string::npos;
    };
    EXPECT_TRUE(session.WaitUntil(spread)) << session.ProbeField("kline.title");
    session.Screenshot("arbitrage-page");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// 其他指标... on the arbitrage page opens the indicator chooser on MA: 确定
// takes the MA already drawn over the candles off, a second time draws it
// again over the same bars (it used to come back on the normal page's
// pitch, squeezed over the whole history, its title without values).
TEST_F(ToolMenuWindowsScenario, MAChosenAgainOnTheArbitragePageIsDrawnOverTheCandles) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_NO_FATAL_FAILURE(ChooseArbitragePair());
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("kline.panels").find("TLFX") != std::string::npos; }))
        << session.ProbeField("kline.panels");
    // "name:pitch:first bar" of the main group's figures: one scale for all.
    auto oneScale = [&](const std::string& scales) {
        std::vector<std::string> parts;
        for (size_t at = 0; at <= scales.size();) {
            const size_t comma = std::min(scales.find(',', at), scales.size());
            const std::string part = scales.substr(at, comma - at);
            parts.push_back(part.substr(part.find(':')));
            at = comma + 1;
        }
        return std::all_of(parts.begin(), parts.end(), [&](const std::string& p) { return p == parts.front(); });
    };
    auto chooseMA = [&] {
        const std::string row = session.ProbeField("kline.bottomtabs");
        const std::string item = "其他指标...@";
        const size_t at = row.find(item);
        ASSERT_NE(at, std::string::npos) << row;
        const int x = std::atoi(row.c_str() + at + item.size()), y = std::atoi(row.c_str() + row.find(',', at) + 1);
        const std::string chooser = e2e::Utf8(u8"请选择技术指标");
        ASSERT_TRUE(Open(chooser, [&] { session.Click(x, y); })) << session.Log();
        int left = 0, top = 0;
        ASSERT_TRUE(session.WindowAt(chooser, left, top));
        for (int attempt = 0; attempt < kTries && session.HasWindow(chooser); ++attempt) {
            session.Click(left + kChooserOkX, top + kChooserOkY);
            session.WaitUntil([&] { return !session.HasWindow(chooser); }, e2e::milliseconds(3000));
        }
        ASSERT_FALSE(session.HasWindow(chooser)) << session.Log();
    };
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("kline.mainscale").find("MA:") != std::string::npos; }))
        << session.ProbeField("kline.mainscale");
    ASSERT_NO_FATAL_FAILURE(chooseMA());
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("kline.mainscale").find("MA:") == std::string::npos; }))
        << session.ProbeField("kline.mainscale");
    ASSERT_NO_FATAL_FAILURE(chooseMA());
    std::string scales;
    EXPECT_TRUE(session.WaitUntil([&] {
        scales = session.ProbeField("kline.mainscale");
        return scales.find("MA:") != std::string::npos;
    })) << scales;
    EXPECT_TRUE(oneScale(scales)) << scales;
    session.Screenshot("arbitrage-ma-again");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// The arbitrage page asks no server: without local bars of its stock it
// says why it stays empty.
TEST_F(ToolMenuWindowsScenario, TheArbitragePageSaysWhenItsStockHasNoLocalBars) {
    e2e::SessionOptions options;
    options.prepareHome = [](const std::string& home) {
        std::remove((home + e2e::Utf8(u8"/data/国内股票-上证证券/day/600000.day")).c_str());
    };
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_NO_FATAL_FAILURE(ChooseArbitragePair());
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("kline.note").find("(600000)") != std::string::npos; }))
        << session.ProbeField("kline.note");
    EXPECT_NE(session.ProbeField("kline.note").find("本地没有"), std::string::npos);
    session.Screenshot("arbitrage-no-bars");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
