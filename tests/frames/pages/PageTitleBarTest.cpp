// The page title bar and the detail page that carries it: the title text,
// which bar the page menu leaves shown, keys typed in the bar, the table
// below the bar, and the stocks the detail page shows and hands on.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/PendingKeyInput.h"
#include "data/MarketRegistry.h"
#include "chart/framework/TableWindowOps.h"
#include "grid/table/SuperTitle.h"
#include "pages/ViewDetail.h"
#include "pages/ViewReportAnalysis.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

// A page that keeps the keys it is sent.
class KeyPage : public CViewCutPage {
public:
    std::vector<UINT> keys;
    // Recorded first and then passed on, so the page still handles the key as usual.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override {
        keys.push_back(key);
        CViewCutPage::OnKeyDown(key, repeat, flags);
    }
};

// A detail page that records the stocks it hands to its linked panes.
class RecordingDetail : public CViewDetail {
public:
    // Keeps the pointers themselves, so a test can check that the very record found in the market
    // data was handed on.
    std::vector<std::pair<UINT, const StockInfo*>> handed;
    // Does not call the base class: no linked panes are needed, and the answer is 1 as if one had
    // taken the stock.
    int ShowStockInLinkedPanes(UINT key, const StockInfo* stock, int, int) override {
        handed.emplace_back(key, stock);
        return 1;
    }
};

// A table window that keeps the bar commands the page hands it.
class CommandTable : public CWnd {
public:
    std::vector<WPARAM> commands;
    LRESULT answer = 1;
    // Only the offer of a bar command is caught and answered. Other messages go to CWnd, so
    // creating, moving and destroying the window work as usual.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == CSuperTitle::kOfferCommandMessage) {
            commands.push_back(wParam);
            return answer;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class PageTitleBarTest : public pagetest::PageFixture {
protected:
    // The market registry, the table operations and the pending key input are shared by the whole
    // program. The registry is emptied first so that exactly these two stocks are known, and
    // TearDown resets all three.
    void SetUp() override {
        PageFixture::SetUp();
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        marketfixtures::AddMarket(0x1200, {marketfixtures::MakeCode(0x1200, "2A01", "深证成指")});
        TableWindowOps ops;
        ops.show = [this](CWnd*, CWnd*, const CStockParam& d) { shown.push_back(d); };
        // Answers with whatever the test put in tab. With hasTab off it fails, and the page has to
        // choose a kind by itself.
        ops.currentReportTab = [this](CWnd*, CStockParam& d) {
            if (!hasTab) return false;
            d = tab;
            return true;
        };
        ops.request = [this](CWnd*) { ++requests; };
        previous = SetTableWindowOps(std::move(ops));
    }
    void TearDown() override {
        ClearPendingKeyInput();
        SetTableWindowOps(std::move(previous));
        ClearMarkets();
        PageFixture::TearDown();
    }
    static StockCode Code(WORD market, const char* text) {
        // Zeroed first, so that codes with the same market and text do not differ in unused bytes.
        StockCode code{};
        code.m_wMarket = market;
        code.SetCodeText(text);
        return code;
    }
    // Attaches the fixture's one table window by handle, as if the page had already shown a list.
    // As there is a single table member, a test can set up only one such page.
    RecordingDetail* DetailWithTable() {
        auto* page = NewPage<RecordingDetail>(nullptr, CRect(0, 0, 400, 300));
        EXPECT_TRUE(table.Create(nullptr, "table", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), page, 101));
        page->m_hMainTable = table.GetSafeHwnd();
        return page;
    }
    TableWindowOps previous;
    std::vector<CStockParam> shown;
    CStockParam tab{};
    bool hasTab = true;
    int requests = 0;
    CWnd table;
};

TEST_F(PageTitleBarTest, TheTitleNamesAKnownStockAndItsTrimmedCode) {
    auto* page = NewPage<KeyPage>();
    CSuperTitle bar(page, CSuperTitle::IDD_DETAIL, 1);
    ASSERT_NE(bar.GetSafeHwnd(), nullptr);
    // The two trailing blanks must neither spoil the lookup of the name nor appear between the
    // brackets of the title.
    const StockCode index = Code(0x1200, "2A01  ");
    const StockCode unknown = Code(0x1200, "9Z99");
    bar.SetTitle("成交明细", &index);
    EXPECT_EQ(bar.GetTitle(), CString("深证成指[2A01]-成交明细"));
    // SetUp registers no 9Z99, so the name and code part is dropped and the bare caption remains,
    // the same as with no code at all.
    bar.SetTitle("成交明细", &unknown);
    EXPECT_EQ(bar.GetTitle(), CString("成交明细"));
    bar.SetTitle("分价表", nullptr);
    EXPECT_EQ(bar.GetTitle(), CString("分价表"));
    // The template's label exists; missing items are skipped.
    EXPECT_NE(bar.GetDlgItem(CSuperTitle::IDC_DETAIL_LABEL), nullptr);
    // No item has the id 4711. Both calls must return quietly, because bars made from different
    // templates share the code that sets and shows items.
    bar.SetItemText(4711, "x");
    bar.ShowItem(4711, SW_HIDE);
    // Its height leaves room for the title font.
    CRect rect;
    // Starts at a height of 5 to show that the bar's height is added to the size rather than
    // stored over it: a title 20 high would give 25.
    CSize size(0, 5);
    bar.GetTitleRect(rect, &size);
    EXPECT_GT(rect.Height(), 10);
    EXPECT_EQ(size.cy, 5 + rect.Height());
}

