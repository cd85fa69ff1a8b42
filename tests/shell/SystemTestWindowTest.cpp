// 系统测试 and 交易系统优选 over the off-screen main window on a demo folder:
// the trades, returns and summary of a trading system checked against a
// hand computation over the same bar file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CValue.h"
#include "formula/SaveLoadFormulaLibrary.h"
#include "platform/FileSystem.h"
#include "bars/PageBlockMenus.h"
#include "tests/shell/SelectionFixture.h"

namespace {

using namespace script;
using namespace selection;

// Control ids of the test windows.
enum : int {
    // The groups from kParam0 (3505), kParamTo0 (3509) and kParamStep0 (3513) hold four ids each,
    // one per parameter, so the same offset in each group gives start, end and step of one
    // parameter: kParamTo0 + 1 is the end value of the second.
    kFormula = 3500,
    kParam0 = kFormula + 5,
    kParamTo0 = kParam0 + 4,
    kParamStep0 = kParamTo0 + 4,
    kPeriod = kParamStep0 + 4,
    kRangeText,
    kChooseRange,
    kStartDate,
    kEndDate,
    kExRights,
    kProgress,
    kStocks,
    kTrades,
    kSummary,
    kRun,
    kStop,
    kDefault,
};

// For a trade still open, exitDate and exit hold the last bar of the window, so Return works for
// it like for a closed one.
struct Trade {
    int entryDate, exitDate;
    double entry, exit;
    bool open;
};

// Long trades by hand: flat, a golden cross of MA(N1) over MA(N2) buys at
// the close; holding, the opposite cross sells; the last one open is
// closed at the window's last close.
std::vector<Trade> HandTrades(const Bars& b, int n1, int n2, int from, int to) {
    // The averages run over all bars, not just the window, so they are already formed at its first
    // day. A cross before that day opens no trade.
    const std::vector<double> fast = Ma(b.close, n1), slow = Ma(b.close, n2);
    std::vector<Trade> trades;
    bool holding = false;
    // Stays -1 when no bar lies in the window, but then nothing was bought either, so the index is
    // not used below.
    int last = -1;
    for (size_t i = 0; i < b.dates.size(); ++i) {
        if (b.dates[i] < from || b.dates[i] > to) continue;
        last = static_cast<int>(i);
        // The window of one day reduces CrossesUp to a cross on this bar. The else keeps a bar
        // from both selling and buying.
        if (holding && CrossesUp(slow, fast, b.dates, b.dates[i], b.dates[i])) {
            trades.back().exitDate = b.dates[i];
            trades.back().exit = b.close[i];
            holding = false;
        } else if (!holding && CrossesUp(fast, slow, b.dates, b.dates[i], b.dates[i])) {
            // The zeros for exit date and price are placeholders until the sale or the closing
            // step after the loop fills them.
            trades.push_back({b.dates[i], 0, b.close[i], 0, false});
            holding = true;
        }
    }
    if (holding) trades.back() = {trades.back().entryDate, b.dates[last], trades.back().entry, b.close[last], true};
    return trades;
}

// A fraction without any costs: bought at 10 and sold at 11 gives 0.1, which the tests multiply by
// 100 for display.
double Return(const Trade& t) { return (t.exit - t.entry) / t.entry; }

class SystemTestWindowTest : public SelectionWindowTest {
protected:
    // 300 days leave room for the 260 bars SetUp demands, and four stocks a market for the two it
    // needs.
    demodata::DemoOptions Options() const override {
        demodata::DemoOptions options;
        options.stocksPerMarket = 4;
        options.dayCount = 300;
        options.minuteDays = 1;
        return options;
    }
    void SetUp() override {
        SelectionWindowTest::SetUp();
        // The system must be in the formula map before a test opens a window, as Prepare chooses
        // it from the window's list.
        AddTradingSystem();
        const std::vector<const StockInfo*> stocks = KindStocks(0x1101);
        ASSERT_GE(stocks.size(), 2u);
        tested = stocks[0];
        bars = DayBars(*tested);
        // The window takes 250 bars, so at least 10 lie before it and the average over N2 = 10 has
        // its full length on the first day. With 300 bars, from is the date at index 50.
        ASSERT_GE(bars.dates.size(), 260u);
        from = bars.dates[bars.dates.size() - 250];
        to = bars.dates.back();
        // A block of the tested stock and one whose bar file is gone.
        std::vector<StockInfo*> members{const_cast<StockInfo*>(stocks[0]), const_cast<StockInfo*>(stocks[1])};
        ASSERT_GT(AddStocksToNamedBlock("测试", members), 0);
        const std::string gone = std::string(stocks[1]->GetCode().GetString()) + ".day";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home + "data"))
            if (entry.path().filename() == gone) std::filesystem::remove(entry.path());
        // Makes sure the removal took effect; otherwise the second stock would be tested like the
        // first and the expected 无数据 would be missing.
        ASSERT_TRUE(DayBars(*stocks[1]).dates.empty());
        noBars = stocks[1];
    }
    // MATS: the moving-average trading system with its two periods.
    void AddTradingSystem() {
        auto* formula = new CExpression;
        formula->SetName("MATS");
        formula->m_byType = CExpression::kTradingSystem;
        formula->m_strDescribe = "均线交易系统";
        formula->m_wPeriodMask = 0x3FE;
        // The two lines mirror HandTrades: N1 crossing above N2 buys, N2 crossing above N1 sells.
        formula->SetTextWithEndMark("ENTERLONG:CROSS(MA(CLOSE,N1),MA(CLOSE,N2));EXITLONG:CROSS(MA(CLOSE,N2),MA(CLOSE,N1));");
        const struct {
            const char* name;
            double value, min, max;
        } params[] = {{"N1", 5, 2, 120}, {"N2", 10, 2, 250}};
        // The order decides which field a parameter gets: N1 comes first and is reached through
        // kParam0, N2 through kParam0 + 1.
        for (const auto& p : params) {
            auto* value = new CNumericValue;
            value->SetValue(p.value);
            value->SetMin(p.min);
            value->SetMax(p.max);
            formula->AddParameter(p.name, value);
        }
        auto* held = new CExpValue;
        held->SetValuePtr(formula);
        // The holder goes into the map under the full name, so the name has to be set before;
        // SavedN1 looks the formula up in the saved library by the same key.
        GetEnvironment()->m_pFormulaMap1->SetAtOrdered(formula->GetFullName(), held);
    }
    // Fills the window's system, dates and range (the block 测试).
    void Prepare(HWND dialog) {
        ASSERT_TRUE(Choose(dialog, kFormula, "MATS"));
        SetText(dialog, kStartDate, CString::Formatted("%d", from));
        SetText(dialog, kEndDate, CString::Formatted("%d", to));
        // Set before ChooseRange, which gets no stock kinds here, so the range consists of the
        // block alone.
        chosenNames = {"测试"};
        ChooseRange(dialog, kChooseRange, {});
    }
    static bool Ended(HWND dialog) { return !Enabled(dialog, kStop) && Enabled(dialog, kRun); }
    // Finds the parameter by name in the library in memory. It returns -1 when formula or
    // parameter is missing, which cannot be mistaken for a value because both periods start at 2.
    double N(const char* name) {
        CExpression* formula = GetEnvironment()->FindFormulaExpression("MATS", CExpression::kTradingSystem);
        for (int i = 0; formula && i < formula->GetParamMap()->GetOrderedCount(); ++i)
            if (formula->GetParamMap()->FindFormulaKeyByValue(formula->GetParamMap()->GetOrderedAt(i)) == name)
                return dynamic_cast<CNumericValue*>(formula->GetParamMap()->GetOrderedAt(i))->GetValue(nullptr);
        return -1;
    }
    std::string LibraryFile() const { return home + "Setting/CompileFile.exp"; }
    std::string LibraryBytes() const {
        std::string bytes;
        files::ReadAll(LibraryFile(), bytes);
        return bytes;
    }
    // MATS's N1 in the saved library, read back as the next start reads it.
    double SavedN1() const {
        // Loads the file into a map of its own, so a value changed only in memory cannot pass for
        // a saved one. The number is copied out before DestroyMap releases the map, and it remains
        // -1 if loading or lookup fails.
        auto* map = new CExpressionMap;
        double n1 = -1;
        if (SaveLoadFormulaLibrary(0, &map, nullptr, nullptr, nullptr, LibraryFile().c_str(), nullptr, nullptr) == 1) {
            CExpValue* value = nullptr;
            map->Lookup(GetEnvironment()->FindFormulaExpression("MATS", CExpression::kTradingSystem)->GetFullName(),
                        value);
            CExpression* formula = value ? value->GetExpression() : nullptr;
            for (int i = 0; formula && i < formula->GetParamMap()->GetOrderedCount(); ++i)
                if (formula->GetParamMap()->FindFormulaKeyByValue(formula->GetParamMap()->GetOrderedAt(i)) == "N1")
                    n1 = dynamic_cast<CNumericValue*>(formula->GetParamMap()->GetOrderedAt(i))->GetValue(nullptr);
        }
        DestroyMap(map, TRUE);
        return n1;
    }
    const StockInfo* tested = nullptr;
    const StockInfo* noBars = nullptr;
    Bars bars;
    int from = 0, to = 0;
};

