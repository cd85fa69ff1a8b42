// The formula plug-in's selection and test windows over the off-screen
// main window on a demo folder, with what their results are checked
// against: the day bars of the demo's bar files and plain loops over them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/CVqDisk.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "tasks/RangeExpansion.h"
#include "dialogs/blocks/DlgSelectRange.h"
#include "tasks/TaskEngine.h"
#include "tests/shell/StartupFixture.h"
#include "tests/shell/WindowScript.h"
#include "tests/formula/IndicatorReference.h"
#include "tools/demodata/DemoDataMaker.h"

namespace selection {

struct Bars {
    std::vector<int> dates;
    std::vector<double> close, high, low;
};

inline Bars DayBars(const StockInfo& stock) {
    Bars b;
    const BarArray* bars = CVqDisk::LoadDayBars(stock.m_code);
    const double unit = GetPriceUnitOfCode(&stock.m_code);
    for (int i = 0; bars && i < bars->m_nCount; ++i) {
        b.dates.push_back(static_cast<int>(bars->m_pBars[i].m_dwDate));
        b.close.push_back(bars->m_pBars[i].m_nClose / unit);
        b.high.push_back(bars->m_pBars[i].m_nHigh / unit);
        b.low.push_back(bars->m_pBars[i].m_nLow / unit);
    }
    return b;
}

inline std::vector<double> Ma(const std::vector<double>& x, int n) {
    std::vector<double> out(x.size());
    reference::Ma(x.data(), static_cast<int>(x.size()), n, out.data());
    return out;
}

// The bars (within the window, or the last one without it) where a crosses
// above b.
inline bool CrossesUp(const std::vector<double>& a, const std::vector<double>& b, const std::vector<int>& dates, int from,
               int to) {
    for (size_t i = 1; i < a.size(); ++i) {
        if (from ? dates[i] < from || dates[i] > to : i + 1 != a.size()) continue;
        const double a0 = a[i - 1], b0 = b[i - 1], a1 = a[i], b1 = b[i];
        if (!reference::Has(a0) || !reference::Has(b0) || !reference::Has(a1) || !reference::Has(b1)) continue;
        if (a0 <= b0 && a1 > b1) return true;
    }
    return false;
}

class SelectionWindowTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        CMainFrame::s_askBeforeExit = 0;
        ASSERT_EQ(demodata::MakeDemoFolder(home, Options(), nullptr), demodata::DemoResult::Made);
        ASSERT_TRUE(app->InitInstance());
        main = app->m_pMainWnd;
        ASSERT_NE(main, nullptr);
        ProcessPendingEvents();
        rangeAnswer = SelectRangeAnswer::Set([this](CDlgSelectRange& chooser) {
            offered = chooser.m_current;
            chooser.m_chosen.clear();
            for (const RangeEntry& entry : CDlgSelectRange::Offered())
                if (std::find(chosenKinds.begin(), chosenKinds.end(), entry.m_nKind) != chosenKinds.end() ||
                    (entry.m_nKind == RangeEntry::kBlock &&
                     std::find(chosenNames.begin(), chosenNames.end(), entry.m_strText) != chosenNames.end()))
                    chooser.m_chosen.push_back(entry);
            return IDOK;
        });
    }
    // The demo folder's size.
    virtual demodata::DemoOptions Options() const {
        demodata::DemoOptions options;
        options.stocksPerMarket = 30;
        options.dayCount = 80;
        options.minuteDays = 1;
        return options;
    }
    void TearDown() override {
        SelectRangeAnswer::Set(rangeAnswer);
        SetTaskBarLoader(nullptr);
        SetTaskEvaluatorCount(0);
        StartupTest::TearDown();
    }
    // Opens a window from the 公式 menu; the script drives it and closes it.
    void Open(WindowScript&, UINT command = 29864) {
        main->SendMessage(WM_COMMAND, command, 0);
        ProcessPendingEvents();
        EXPECT_TRUE(WindowScript::Done());
    }
    // The stocks of the market kind in code order, as the program lists a
    // range (an earlier start-up in the same process may have left other
    // records in the market tables).
    static std::vector<const StockInfo*> KindStocks(uint16_t kind) {
        const std::vector<RangeEntry> range{{"", static_cast<int32_t>(kind)}};
        ExpandRangeToStockList(&range, nullptr);
        return std::vector<const StockInfo*>(RangeStockList().begin(), RangeStockList().end());
    }
    // The codes the loop selects among the kind's stocks.
    template <class Select>
    static std::vector<std::string> Loop(uint16_t kind, Select select) {
        std::vector<std::string> codes;
        for (const StockInfo* stock : KindStocks(kind))
            if (select(DayBars(*stock))) codes.push_back(stock->GetCode().GetString());
        return codes;
    }
    // Chooses the range through the window's button (the chooser answered
    // with the kinds).
    void ChooseRange(HWND dialog, int button, std::vector<int32_t> kinds) {
        chosenKinds = std::move(kinds);
        script::Click(dialog, button);
    }
    CWnd* main = nullptr;
    std::vector<int32_t> chosenKinds;
    std::vector<CString> chosenNames;  // blocks
    std::vector<RangeEntry> offered;
    SelectRangeAnswer::Runner rangeAnswer;
};

}  // namespace selection