TEST_F(PageTitleBarTest, ThePageMenuShowsOneBarAndTheSameIdTwiceHidesIt) {
    auto* page = NewPage<KeyPage>();
    CSuperTitle first(page, CSuperTitle::IDD_DETAIL, 1);
    CSuperTitle second(page, CSuperTitle::IDD_ANALYSIS, 1);
    first.SetPageMenu(5);
    EXPECT_TRUE(first.IsWindowVisible());
    EXPECT_EQ(CSuperTitle::Current(), &first);
    // The same id again acts as a toggle. After it the first bar is hidden, and the second one
    // below starts with no bar shown.
    first.SetPageMenu(5);
    EXPECT_FALSE(first.IsWindowVisible());
    second.SetPageMenu(7);
    EXPECT_TRUE(second.IsWindowVisible());
    second.SetPageMenu(-1);
    EXPECT_FALSE(second.IsWindowVisible());
    EXPECT_EQ(second.GetPageMenu(), -1);
    {
        // This bar is destroyed while it is the current one. The shared pointer must be cleared
        // along with it, or Current would go on answering a dead object.
        CSuperTitle gone(page, CSuperTitle::IDD_DETAIL, 1);
        gone.SetPageMenu(3);
    }
    EXPECT_EQ(CSuperTitle::Current(), nullptr);
}

TEST_F(PageTitleBarTest, AKeyTypedInTheBarReachesTheActivePageWhichBecomesTheActiveView) {
    auto* holder = NewPage<KeyPage>();
    auto* active = NewPage<KeyPage>();
    CSuperTitle bar(holder, CSuperTitle::IDD_DETAIL, 1);
    // Parent page and current page differ on purpose. The key must follow the frame's current
    // page, although the bar sits in holder and holder is the active view until then.
    frame->SetActiveView(holder);
    frame->m_hCurrentPage = active->GetSafeHwnd();
    MSG msg{bar.GetSafeHwnd(), WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
    // TRUE means the message is used up, so the dialog does not handle the key a second time.
    EXPECT_TRUE(bar.PreTranslateMessage(&msg));
    EXPECT_EQ(active->keys, std::vector<UINT>{VK_F5});
    EXPECT_TRUE(holder->keys.empty());
    EXPECT_EQ(frame->GetActiveView(), active);
    // Other messages are the dialog's.
    MSG click{bar.GetSafeHwnd(), WM_LBUTTONDOWN, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(bar.PreTranslateMessage(&click));
}

TEST_F(PageTitleBarTest, TheDetailPageKeepsItsTableBelowItsTitleBar) {
    RecordingDetail* page = DetailWithTable();
    CSuperTitle* bar = page->GetTitleBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(FindPageTitleBar(page), bar);
    EXPECT_GT(PageTitleBarHeight(page), 0);
    ASSERT_NE(bar->GetSafeHwnd(), nullptr);
    // The table was created only 10 by 10, so finding it filling the page afterwards proves that
    // the resize laid it out.
    page->MoveWindow(0, 0, 500, 320);
    CRect barRect, tableRect;
    bar->GetWindowRect(&barRect);
    table.GetWindowRect(&tableRect);
    // GetWindowRect answers in screen coordinates, so both rectangles are turned into the page's
    // own before they are compared.
    page->ScreenToClient(&barRect);
    page->ScreenToClient(&tableRect);
    EXPECT_EQ(barRect, CRect(0, 0, 500, barRect.Height()));
    EXPECT_EQ(tableRect, CRect(0, barRect.Height(), 500, 320));
}

TEST_F(PageTitleBarTest, TheDetailPageShowsAStockAndHandsATypedOneOnWithCode34) {
    RecordingDetail* page = DetailWithTable();
    // Kind 98 is neither 97 nor 102, the two that the page picks without a tab, so seeing it
    // proves that the tab decided.
    tab.m_lId = 98;
    const StockCode code = Code(0x1101, "600000");
    const StockInfo* stock = FindStock(&code, false);
    ASSERT_NE(stock, nullptr);

    // A stock dropped or shown by a linked page: shown in the tab's kind;
    // the low word of the flags asks for its data.
    EXPECT_EQ(page->ShowStockRecord(stock, 0x10000), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].m_lId, 98);
    EXPECT_EQ(shown[0].m_code.GetCode(), CString("600000"));
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(page->ShowStockRecord(stock, 1), 1);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(page->ShowStockRecord(nullptr, 1), 0);
    // ShowStockRecord alone hands nothing on, not even for a stock it did show. Only the typed
    // stock below goes to the linked panes.
    EXPECT_TRUE(page->handed.empty());

    // The wizard: an unknown code changes nothing; a known one is shown and
    // handed to the linked panes with code 34.
    frame->SetActiveView(page);
    frame->m_hCurrentPage = page->GetSafeHwnd();
    shown.clear();
    PendingKeyInput& input = GetPendingKeyInput();
    input.SetText("999999");
    // Text and code are set together, as finished typing would leave them. Market 0x1101 is
    // registered but holds no 999999, so the lookup fails on the code.
    input.m_code = Code(0x1101, "999999");
    page->SendMessage(WM_KEYDOWN, VK_RETURN, 0x1000);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(page->handed.empty());
    input.SetText("600000");
    input.m_code = stock->m_code;
    page->SendMessage(WM_KEYDOWN, VK_RETURN, 0x1000);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(page->handed.size(), 1u);
    EXPECT_EQ(page->handed[0].first, 34u);
    // The same pointer as FindStock answered: the pending input held just the code, and the page
    // looked the record up again.
    EXPECT_EQ(page->handed[0].second, stock);
}

TEST_F(PageTitleBarTest, WithoutACurrentTabTheDetailPageShowsTheTicksOfTheStocksMarket) {
    RecordingDetail* page = DetailWithTable();
    hasTab = false;
    // GetPageRequest gives access to the page's own description, so this changes it in place. Kind
    // 130 is a list, which cannot serve for a single stock's ticks.
    page->GetPageRequest().m_lId = 130;
    struct Case {
        StockCode code;
        LONG kind;
    } cases[] = {{Code(0x1101, "600000"), 97}, {Code(0x1200, "2A01"), 102}};
    // The market alone makes the difference: the stock of 0x1101 gets kind 97 and the index of
    // 0x1200 gets 102.
    for (const Case& c : cases) {
        const StockInfo* stock = FindStock(&c.code, false);
        ASSERT_NE(stock, nullptr);
        shown.clear();
        EXPECT_EQ(page->ShowStockRecord(stock, 0), 1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].m_lId, c.kind) << c.code.GetCode().GetString();
    }
}

