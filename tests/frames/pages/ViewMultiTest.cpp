// The multi-chart page: its layouts over the panes of its splitter, the
// page-wide keys, the ranking layout's request, answers and refresh, and
// pane lists kept per page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/PacketRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "data/MarketRegistry.h"
#include "grid/reports/RankingPane.h"
#include "pages/STSplitterWnd.h"
#include "pages/ViewMulti.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

using pagetest::Description;

// A ranking pane that records what the page asks of it.
class FakeRankingPane : public CWnd, public IRankingPane {
    // The tests hand the page only a runtime class, so the page has to be able to create the pane
    // from it. IMPLEMENT_DYNCREATE below supplies the other half of that mechanism.
    DECLARE_DYNCREATE(FakeRankingPane)
public:
    // Stays -1 until the page assigns a row, so a pane the layout forgot cannot be mistaken for
    // the pane of row 0.
    int row = -1;
    BYTE serial = 0;
    WORD market = 0;
    int answers = 0;
    BOOL ShowRankingRow(int index) override {
        row = index;
        return TRUE;
    }
    // Keeps the serial and the market for the test and returns a zeroed 36-byte packet with 0x05,
    // 0x02 and the serial in front. The ranking test builds its answers with the same three
    // leading bytes, so changing them here means changing them there.
    std::vector<BYTE> MakeRankingRequest(BYTE s, WORD m) override {
        serial = s;
        market = m;
        std::vector<BYTE> request(36, 0);
        request[0] = 0x05;
        request[1] = 0x02;
        request[2] = s;
        return request;
    }
    // Each pane reports 1 per answer. With nine panes in the ranking layout this gives the 9 that
    // the test expects from OnRankingAnswer.
    int TakeRankingAnswer(const BYTE*, int) override {
        ++answers;
        return 1;
    }
    UINT GetRankingKey() override { return 0x40000001; }
    // The page creates these panes on the heap, so the object frees itself with its window. For
    // the same reason this class must not be used for a local or a member.
    void PostNcDestroy() override { delete this; }
};
IMPLEMENT_DYNCREATE(FakeRankingPane, CWnd)

// A chart pane that counts the answers it is handed.
class CountingPane : public CViewMulti {
    DECLARE_DYNCREATE(CountingPane)
public:
    int answers = 0;
    // Counts without calling the base, so handing an answer to a pane has no other effect and the
    // number can be compared exactly.
    LRESULT DispatchAnswer(WPARAM, LPARAM) override {
        ++answers;
        return 0;
    }
};
IMPLEMENT_DYNCREATE(CountingPane, CViewMulti)

class ViewMultiTest : public pagetest::PageFixture {
protected:
    // Fills one market with ten codes and looks each one up again. The ASSERT stops a test from
    // running on a list with a null entry, because a fatal failure in SetUp skips the test body.
    void SetUp() override {
        PageFixture::SetUp();
        marketfixtures::AddMarket(0x1101, marketfixtures::NumberedCodes(0x1101, 10));
        for (int i = 0; i < 10; ++i) {
            char code[8];
            // Six digits and the terminator take seven of the eight bytes. For i = 3 the text is
            // "000003", which has to agree with what NumberedCodes produced or the lookup below
            // fails.
            std::snprintf(code, sizeof code, "%06d", i);
            StockCode c{};
            c.m_wMarket = 0x1101;
            c.SetCodeText(code);
            all.push_back(FindStock(&c, false));
            ASSERT_NE(all.back(), nullptr);
        }
    }
    void TearDown() override {
        ClearMarkets();
        PageFixture::TearDown();
    }
    CViewMulti* Page() { return NewPage<CViewMulti>(nullptr, CRect(0, 0, 800, 500)); }
    // The count must lie between 0 and 10, as the iterators are not checked against the end of the
    // list.
    std::vector<StockInfo*> First(int n) { return {all.begin(), all.begin() + n}; }
    // Reads the codes row by row from the left, the order in which the expected lists are written.
    // A pane that is no chart page gives "?", which keeps it apart from a chart page without a
    // stock, whose code is empty.
    static std::vector<std::string> Codes(CViewMulti* page) {
        std::vector<std::string> codes;
        ST_SplitterWnd* splitter = page->GetSplitter();
        for (int r = 0; r < splitter->GetRowCount(); ++r)
            for (int c = 0; c < splitter->GetColumnCount(); ++c) {
                auto* pane = dynamic_cast<CViewCutPage*>(splitter->GetPane(r, c));
                codes.push_back(pane ? pane->GetPageRequest().m_code.GetCode().GetString() : "?");
            }
        return codes;
    }
    // The message is sent and not posted, so the page has finished moving when the next line
    // checks it. The lParam of 1 is a repeat count of one.
    static void Key(CViewCutPage* pane, UINT key) { pane->SendMessage(WM_KEYDOWN, key, 1); }

    std::vector<StockInfo*> all;
};