// Uses the formula's own periods 5 and 10. The run covers two stocks, but only the one with bars
// can add trades, so the summary must equal the sums over that single stock.
TEST_F(SystemTestWindowTest, TradesReturnsAndSummaryEqualTheHandComputation) {
    const std::vector<Trade> expected = HandTrades(bars, 5, 10, from, to);
    ASSERT_GE(expected.size(), 2u);
    ASSERT_TRUE(expected.back().open) << "the demo bars leave the last trade open";
    std::vector<std::vector<std::string>> stocks, trades;
    CString summary;
    WindowScript script;
    script.Then("系统测试", [&](HWND dialog) {
        Prepare(dialog);
        Click(dialog, kRun);
    });
    script.When("系统测试", Ended, [&](HWND dialog) {
        stocks = Rows(dialog, kStocks, 5);
        // The trades are read after the first stock is selected, since the trade list follows the
        // selected row.
        ListOf(dialog, kStocks)->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        trades = Rows(dialog, kTrades, 5);
        summary = Text(dialog, kSummary);
        Click(dialog, IDCANCEL);
    });
    Open(script, 29876);

    // The stock's row compounds the returns while the summary adds them up. Trades of +10% and -5%
    // give 1.1 * 0.95 = 1.045, so 4.50 in the row, but 5.00 cumulative and 2.50 on average in the
    // summary. A trade with a return of zero is no win.
    int wins = 0;
    double compound = 1, sum = 0;
    for (const Trade& t : expected) {
        wins += Return(t) > 0 ? 1 : 0;
        compound *= 1 + Return(t);
        sum += Return(t);
    }
    const int n = static_cast<int>(expected.size());
    ASSERT_EQ(stocks.size(), 2u);
    EXPECT_EQ(stocks[0], (std::vector<std::string>{tested->GetCode().GetString(), tested->GetName().GetString(),
                                                    std::to_string(n), std::to_string(wins),
                                                    CString::Formatted("%.2f", (compound - 1) * 100).GetString()}));
    EXPECT_EQ(stocks[1][0], noBars->GetCode().GetString());
    EXPECT_EQ(stocks[1][2], "无数据");
    ASSERT_EQ(trades.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Trade& t = expected[i];
        // An open trade shows 持仓 in place of its exit date, yet price and return are those at the
        // last close.
        EXPECT_EQ(trades[i], (std::vector<std::string>{
                                 std::to_string(t.entryDate), CString::Formatted("%.2f", t.entry).GetString(),
                                 t.open ? "持仓" : std::to_string(t.exitDate), CString::Formatted("%.2f", t.exit).GetString(),
                                 CString::Formatted("%.2f", Return(t) * 100).GetString()}))
            << i;
    }
    // The count is 1 although two stocks are listed: the one without bars is left out.
    EXPECT_EQ(summary, CString::Formatted("测试股票 1  交易次数 %d  成功率 %.2f%%  平均收益率 %.2f%%  累计收益率 %.2f%%", n,
                                          wins * 100.0 / n, sum * 100 / n, sum * 100));
}

