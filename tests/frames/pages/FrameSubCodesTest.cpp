// The "NUV_GET_NUVMAIN" sub-codes by which plug-ins and outside programs ask
// a page frame for its data again: 100 and 102 the page's requests, 2 also
// the quote report page (and its information-tree request), 104 the page's
// requests after the account answer; 4 a stock list for the table of the
// page in front. The "Compile Data" codes of the formula plug-in's windows:
// 22 and 34 register them, 70 shows a period report on the analysis page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "pages/PageTemplates.h"
#include "app/ui/ProgramGlobals.h"
#include "frames/VqMultiDocTemplate.h"
#include "data/MarketRegistry.h"
#include "comm/RequestSending.h"
#include "frames/VqChildFrame.h"
#include "pages/VqDoc.h"
#include "pages/VqDocManager.h"
#include "chart/framework/TableWindowOps.h"
#include "pages/ViewReportAnalysis.h"
#include "frames/FrameAnswerRoad.h"
#include "frames/PageReRequest.h"
#include "frames/TaskCodes.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// A page that counts how often it was asked for its data again.
class CountingPage : public CViewCutPage {
    // SetUp names this class through RUNTIME_CLASS, so the document template can create a page of
    // it by itself when the frame opens the report page.
    DECLARE_DYNCREATE(CountingPage)
public:
    void RerequestData() override {
        ++asked;
        // The flag has to be read inside the call: it is down again once the message has been
        // handled, as the first test checks after its loop.
        raised.push_back(IsPageReRequestRaised());
    }
    int asked = 0;
    std::vector<bool> raised;  // the re-request flag at each request
};
IMPLEMENT_DYNCREATE(CountingPage, CViewCutPage)

class FrameSubCodesTest : public pagetest::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        home = testsupport::MakeScratchDir("framesubcodes");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        CVqDocManager::ClearPageTemplates();
        manager = new CVqDocManager;
        app.m_pDocManager = manager;
        auto* report = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CVqChildFrame),
                                               RUNTIME_CLASS(CountingPage));
        manager->AddDocTemplate(report);
        // CountingPage stands in for the quote report page here, so a test can recognise the page
        // that sub-code 2 opens by its class. Without this entry that sub-code would have no
        // template to open.
        CVqDocManager::SetPageTemplate(26201, report);
        // Only the first two bytes of a request, its type, are kept. Calls without data or with
        // fewer than two bytes leave no trace in the list, and the answer 1 reports each call as
        // sent.
        SetServerRequestRecorder([this](const void* data, int length, int, int) {
            if (data && length >= 2) {
                uint16_t type = 0;
                std::memcpy(&type, data, 2);
                sent.push_back(type);
            }
            return 1;
        });
        page = NewPage<CountingPage>(frame);
        // The sub-codes go to the frame's current page, so the counting page has to be made
        // current before a test sends one.
        frame->m_hCurrentPage = page->GetSafeHwnd();
    }
    void TearDown() override {
        // The recorder holds a pointer to this fixture, so it is taken out before anything it
        // could write to goes away.
        SetServerRequestRecorder({});
        app.m_pMainWnd = nullptr;
        if (main && ::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
        main = nullptr;
        CVqDocManager::ClearPageTemplates();
        ClearMarkets();
        PageFixture::TearDown();
    }
    // The message number is also the base of its own sub-codes: sub-code 100 travels as a wParam
    // of g_uMsgGetNuvMain + 100. A wParam of plain 0 is a different question, which the first test
    // uses to get the value to compare with.
    LRESULT SubCode(int code) {
        return frame->SendMessage(g_uMsgGetNuvMain, g_uMsgGetNuvMain + static_cast<UINT>(code), 0);
    }
    // The quote report page's frame, when it was opened (the active frame then).
    CVqChildFrame* ReportFrame() {
        // The cast gives null when no frame is active or the active one is of another class. The
        // fixture's own frame is filtered out too, so null means that no further page was opened.
        auto* active = dynamic_cast<CVqChildFrame*>(main->MDIGetActive());
        return active && active != frame ? active : nullptr;
    }

    std::string home;
    CVqDocManager* manager = nullptr;
    CountingPage* page = nullptr;
    std::vector<uint16_t> sent;
};

TEST_F(FrameSubCodesTest, ThePageAsksAgainAndTheFirstRequestsOpenTheReportPage) {
    const LRESULT sink = frame->SendMessage(g_uMsgGetNuvMain, 0, 0);
    ASSERT_NE(sink, 0);
    // Each sub-code answers with the same value as the plain message, so a caller gets its result
    // whichever code it sends.
    for (int code : {100, 102, 104}) EXPECT_EQ(sink, SubCode(code)) << code;
    EXPECT_EQ(page->asked, 3);
    EXPECT_EQ(page->raised, (std::vector<bool>{false, false, true})) << "raised for 104 only";
    EXPECT_FALSE(IsPageReRequestRaised());
    EXPECT_EQ(ReportFrame(), nullptr);
    EXPECT_TRUE(sent.empty());

    // The counter goes from 3 to 4 because sub-code 2 also asks the page in front. The opened
    // report page is an object of its own with its own counter.
    EXPECT_EQ(sink, SubCode(2));
    EXPECT_EQ(page->asked, 4);
    ASSERT_NE(ReportFrame(), nullptr);
    EXPECT_NE(dynamic_cast<CountingPage*>(ReportFrame()->GetActiveCutPage()), nullptr);
    // Without an information provider the report page's information-tree
    // request has no path to ask for: nothing goes out.
    EXPECT_TRUE(sent.empty());
}