TEST_F(ViewMultiTest, StockLayoutWrapsTheListFromTheShownStockAndLeavesSparePanes) {
    CViewMulti* page = Page();
    const std::vector<StockInfo*> three = First(3);
    const CStockParam description = Description(130, 0, 0x1101, "000001");
    // The list goes to the page before the split that fills the panes from it. The described stock
    // 000001 has index 1, so the panes take entries 1, 2 and 0, and the fourth stays without a
    // stock.
    page->GiveStockList(three);
    page->SplitPage(RUNTIME_CLASS(CViewMulti), kMultiChartPageId, &description, 0);
    EXPECT_EQ(page->GetLayoutStyle(), kLayoutStocks);
    EXPECT_EQ(Codes(page), (std::vector<std::string>{"000001", "000002", "000000", ""}));
    EXPECT_EQ(page->GetCurrentIndex(), 1);
    EXPECT_EQ(page->GetPanes().size(), 4u);
    // A report description becomes the intraday chart in every pane.
    CViewCutPage* first = page->GetPanes().front();
    EXPECT_EQ(first->GetPageRequest().m_lId, 96);
    EXPECT_EQ(first->GetPageRequest().m_lKind, 0x30);
    EXPECT_EQ(page->GetPageTitle(), "多股票组合");

    // Four panes over three stocks: a page key has nowhere to go.
    Key(first, VK_NEXT);
    EXPECT_EQ(page->GetCurrentIndex(), 1);

    // K-line descriptions keep their kind with a valid period.
    struct Case {
        // The low byte of the options is the period and 0x20000 accompanies it in the K-line
        // results. Period 3 survives as 0x20003, while 0 and 12 both become 6, the day period.
        // Kind 116 is not kept at all: it turns into the intraday kind 96 with 0x30, and its 3 is
        // dropped.
        LONG kind, options;
        LONG shownKind, shownOptions;
    } cases[] = {{105, 0, 105, 0x20006}, {105, 3, 105, 0x20003}, {105, 12, 105, 0x20006}, {116, 3, 96, 0x30}};
    for (const Case& c : cases) {
        const CStockParam k = Description(c.kind, c.options, 0x1101, "000000");
        // The same page is split anew in each round, and the list is given again each time before
        // the split.
        page->GiveStockList(three);
        page->SplitPage(RUNTIME_CLASS(CViewMulti), kMultiChartPageId, &k, 0);
        const CStockParam& shown = page->GetPanes().front()->GetPageRequest();
        EXPECT_EQ(shown.m_lId, c.shownKind) << c.kind;
        EXPECT_EQ(shown.m_lKind, c.shownOptions) << c.kind;
    }
}

TEST_F(ViewMultiTest, PageKeysInAPaneMoveEveryPaneThroughTheList) {
    CViewMulti* page = Page();
    const std::vector<StockInfo*> ten = First(10);
    const CStockParam description = Description(96, 0x30, 0x1101, "000000");
    page->GiveStockList(ten);
    page->SplitPage(RUNTIME_CLASS(CViewMulti), kMultiChartPageId, &description, 0);
    // The key goes to the last pane and not to the page, so the test also covers the way from a
    // pane back to the page that moves them all.
    CViewCutPage* pane = page->GetPanes().back();
    // The steps build on each other, starting from index 0. With ten stocks and four panes the
    // last full screen starts at 10 - 4 = 6, so End stops there. Page Up from 0 wraps to 6, and
    // Page Down from 6 wraps to 0.
    struct Step {
        UINT key;
        int index;
        std::vector<std::string> codes;
    } steps[] = {
        {VK_NEXT, 4, {"000004", "000005", "000006", "000007"}},
        {VK_END, 6, {"000006", "000007", "000008", "000009"}},
        {VK_HOME, 0, {"000000", "000001", "000002", "000003"}},
        {VK_PRIOR, 6, {"000006", "000007", "000008", "000009"}},
        {VK_NEXT, 0, {"000000", "000001", "000002", "000003"}},
    };
    for (const Step& s : steps) {
        Key(pane, s.key);
        EXPECT_EQ(page->GetCurrentIndex(), s.index) << s.key;
        EXPECT_EQ(Codes(page), s.codes) << s.key;
    }
}

TEST_F(ViewMultiTest, PeriodLayoutShowsTheIntradayTrendThenSevenPeriodsOfOneStock) {
    CViewMulti* page = Page();
    const CStockParam description = Description(130, 0, 0x1101, "000003");
    // No stock list is given for this layout: the one stock comes from the description, and all
    // eight panes show it.
    page->SplitPage(RUNTIME_CLASS(CViewMulti), 29857, &description, 0);
    EXPECT_EQ(page->GetLayoutStyle(), kLayoutPeriods);
    EXPECT_EQ(page->GetPageTitle(), "多周期组合");
    std::vector<LONG> kinds, periods;
    for (CViewCutPage* pane : page->GetPanes()) {
        kinds.push_back(pane->GetPageRequest().m_lId);
        // Only the low byte is compared, since the options can carry flags above the period, as
        // 0x20006 does for a daily K-line.
        periods.push_back(pane->GetPageRequest().m_lKind & 0xFF);
        EXPECT_EQ(pane->GetPageRequest().m_code.GetCode(), "000003");
    }
    EXPECT_EQ(kinds, (std::vector<LONG>{96, 105, 105, 105, 105, 105, 105, 105}));
    // 15, 30 and 60 minutes, day, week, month and the multi period.
    EXPECT_EQ(periods, (std::vector<LONG>{0x30, 3, 4, 5, 6, 7, 8, 9}));

    // Page Down steps the one stock in every pane.
    Key(page->GetPanes()[2], VK_NEXT);
    for (CViewCutPage* pane : page->GetPanes()) EXPECT_EQ(pane->GetPageRequest().m_code.GetCode(), "000004");
    // The page's own request must move along with the panes, otherwise it would still name 000003
    // while the charts show 000004.
    EXPECT_EQ(page->GetPageRequest().m_code.GetCode(), "000004");
}