// The runs leave the library as it was; 设为缺省 makes the chosen row's
// values the formula's own and saves them.
TEST_F(SystemTestWindowTest, TheOptimiserRanksEachCombinationAsASingleTestAndOnlyTheChosenRowChangesTheLibrary) {
    struct Row {
        int n1;
        double cumulative;
        int trades;
    };
    std::vector<Row> expected;
    for (int n1 : {5, 10, 15}) {
        // N2 stays at 10, so for n1 = 10 both averages are the same series.
        const std::vector<Trade> trades = HandTrades(bars, n1, 10, from, to);
        double sum = 0;
        for (const Trade& t : trades) sum += Return(t);
        expected.push_back({n1, sum * 100, static_cast<int>(trades.size())});
    }
    // Best cumulative return first; the stable sort keeps rows with equal returns in the order in
    // which n1 was tried.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Row& a, const Row& b) { return a.cumulative > b.cumulative; });
    std::vector<std::vector<std::string>> rows;
    WindowScript script;
    script.Then("交易系统优选", [&](HWND dialog) {
        Prepare(dialog);
        // 100 x 100 combinations are refused with their count.
        SetText(dialog, kParam0, "2");
        // 2 to 101 lies within the limits of both parameters, so only the number of combinations
        // can be the reason for the refusal.
        SetText(dialog, kParamTo0, "101");
        SetText(dialog, kParam0 + 1, "2");
        SetText(dialog, kParamTo0 + 1, "101");
        Click(dialog, kRun);
        EXPECT_TRUE(Ended(dialog));
        SetText(dialog, kParam0, "5");
        SetText(dialog, kParamTo0, "15");
        // From 5 to 15 by 5 gives 5, 10 and 15, and N2 from 10 to 10 a single value: three
        // combinations, hence three rows.
        SetText(dialog, kParamStep0, "5");
        SetText(dialog, kParam0 + 1, "10");
        SetText(dialog, kParamTo0 + 1, "10");
        Click(dialog, kRun);
    });
    double n1AfterRuns = 0, n2AfterRuns = 0;
    std::string savedAfterRuns;
    script.When("交易系统优选", Ended, [&](HWND dialog) {
        rows = Rows(dialog, kStocks, 5);
        // Values and file are taken before the first click on kDefault, so they show what the runs
        // alone did.
        n1AfterRuns = N("N1");
        n2AfterRuns = N("N2");
        files::ReadAll(LibraryFile(), savedAfterRuns);
        // Nothing chosen: said, nothing changes.
        Click(dialog, kDefault);
        ListOf(dialog, kStocks)->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Click(dialog, kDefault);
        Click(dialog, IDCANCEL);
    });
    const std::string before = LibraryBytes();
    Open(script, 29873);
    // One box for the refused count and one for the missing choice; setting the second row's
    // values must not bring up a third.
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_NE(boxes.calls[0].text.Find("10000"), -1) << boxes.calls[0].text;
    EXPECT_NE(boxes.calls[1].text.Find("请先选择"), -1) << boxes.calls[1].text;
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0], CString::Formatted("%d,10", expected[i].n1).GetString()) << i;
        EXPECT_EQ(rows[i][1], std::to_string(expected[i].trades)) << i;
        EXPECT_EQ(rows[i][4], CString::Formatted("%.2f", expected[i].cumulative).GetString()) << i;
    }
    EXPECT_EQ(n1AfterRuns, 5);
    EXPECT_EQ(n2AfterRuns, 10);
    EXPECT_EQ(savedAfterRuns, before);
    // The second row's values, in the library and in the saved file.
    EXPECT_EQ(N("N1"), expected[1].n1);
    EXPECT_EQ(N("N2"), 10);
    EXPECT_EQ(SavedN1(), expected[1].n1);
}

// A library without a trading system says so instead of an empty window.
using SystemTestWithoutSystemTest = SelectionWindowTest;
TEST_F(SystemTestWithoutSystemTest, TheWindowSaysThereIsNoTradingSystem) {
    // Sent directly and without a script, because the test expects a message box and no window
    // that steps could drive.
    main->SendMessage(WM_COMMAND, 29876, 0);
    ProcessPendingEvents();
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_NE(boxes.calls[0].text.Find("没有交易系统"), -1) << boxes.calls[0].text;
    EXPECT_EQ(::FindWindow(nullptr, "系统测试"), nullptr);
}

}  // namespace