TEST_F(PageTitleBarTest, TheAnalysisPagesBarHandsItsButtonsToTheTableShownAlone) {
    auto* page = NewPage<CViewReportAnalysis>(nullptr, CRect(0, 0, 700, 300));
    CSuperTitle* bar = page->GetTitleBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetSafeHwnd(), nullptr);
    EXPECT_EQ(FindPageTitleBar(page), bar);
    for (UINT id : {CSuperTitle::IDC_MARKET, CSuperTitle::IDC_DATE, CSuperTitle::IDC_ADD, CSuperTitle::IDC_INDICATOR,
                    CSuperTitle::IDC_BASE, CSuperTitle::IDC_SELECT, CSuperTitle::IDC_CLASS, CSuperTitle::IDC_MARKET_LABEL,
                    CSuperTitle::IDC_DATE_LABEL, CSuperTitle::IDC_ADD_LABEL})
        EXPECT_NE(bar->GetDlgItem(static_cast<int>(id)), nullptr) << id;

    // Without a table of its own a button does nothing.
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(CSuperTitle::IDC_DATE, BN_CLICKED), 0);
    CommandTable table;
    ASSERT_TRUE(table.Create(nullptr, "table", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), page, 101));
    page->m_hMainTable = table.GetSafeHwnd();
    // 日期 reaches the table, which opens its settings there.
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(CSuperTitle::IDC_DATE, BN_CLICKED), 0);
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(CSuperTitle::IDC_MARKET, BN_CLICKED), 0);
    // Each button arrives once, in the order pressed, and under its own control id rather than a
    // translated command.
    EXPECT_EQ(table.commands, (std::vector<WPARAM>{CSuperTitle::IDC_DATE, CSuperTitle::IDC_MARKET}));
    // The table keeps its place below the bar.
    page->MoveWindow(0, 0, 640, 320);
    CRect tableRect;
    table.GetWindowRect(&tableRect);
    page->ScreenToClient(&tableRect);
    EXPECT_EQ(tableRect, CRect(0, PageTitleBarHeight(page), 640, 320));
    // The table is a local that is destroyed at the end of this test, before the page, so the page
    // must not keep its handle.
    page->m_hMainTable = nullptr;
}

}  // namespace