TEST_F(FrameSubCodesTest, AStockListGoesToTheTableOfThePageInFrontOnly) {
    std::vector<std::pair<CWnd*, std::vector<const StockInfo*>>> shown;
    TableWindowOps ops;
    ops.showStocks = [&](CWnd* table, const std::vector<const StockInfo*>& stocks) { shown.emplace_back(table, stocks); };
    // The table operations are shared by the whole process, and the new ones write into a local
    // vector. The previous set is kept here and put back at the end of the test.
    TableWindowOps previous = SetTableWindowOps(std::move(ops));
    const MarketCodeRecord code = marketfixtures::MakeCode(0x1101, "600000", "");
    const StockInfo* stock = FindStock(&code.m_code, false);
    ASSERT_NE(stock, nullptr);
    const std::vector<const StockInfo*> list{stock};
    // The lParam carries the address of the list itself. SendMessage returns only after the frame
    // has handled it, so a local vector lives long enough.
    const auto send = [&](LPARAM lParam) {
        return frame->SendMessage(g_uMsgGetNuvMain, g_uMsgGetNuvMain + 4, lParam);
    };
    EXPECT_EQ(send(reinterpret_cast<LPARAM>(&list)), 0) << "the page shows no table";
    CWnd table;
    // A bare window is enough as the table, since the replaced showStocks only notes which window
    // it was given.
    ASSERT_TRUE(table.Create(nullptr, "table", WS_CHILD, CRect(0, 0, 10, 10), page, 101));
    page->m_hMainTable = table.GetSafeHwnd();
    EXPECT_EQ(send(reinterpret_cast<LPARAM>(&list)), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, &table);
    EXPECT_EQ(shown[0].second, list);
    EXPECT_EQ(send(0), 1) << "no list: nothing handed on";
    EXPECT_EQ(shown.size(), 1u);
    // The table is a local window that ends with this test, so the page must not keep its handle.
    page->m_hMainTable = nullptr;
    SetTableWindowOps(std::move(previous));
}

TEST_F(FrameSubCodesTest, PluginWindowsRegisterAndAValueOpensThePeriodReportOnTheAnalysisPage) {
    CWnd selection, blocks;
    ASSERT_TRUE(selection.Create(nullptr, "s", WS_CHILD, CRect(0, 0, 1, 1), page, 102));
    ASSERT_TRUE(blocks.Create(nullptr, "b", WS_CHILD, CRect(0, 0, 1, 1), page, 103));
    EXPECT_EQ(frame->OnCompileData(22, reinterpret_cast<LPARAM>(selection.GetSafeHwnd())), 0);
    EXPECT_EQ(frame->OnCompileData(34, reinterpret_cast<LPARAM>(blocks.GetSafeHwnd())), 0);
    EXPECT_EQ(frame->OnCompileData(34, 0), 0);
    EXPECT_EQ(SelectionWindowSlot(), selection.GetSafeHwnd());
    EXPECT_EQ(BlockListWindowSlot(), blocks.GetSafeHwnd()) << "a null window keeps the registered one";
    // The slots outlive the test while both windows are local, so the handles are cleared as soon
    // as they have been compared.
    SelectionWindowSlot() = BlockListWindowSlot() = nullptr;

    auto* analysis = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CVqChildFrame),
                                             RUNTIME_CLASS(CViewReportAnalysis));
    manager->AddDocTemplate(analysis);
    CVqDocManager::SetPageTemplate(26024, analysis);
    page->SetPageRequest(pagetest::Description(1, 0, 0x1101, "600000"));
    // The frame takes its value from bytes 8 to 11 of the record, so twelve bytes are the least it
    // may be handed. Here these four bytes hold 5 and the rest stay zero.
    BYTE record[12] = {};
    const int32_t value = 5;
    std::memcpy(record + 8, &value, sizeof value);
    // A null record is answered with 0 and opens no page.
    EXPECT_EQ(frame->OnCompileData(70, 0), 0);
    EXPECT_EQ(ReportFrame(), nullptr);
    EXPECT_EQ(frame->OnCompileData(70, reinterpret_cast<LPARAM>(record)), 1);
    ASSERT_NE(ReportFrame(), nullptr);
    auto* view = dynamic_cast<CViewReportAnalysis*>(ReportFrame()->GetActiveCutPage());
    ASSERT_NE(view, nullptr);
    const CStockParam shown = view->GetPageRequest();
    int32_t at8 = 0;
    // The 5 from offset 8 of the record is expected at offset 8 of the new page's request, read as
    // raw bytes because the test goes by position and not by a field.
    std::memcpy(&at8, reinterpret_cast<const BYTE*>(&shown) + 8, sizeof at8);
    EXPECT_EQ(shown.m_lId, 136);
    EXPECT_EQ(at8, 5);
}

}  // namespace