TEST_F(ViewMultiTest, EachPageKeepsItsOwnPanesAndHandsAnswersOnlyToThem) {
    CViewMulti* first = Page();
    CViewMulti* second = Page();
    const std::vector<StockInfo*> ten = First(10);
    const CStockParam description = Description(96, 0x30, 0x1101, "000000");
    first->GiveStockList(ten);
    first->SplitPage(RUNTIME_CLASS(CountingPane), kMultiChartPageId, &description, 0);
    second->SplitPage(RUNTIME_CLASS(CountingPane), 29857, &description, 0);
    ASSERT_EQ(first->GetPanes().size(), 4u);
    ASSERT_EQ(second->GetPanes().size(), 8u);

    // From here on the first page must not be touched. Its four panes go with it, and a pane list
    // shared between pages would show up as a changed count on the second page.
    first->DestroyWindow();
    EXPECT_EQ(second->GetPanes().size(), 8u);
    CommNotify notify;
    notify.m_state = kCommDataComplete;
    // An answer reaching the page, or one of its panes, goes once to each pane.
    second->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&notify));
    second->GetPanes()[3]->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&notify));
    // One delivery comes from the message to the page and one from the message to pane 3. If a
    // pane kept an answer to itself, its seven siblings would stand at 1. The cast holds because
    // this page was split with CountingPane.
    for (CViewCutPage* pane : second->GetPanes()) EXPECT_EQ(static_cast<CountingPane*>(pane)->answers, 2);
}

TEST_F(ViewMultiTest, RankingLayoutAsksOnceRefreshesAndSpreadsAnswers) {
    CViewMulti* page = Page();
    const CStockParam description = Description(130, 0x05000000, 0x1141, "");
    page->SplitPage(RUNTIME_CLASS(FakeRankingPane), 27331, &description, 0);
    EXPECT_EQ(page->GetLayoutStyle(), kLayoutRanking);
    EXPECT_EQ(page->GetPageTitle(), "A股综合排名");
    std::vector<IRankingPane*> panes = page->GetRankingPanes();
    ASSERT_EQ(panes.size(), 9u);
    // The order of GetRankingPanes is the order of the rankings: pane 0 shows row 0 and pane 8
    // shows row 8.
    for (size_t k = 0; k < panes.size(); ++k) EXPECT_EQ(static_cast<FakeRankingPane*>(panes[k])->row, int(k));
    // The first pane is the one whose request was used, so its recorded serial is the one that
    // valid answers have to carry.
    auto* asked = static_cast<FakeRankingPane*>(panes[0]);
    EXPECT_EQ(asked->market, 0x1141);
    // The request arms the refresh at once: a lost answer cannot freeze the page.
    EXPECT_EQ(page->GetRankingTimer(), CViewMulti::kRankingTimerId);
    EXPECT_EQ(page->GetRequestState(), 1);

    // Builds a 24-byte answer with the serial at offset 2 and a 16-bit mask at offset 16. The mask
    // 0x01FF has nine bits set, one for each pane, while 0x00FF lacks the highest.
    auto answer = [&](BYTE serial, WORD mask) {
        std::vector<BYTE> bytes(24, 0);
        bytes[0] = 0x05;
        bytes[1] = 0x02;
        bytes[2] = serial;
        std::memcpy(bytes.data() + 16, &mask, 2);
        return page->OnRankingAnswer(bytes.data(), static_cast<int>(bytes.size()), FALSE);
    };
    // The cast lets serial 255 wrap to 0, so the value differs from the asked serial in every
    // case.
    EXPECT_EQ(answer(static_cast<BYTE>(asked->serial + 1), 0x01FF), 0);  // another serial
    EXPECT_EQ(answer(asked->serial, 0), 0);                               // an empty mask
    // Eight bits are set, yet the result is 9: an accepted answer is handed to all the panes, and
    // the mask decides only whether the request counts as finished.
    EXPECT_EQ(answer(asked->serial, 0x00FF), 9);
    EXPECT_EQ(page->GetRequestState(), 1);  // the last ranking did not come
    EXPECT_EQ(answer(asked->serial, 0x01FF), 9);
    EXPECT_EQ(page->GetRequestState(), 2);

    // Releasing the layout stops the refresh, and the timer id falls back to 0.
    page->ReleaseLayout();
    EXPECT_EQ(page->GetRankingTimer(), 0u);
}

}  // namespace
