// 选股系统 over the off-screen main window on a demo folder: the plug-in's
// selection window drives the program's formula calculation, and what it
// lists is checked against plain loops over the same bar files.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CValue.h"
#include "frames/FrameAnswerRoad.h"
#include "frames/TaskCodes.h"
#include "dialogs/blocks/DlgBlockManager.h"
#include "platform/FileSystem.h"
#include "platform/Sync.h"
#include "platform/ui/ProgressCtrl.h"
#include "tests/shell/SelectionFixture.h"

namespace {

using namespace script;
using namespace selection;

// Control ids of the selection window.
enum : int {
    // The ids count up by one from kPages = 3400, so kFormula is 3401, kParam0 is 3406 and kLine
    // is 3410. The gap leaves four ids, 3406 to 3409, for the parameter fields, and kParam0 + 1
    // addresses the second parameter. An id inserted after kLine shifts every id below it away
    // from the window's own numbering.
    kPages = 3400,
    kFormula,
    kParam0 = kFormula + 5,
    kLine = kParam0 + 4,
    kKind,
    kOther,
    kUpper,
    kAddItem,
    kItems,
    kRemoveItem,
    kAllItems,
    kPeriod,
    kRangeText,
    kChooseRange,
    kUseDates,
    kStartDate,
    kEndDate,
    kExRights,
    kProgress,
    kResult,
    kHits,
    kRun,
    kStop,
    kAddBlock,
};
constexpr const char* kTitle = "选股系统";

// Keeps the order in which the list shows the hits, so a comparison with a vector from Loop checks
// the order as well as the codes.
std::vector<std::string> Codes(HWND dialog) {
    std::vector<std::string> codes;
    for (const auto& row : Rows(dialog, kHits, 1)) codes.push_back(row[0]);
    return codes;
}
// An idle window satisfies this too, not only one whose run is over. A step that waits for it
// therefore relies on the Run click of the step before having started the run by the time that
// click returns.
bool Ended(HWND dialog) { return !Enabled(dialog, kStop) && Enabled(dialog, kRun); }

using StockSelectionTest = SelectionWindowTest;

// Three runs in one window: N2 at its own value 10, N2 typed as 20, then 20 again within a date
// window. Each step stores the result of the run before it and starts the next, and the
// comparisons wait until Open has returned.
TEST_F(StockSelectionTest, ConditionSelectionListsWhatTheLoopSelectsAndTypedParametersHoldOnlyForTheRun) {
    const std::string libraryFile = home + "Setting/CompileFile.exp";
    std::string before;
    ASSERT_TRUE(files::ReadAll(libraryFile, before));
    // Only the slow period varies; the fast one stays 5. The two zeros stand for a run without a
    // date window.
    const auto golden = [](int n2) {
        return Loop(0x1101, [n2](const Bars& b) { return CrossesUp(Ma(b.close, 5), Ma(b.close, n2), b.dates, 0, 0); });
    };
    // With a date window every bar in it counts.
    const Bars first = DayBars(*KindStocks(0x1101).front());
    // The indexes below are unsigned, so with fewer than 30 bars size() - 30 would wrap around to
    // a huge index.
    ASSERT_GE(first.dates.size(), 40u);
    // With 40 bars this takes the indexes 10 to 35, a window of 26 bars. The last four bars stay
    // outside it, so a run that ignored the end date could show hits the loop does not have.
    const int from = first.dates[first.dates.size() - 30], to = first.dates[first.dates.size() - 5];
    const std::vector<std::string> windowed = Loop(0x1101, [&](const Bars& b) {
        return CrossesUp(Ma(b.close, 5), Ma(b.close, 20), b.dates, from, to);
    });
    ASSERT_FALSE(windowed.empty()) << "the demo market gives the window hits";

    std::vector<std::string> runs[3];
    CString labels[3];
    bool heldBySlots = false;
    std::vector<RangeEntry> defaultRange;
    int total = 0;
    WindowScript script;
    script.Then(kTitle, [&](HWND dialog) {
        // Both slots must name this window while it is open; after Open they must be empty again.
        heldBySlots = SelectionWindowSlot() == dialog && TaskHostWindowSlot() &&
                      TaskHostWindowSlot()->GetSafeHwnd() == dialog;
        ChooseRange(dialog, kChooseRange, {0x1101});
        // Read right after the range was narrowed to 0x1101, yet expected to hold 0x1101 and
        // 0x1201: it is the range the window started with, not the one just chosen.
        defaultRange = offered;
        // A failing ASSERT leaves only this lambda. The next step then finds the idle window
        // Ended, so the chain still gets to IDCANCEL and the modal loop ends.
        ASSERT_TRUE(Choose(dialog, kFormula, "均线金叉"));
        EXPECT_EQ(Text(dialog, kParam0 + 1), "10");
        Click(dialog, kRun);
    });
    script.When(kTitle, Ended, [&](HWND dialog) {
        runs[0] = Codes(dialog);
        labels[0] = Text(dialog, kResult);
        total = static_cast<int>(KindStocks(0x1101).size());
        SetText(dialog, kParam0 + 1, "20");
        Click(dialog, kRun);
    });
    script.When(kTitle, Ended, [&](HWND dialog) {
        runs[1] = Codes(dialog);
        labels[1] = Text(dialog, kResult);
        // The field for N2 is not touched again, so the third run still uses 20, as the windowed
        // loop does.
        Check(dialog, kUseDates, true);
        SetText(dialog, kStartDate, CString::Formatted("%d", from));
        SetText(dialog, kEndDate, CString::Formatted("%d", to));
        Click(dialog, kRun);
    });
    script.When(kTitle, Ended, [&](HWND dialog) {
        runs[2] = Codes(dialog);
        labels[2] = Text(dialog, kResult);
        Click(dialog, IDCANCEL);
    });
    Open(script);

    EXPECT_TRUE(heldBySlots);
    EXPECT_EQ(SelectionWindowSlot(), nullptr);
    EXPECT_EQ(TaskHostWindowSlot(), nullptr);
    ASSERT_EQ(defaultRange.size(), 2u);
    EXPECT_EQ(defaultRange[0].m_nKind, 0x1101);
    EXPECT_EQ(defaultRange[1].m_nKind, 0x1201);
    EXPECT_EQ(runs[0], golden(10));
    EXPECT_EQ(runs[1], golden(20));
    EXPECT_EQ(runs[2], windowed);
    for (int i = 0; i < 3; ++i) {
        const int hits = static_cast<int>(runs[i].size());
        // The rate is a whole number cut off by integer division: 1 hit among 3 stocks gives 100 /
        // 3 = 33.
        EXPECT_EQ(labels[i], CString::Formatted("共选中 %i 个，选中率 %i%%", hits, hits * 100 / total)) << i;
    }
    // The library kept its value and its file.
    CExpression* formula = GetEnvironment()->FindFormulaExpression("均线金叉", 2);
    ASSERT_NE(formula, nullptr);
    auto* n2 = dynamic_cast<CNumericValue*>(formula->GetParamMap()->GetOrderedAt(1));
    ASSERT_NE(n2, nullptr);
    // Still 10 although two of the runs used 20, so the typed value never reached the formula in
    // the library.
    EXPECT_EQ(n2->GetValue(nullptr), 10);
    std::string after;
    ASSERT_TRUE(files::ReadAll(libraryFile, after));
    EXPECT_TRUE(after == before);
    EXPECT_TRUE(boxes.calls.empty());
}

// 加入板块 hands the hits to the block manager: the chosen block, an
// existing one or a new one, holds exactly them.
TEST_F(StockSelectionTest, AddToBlockPutsTheHitsIntoTheChosenBlock) {
    CString chosen;
    int managerMode = 0;
    // The answer holds chosen and managerMode by reference. It reads chosen anew each time the
    // block manager is answered, which lets one handler serve both names, but it must not stay
    // installed once these locals are gone.
    const auto previous = BlockManagerAnswer::Set([&](CDlgBlockManager& dialog) {
        managerMode = dialog.m_nMode;
        dialog.m_strBlockName = chosen;
        return IDOK;
    });
    std::vector<std::string> hits;
    WindowScript script;
    script.Then(kTitle, [&](HWND dialog) {
        ChooseRange(dialog, kChooseRange, {0x1101, 0x1201});
        ASSERT_TRUE(Choose(dialog, kFormula, "均线金叉"));
        Check(dialog, kUseDates, true);
        // The window spans 1990 to 2099 so that a cross on any demo bar counts, which makes an
        // empty hit list unlikely to come from the dates.
        SetText(dialog, kStartDate, "19900101");
        SetText(dialog, kEndDate, "20991231");
        Click(dialog, kRun);
    });
    script.When(kTitle, Ended, [&](HWND dialog) {
        hits = Codes(dialog);
        for (const char* name : {"自选板块", "金叉"}) {
            chosen = name;
            // Click sends the command and returns after it is handled, so the answer has used this
            // name before the loop assigns the next one.
            Click(dialog, kAddBlock);
        }
        Click(dialog, IDCANCEL);
    });
    Open(script);
    // Comes before the first ASSERT, because a failing ASSERT leaves the test at once and would
    // leave the handler behind with references to dead locals.
    BlockManagerAnswer::Set(previous);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(managerMode, 64);
    for (const char* name : {"自选板块", "金叉"}) {
        std::vector<StockInfo*> members;
        GetEnvironment()->LoadBlockFile(&members, name, FALSE, nullptr);
        std::vector<std::string> codes;
        for (const StockInfo* stock : members) codes.push_back(stock->GetCode().GetString());
        // Both sides are sorted, so the order inside the block does not matter, while a missing,
        // extra or doubled code still makes the vectors differ.
        std::sort(codes.begin(), codes.end());
        std::vector<std::string> expected = hits;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(codes, expected) << name;
    }
    EXPECT_TRUE(GetEnvironment()->IsBlockName("金叉"));
}

// 停止 ends a run that lasts (50 ms a stock): the rows found so far stay and
// are counted, and the rest of the range is not reported.
TEST_F(StockSelectionTest, StopKeepsTheRowsFoundSoFar) {
    // The loader in force is copied into the new one, which waits and then passes the call on.
    // Fetching it inside the lambda instead would return the lambda itself and recurse without
    // end.
    const TaskBarLoader files = GetTaskBarLoader();
    // With a single evaluator the waits of 50 ms add up instead of overlapping, which leaves time
    // to press Stop before the range is through.
    SetTaskEvaluatorCount(1);
    SetTaskBarLoader([files](const StockInfo& stock, const CycleRecord& cycle, bool exRights,
                             std::vector<BarRecord>& out) {
        Sleep(50);
        return files(stock, cycle, exRights, out);
    });
    // Waits for a progress position of 3, so that Stop falls into a run that has already worked
    // through some stocks. The script's timer asks every 10 ms, well within the 50 ms of one
    // stock.
    const auto done = [](HWND dialog) {
        auto* progress = CWnd::FromHandle(::GetDlgItem(dialog, kProgress));
        return progress && progress->SendMessage(PBM_GETPOS, 0, 0) >= 3;
    };
    std::vector<std::string> rows;
    CString label;
    int position = 0;
    WindowScript script;
    script.Then(kTitle, [&](HWND dialog) {
        ASSERT_TRUE(Choose(dialog, kFormula, "均线金叉"));
        Check(dialog, kUseDates, true);
        SetText(dialog, kStartDate, "19900101");
        SetText(dialog, kEndDate, "20991231");
        Click(dialog, kRun);
    });
    script.When(kTitle, done, [&](HWND dialog) { Click(dialog, kStop); });
    script.When(kTitle, Ended, [&](HWND dialog) {
        rows = Codes(dialog);
        label = Text(dialog, kResult);
        position = static_cast<int>(CWnd::FromHandle(::GetDlgItem(dialog, kProgress))->SendMessage(PBM_GETPOS, 0, 0));
        Click(dialog, IDCANCEL);
    });
    Open(script);
    const int total = static_cast<int>(KindStocks(0x1101).size() + KindStocks(0x1201).size());
    EXPECT_GE(position, 3);
    // Proves that the run was cut short; had it reached the end, the position would equal the
    // total.
    EXPECT_LT(position, total);
    EXPECT_LE(static_cast<int>(rows.size()), position);
    // The rate still refers to the whole range and not to the stocks reached: 2 rows out of 8
    // stocks give 25 even if the run stopped at the fourth.
    EXPECT_EQ(label, CString::Formatted("共选中 %i 个，选中率 %i%%", static_cast<int>(rows.size()),
                                        static_cast<int>(rows.size()) * 100 / total));
}

// Refused before anything runs: an empty range (the frame says so), typed
// parameters outside their limits, dates that are no days or out of order.
// The window stays for the next try.
TEST_F(StockSelectionTest, RefusedSettingsRunNothingAndTheWindowStays) {
    struct Case {
        std::vector<int32_t> range;
        const char* n2;
        const char* start;
        const char* end;
        const char* says;
    };
    // N2 fails once above its limit of 250 and once as text that is no number, with the same
    // message. 20240230 fails because February has no 30th, and in the last case both days exist
    // but the start lies after the end.
    const Case cases[] = {
        {{}, "10", "", "", "股票范围里没有股票列表，不能选股！"},
        {{0x1101}, "300", "", "", "参数N2的值必须是2到250之间的数。"},
        {{0x1101}, "x", "", "", "参数N2的值必须是2到250之间的数。"},
        {{0x1101}, "10", "20240230", "20240301", "时间段设置错误"},
        {{0x1101}, "10", "20240301", "20240201", "时间段设置错误"},
    };
    std::vector<std::vector<std::string>> rows;
    WindowScript script;
    script.Then(kTitle, [&](HWND dialog) {
        ASSERT_TRUE(Choose(dialog, kFormula, "均线金叉"));
        // All cases fit into one step, since a refused run is over when Click returns. Each pass
        // sets every field again, so nothing from the case before can cause the refusal.
        for (const Case& c : cases) {
            ChooseRange(dialog, kChooseRange, c.range);
            SetText(dialog, kParam0 + 1, c.n2);
            Check(dialog, kUseDates, *c.start != 0);
            SetText(dialog, kStartDate, c.start);
            SetText(dialog, kEndDate, c.end);
            Click(dialog, kRun);
            rows.push_back(Codes(dialog));
            EXPECT_TRUE(Ended(dialog)) << c.says;
        }
        Click(dialog, IDCANCEL);
    });
    Open(script);
    // Exactly one box per case, so box i belongs to case i; the ASSERT also guards the indexing
    // below.
    ASSERT_EQ(boxes.calls.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NE(boxes.calls[i].text.Find(cases[i].says), -1) << boxes.calls[i].text;
        EXPECT_TRUE(rows[i].empty());
    }
}

// 指标选股 (KDJ K crossing above D) and a 定制选股 of two items that must
// both hold list what loops over the bars select.
TEST_F(StockSelectionTest, IndicatorAndCustomSelectionsListWhatTheLoopsSelect) {
    const Bars first = DayBars(*KindStocks(0x1101).front());
    const int from = first.dates[first.dates.size() - 40], to = first.dates.back();
    // Computes K and D over the whole history and leaves the date window to CrossesUp, so the
    // values at the window's first bar already rest on the bars before it.
    const auto kdj = [](const Bars& b, std::vector<double>& k, std::vector<double>& d) {
        reference::Fields fields;
        fields.close = b.close;
        fields.high = b.high;
        fields.low = b.low;
        reference::Lines lines;
        reference::KdjLines(fields, static_cast<int>(b.close.size()), lines);
        k = lines["K"];
        d = lines["D"];
    };
    const std::vector<std::string> kCrossesD = Loop(0x1101, [&](const Bars& b) {
        std::vector<double> k, d;
        kdj(b, k, d);
        return CrossesUp(k, d, b.dates, from, to);
    });
    const std::vector<std::string> both = Loop(0x1101, [&](const Bars& b) {
        std::vector<double> k, d;
        kdj(b, k, d);
        const std::vector<double> ma5 = Ma(b.close, 5), ma10 = Ma(b.close, 10);
        for (size_t i = 1; i < b.dates.size(); ++i) {
            if (b.dates[i] < from || b.dates[i] > to) continue;
            // A window of a single day asks whether the cross happens on this very bar. Two tests
            // over the whole range would also select a stock whose averages cross on one day and
            // whose KDJ lines cross on another.
            const bool cross = CrossesUp(ma5, ma10, b.dates, b.dates[i], b.dates[i]);
            const bool kdjCross = CrossesUp(k, d, b.dates, b.dates[i], b.dates[i]);
            if (cross && kdjCross) return true;
        }
        return false;
    });
    ASSERT_FALSE(kCrossesD.empty());
    std::vector<std::string> indicator, custom;
    WindowScript script;
    script.Then(kTitle, [&](HWND dialog) {
        ChooseRange(dialog, kChooseRange, {0x1101});
        Check(dialog, kUseDates, true);
        SetText(dialog, kStartDate, CString::Formatted("%d", from));
        SetText(dialog, kEndDate, CString::Formatted("%d", to));
        // The tab comes first because kFormula is used on several pages, and then formula, line,
        // kind and other line follow in that order.
        ChooseTab(dialog, kPages, 1);
        ASSERT_TRUE(Choose(dialog, kFormula, "KDJ"));
        ASSERT_TRUE(Choose(dialog, kLine, "K"));
        ASSERT_TRUE(Choose(dialog, kKind, "上穿"));
        ASSERT_TRUE(Choose(dialog, kOther, "D"));
        // This item is not needed for the indicator run; it stays in the window as the first of
        // the two items for the custom run.
        Click(dialog, kAddItem);
        Click(dialog, kRun);
    });
    script.When(kTitle, Ended, [&](HWND dialog) {
        indicator = Codes(dialog);
        ChooseTab(dialog, kPages, 0);
        ASSERT_TRUE(Choose(dialog, kFormula, "均线金叉"));
        Click(dialog, kAddItem);
        ChooseTab(dialog, kPages, 2);
        EXPECT_EQ(Rows(dialog, kItems, 1).size(), 2u);
        Check(dialog, kAllItems, true);
        Click(dialog, kRun);
    });
    script.When(kTitle, Ended, [&](HWND dialog) {
        custom = Codes(dialog);
        Click(dialog, IDCANCEL);
    });
    Open(script);
    EXPECT_EQ(indicator, kCrossesD);
    EXPECT_EQ(custom, both);
}

}  // namespace
