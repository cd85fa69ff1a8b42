// The report page: the keyboard wizard's numbers as F-keys for its grid,
// the wizard's pick, messages for the grid and the default report.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/PendingKeyInput.h"
#include "app/ui/ProgramGlobals.h"
#include "data/MarketRegistry.h"
#include "chart/framework/TableWindowOps.h"
#include "pages/ViewReport.h"
#include "platform/ui/Messages.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

using pagetest::Description;

// A window that keeps the keys and user messages it is sent.
class RecordingGrid : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> keys;
    std::vector<UINT> messages;
    // Keys are noted and still go to the base, while messages from WM_USER upward end here with
    // 77. That range also takes in g_uMsgCommData, which the last test of the report page relies
    // on.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN) keys.emplace_back(wParam, lParam);
        if (message >= WM_USER) {
            messages.push_back(message);
            return 77;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class RecordingReport : public CViewReport {
public:
    std::vector<UINT> keys;
    // The 55 shows that the page's own key handling answered, as opposed to the 77 of the grid
    // window.
    int HandleKeyDown(UINT key, UINT, UINT) override {
        keys.push_back(key);
        return 55;
    }
};

class ViewReportTest : public pagetest::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        marketfixtures::AddMarket(0x4101, {marketfixtures::MakeCode(0x4101, "CU0001", "沪铜连续")});
        TableWindowOps ops;
        // The flag is read at each call and not when the operation is installed, so a test can
        // take the grid away halfway through.
        ops.grid = [this](CWnd*) -> CWnd* { return hasGrid ? &grid : nullptr; };
        ops.show = [this](CWnd*, CWnd*, const CStockParam& d) { shown.push_back(d); };
        ops.request = [this](CWnd*) { ++requests; };
        // These operations are global and their lambdas hold the fixture's address. The former set
        // is kept here and must be put back before the fixture goes.
        previous = SetTableWindowOps(std::move(ops));
        page = NewPage<RecordingReport>();
        // The windows are nested as page, table and grid. Table and grid are members of the
        // fixture, so their objects are not freed with their windows.
        ASSERT_TRUE(table.Create(nullptr, "table", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), page, 101));
        ASSERT_TRUE(grid.Create(nullptr, "grid", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &table, 102));
        page->m_hMainTable = table.GetSafeHwnd();
    }
    void TearDown() override {
        // A text left over from one test would turn the next test's confirming Enter into a
        // number, so it is cleared first.
        ClearPendingKeyInput();
        SetTableWindowOps(std::move(previous));
        ClearMarkets();
        PageFixture::TearDown();
    }
    // The text must be in place before the key arrives, because the page reads it while it handles
    // the Enter. The lParam 0x1000 marks an Enter from the wizard; a plain one is sent with 1
    // further down.
    void Confirm(const char* text) {
        GetPendingKeyInput().SetText(text);
        page->SendMessage(WM_KEYDOWN, VK_RETURN, 0x1000);
    }
    TableWindowOps previous;
    RecordingReport* page = nullptr;
    CWnd table;
    RecordingGrid grid;
    bool hasGrid = true;
    std::vector<CStockParam> shown;
    int requests = 0;
};

