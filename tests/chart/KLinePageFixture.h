// A K-line page of 600000 on a recording host, with a formula library the
// test fills and bars the test hands it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/FormulaLibraryAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "tests/data/StoreFixtures.h"
#include "tests/formula/EngineFixture.h"
#include "TestPageView.h"
#include "tests/support/FormulaMapSlot.h"

namespace klinetest {

// Records the services the page asks of its page view.
class PageCommandHost : public charttest::TestPageView {
public:
    // Command 28729 fills the record's window handle from a window this host creates and owns, and
    // answers 1. The handle stays good until the next such command replaces editWindow. With
    // makeWindow off, or a null record, the command falls through to the preset answer.
    int OnPageCommand(UINT command, void* record) override {
        commands.push_back(command);
        if (command == 28729 && record && makeWindow) {
            auto* request = static_cast<DataEditRequest*>(record);
            editWindow = std::make_unique<charttest::TestWindow>();
            *request->m_pWindow = editWindow->GetSafeHwnd();
            return 1;
        }
        return answer;
    }
    int OnObjectNotify(int code, void* record) override {
        // The notice is copied by value, so a test can read it after the page's call has returned.
        if (code == kCursorBarNotify && record) cursorNotices.push_back(*static_cast<const CursorBarNotice*>(record));
        return 0;
    }
    // The property service: answered by the case's hook when it sets one.
    INT_PTR ShowDrawingProperties(const DrawingPropertyRecord* records) override {
        return properties ? properties(records) : 0;
    }
    std::function<INT_PTR(const DrawingPropertyRecord*)> properties;
    std::vector<UINT> commands;
    std::vector<CursorBarNotice> cursorNotices;
    int answer = 0;
    bool makeWindow = true;
    std::unique_ptr<charttest::TestWindow> editWindow;
};

class KLinePageFixture : public storefixtures::StoreTest {
protected:
    // library starts null and is passed on straight after OpenFormulaEngine, so the engine has to
    // be opened before UseFormulaMap1 and before a test calls AddFormula.
    void SetUp() override {
        StoreTest::SetUp();
        OpenFormulaEngine(functions, library);
        InstallFormulaLibraryHooks();
        testsupport::UseFormulaMap1(library);
        marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行"),
                                           marketfixtures::MakeCode(0x1101, "600036", "招商银行"),
                                           marketfixtures::MakeCode(0x1101, "600519", "贵州茅台"),
                                           marketfixtures::MakeCode(0x1101, "601398", "工商银行"),
                                           marketfixtures::MakeCode(0x1101, "601988", "中国银行")});
        host.window.MoveWindow(0, 0, 800, 600);
    }
    // The page goes first, while the formula library and the store are still up; the rest is
    // undone in the reverse order of SetUp.
    void TearDown() override {
        page.reset();
        testsupport::ReleaseFormulaMap1();
        CloseFormulaEngine(functions, library);
        StoreTest::TearDown();
    }
    static StockInfo StockOf(const char* code) {
        StockInfo s{};
        s.m_code = marketfixtures::Code(0x1101, code);
        return s;
    }
    CExpression* AddFormula(const char* name, const char* text, int type = CExpression::kIndicator,
                            DWORD flags = 0) {
        return AddLibraryFormula(library, name, text, type, flags);
    }
    // The default page of 600000 laid out in 800 x 600, with bars of n days
    // (page mode 1: the compact page).
    CCutTechAnalysis& MakePage(int bars = 0, int pageMode = 0) {
        stock = StockOf("600000");
        KLinePageArgs args;
        args.stock = &stock;
        args.host = &host;
        args.pageMode = pageMode;
        page = std::make_unique<CCutTechAnalysis>(args);
        page->OnInitialUpdate(&host, 1);
        page->SetRectOnHost(CRect(0, 0, 800, 600), &host);
        if (bars > 0) Feed(bars);
        return *page;
    }
    // Gives bar i the date i days after 1 January 2020, so bar 59 falls on 20200229 and bar 60 on
    // 20200301.
    void Feed(int n) {
        std::vector<uint32_t> dates;
        for (int i = 0; i < n; ++i) dates.push_back(DayAfter(20200101, i));
        std::vector<BarRecord> bars = storefixtures::BarsOn(dates);
        page->MergeBars(*page->m_pMainBuffer, bars.data(), n, &host);
    }
    // Weekdays only would change nothing here: one calendar day per bar.
    static uint32_t DayAfter(uint32_t start, int days) {
        int y = static_cast<int>(start / 10000), m = static_cast<int>(start / 100 % 100), d = static_cast<int>(start % 100);
        static const int lengths[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        for (int i = 0; i < days; ++i) {
            const int length = m == 2 ? ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 29 : 28) : lengths[m - 1];
            if (++d > length) {
                d = 1;
                if (++m > 12) m = 1, ++y;
            }
        }
        return static_cast<uint32_t>(y * 10000 + m * 100 + d);
    }
    // Names of the figures group by group ("NAME" of each indicator).
    std::vector<std::vector<std::string>> Names() const {
        std::vector<std::vector<std::string>> out;
        for (IFigureGroup* g : page->m_groups) {
            auto* group = dynamic_cast<CDragObjManager*>(g);
            std::vector<std::string> names;
            for (int i = 0; group && i < group->GetCount(); ++i) {
                auto* figure = dynamic_cast<CDrawTechKLine*>(group->GetMemberAt(i));
                names.push_back(figure && figure->GetTechIndicator() ? figure->GetTechIndicator()->GetName().GetString()
                                                                     : "");
            }
            out.push_back(names);
        }
        return out;
    }

    CExpressionMap* library = nullptr;
    CExpressionMap* functions = nullptr;
    CFrameDataSinkBase sink;
    PageCommandHost host;
    StockInfo stock{};
    // Declared after host and stock, so it is also destroyed before them.
    std::unique_ptr<CCutTechAnalysis> page;
};

}  // namespace klinetest