TEST_F(ViewReportTest, TwoDigitWizardNumbersAreFKeysForTheGrid) {
    struct Case {
        const char* text;
        std::vector<std::pair<WPARAM, LPARAM>> gridKeys;
        std::vector<UINT> pageKeys;
    };
    // Exactly two digits count. "06" becomes VK_F1 + 5 = VK_F6 and keeps the lParam 0x1000. "07"
    // and "08" are swallowed, reaching neither grid nor page. "09", "3" and "123" are no such
    // numbers and stay an Enter for the page.
    const Case cases[] = {
        {"01", {{VK_F1, 0x1000}}, {}}, {"03", {{VK_F3, 0x1000}}, {}}, {"06", {{VK_F6, 0x1000}}, {}},
        {"07", {}, {}},                {"08", {}, {}},                {"09", {}, {VK_RETURN}},
        {"123", {}, {VK_RETURN}},      {"3", {}, {VK_RETURN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        grid.keys.clear();
        page->keys.clear();
        Confirm(c.text);
        EXPECT_EQ(grid.keys, c.gridKeys);
        EXPECT_EQ(page->keys, c.pageKeys);
    }
    // Without a grid the page's own key handling gets the F-key.
    hasGrid = false;
    page->keys.clear();
    Confirm("03");
    EXPECT_EQ(page->keys, std::vector<UINT>{VK_F3});
    // A plain Enter is the page's.
    page->keys.clear();
    page->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(page->keys, std::vector<UINT>{VK_RETURN});
}

TEST_F(ViewReportTest, WizardPicksAndGridMessages) {
    page->SetPageRequest(Description(130, 0x8100, 0x1101, "600000"));
    StockPick future;
    future.code.m_wMarket = 0x4101;
    // Copied from the future with only the market replaced, so the market is the one thing that
    // tells the two picks apart.
    StockPick share = future;
    share.code.m_wMarket = 0x1201;
    EXPECT_EQ(page->OnStockChosen(0x1001, &future), 55) << "0x1001 is always the page's Enter";
    EXPECT_EQ(page->OnStockChosen(0x1000, &share), 55);
    // The shown stock belongs to 0x1101. The share's 0x1201 is of the same kind and goes through
    // Enter, while 0x4101 is not, so the command is handed back.
    EXPECT_EQ(page->OnStockChosen(0x1000, &future), 0x1000);
    EXPECT_EQ(page->OnStockChosen(0x1002, &share), 0);
    EXPECT_EQ(page->OnStockChosen(0x1000, nullptr), 0);

    // The 77 is the grid's own reply, so the page passes the message on and returns what the grid
    // answers. Without a grid the result is 0.
    EXPECT_EQ(page->SendPageMessage(WM_USER + 5, 1, 2), 77);
    EXPECT_EQ(grid.messages, std::vector<UINT>{WM_USER + 5});
    hasGrid = false;
    EXPECT_EQ(page->SendPageMessage(WM_USER + 5, 1, 2), 0);
}

TEST_F(ViewReportTest, TheDefaultReportDropsTheNameAndLoadsKind130) {
    // Starts from another report kind and gives it a name, so that both the change to 130 and the
    // dropped name can be seen.
    CStockParam named = Description(272, 0x8100, 0x1101, "");
    named.SetName32("ABC");
    page->SetPageRequest(named);
    EXPECT_EQ(page->ShowDefaultReport(1), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].m_lId, 130);
    EXPECT_EQ(shown[0].GetName32(), "");
    // The name must go from the page's own request as well as from the description handed to the
    // table, otherwise it would return with the next use of the request.
    EXPECT_EQ(page->GetPageRequest().GetName32(), "");
    EXPECT_EQ(requests, 1);

    // Without a table nothing is loaded.
    page->m_hMainTable = nullptr;
    EXPECT_EQ(page->ShowDefaultReport(1), 0);
    EXPECT_EQ(shown.size(), 1u);
    // Both counters keep their earlier values, so the call without a table neither shows a
    // description nor asks for data.
    EXPECT_EQ(requests, 1);
}

}  // namespace

// On a split page the frame collects the requests of every unit in one group
// and another unit hands the answers on by DispatchAnswer: the table's
// request must be in the page's requests and its answer must reach it.
TEST_F(ViewReportTest, TheTableTakesPartInThePageRequestsAndAnswers) {
    // Starts from a copy of the installed operations and replaces only the one needed here, so the
    // fixture's grid, show and request stay in force.
    TableWindowOps ops = GetTableWindowOps();
    std::vector<CWnd*> asked;
    ops.appendRequests = [&](CWnd* t, int, RequestPacketList& packets, RequestStockList&) {
        asked.push_back(t);
        packets.push_back({1, 2});
    };
    TableWindowOps kept = SetTableWindowOps(std::move(ops));
    RequestStockList codes;
    RequestPacketList packets;
    page->BuildRequests(1, codes, packets);
    // Put back at once, because the temporary operation refers to a local list that ends with this
    // test.
    SetTableWindowOps(std::move(kept));
    EXPECT_EQ(asked, std::vector<CWnd*>{&table});
    EXPECT_EQ(packets, (RequestPacketList{{1, 2}}));

    // A second recording window stands in as the main table, since the fixture's table is a plain
    // window that records nothing.
    RecordingGrid answers;
    ASSERT_TRUE(answers.Create(nullptr, "answers", WS_CHILD, CRect(0, 0, 10, 10), page, 103));
    page->m_hMainTable = answers.GetSafeHwnd();
    EXPECT_EQ(page->DispatchAnswer(0, 1), 77);
    EXPECT_EQ(answers.messages, std::vector<UINT>{g_uMsgCommData});
    // The local window is destroyed at the end of the test, so the page must not keep its handle.
    page->m_hMainTable = table.GetSafeHwnd();
}
