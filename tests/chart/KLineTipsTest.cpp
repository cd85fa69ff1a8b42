// The K-line page's after-close tip, the trading-system summary at the
// cursor bar, the keyboard cursor mode and the cursor information.
#include <gtest/gtest.h>

#include <cstring>

#include "app/BarInfoChain.h"
#include "platform/ui/Dc.h"
#include "KLinePageFixture.h"

namespace {

// Tests the page's tip, trade summary and cursor state through a recording DC and a host that logs
// commands. Account() ties a bar to an account record by a handle into the chain store, so a test
// can end the account by clearing the store while the bar keeps its handle and flags.
class KLineTipsTest : public klinetest::KLinePageFixture {
protected:
    // A trade account on bar i of the main buffer.
    void Account(int i, float kind, DWORD marks) {
        // The chain only points at records[i], so i must stay below 40. Marks are ORed in, so
        // flags already on the bar survive.
        BarInfoChain* chain = store.NewChain();
        chain->m_pValue = &records[i];
        records[i] = TradeAccountRecord{kind, 120.5f, 3.25f, 10000.0f, 2.0f};
        BarRecord& bar = page->m_pMainBuffer->GetBars()[i];
        bar.m_dwExtraHandle = BarInfoChainList::HandleOf(chain);
        bar.m_dwFlags |= marks;
    }
    std::vector<DcRecord> Texts(CRecordingDC& dc) { return dc.CallsOf("DrawText"); }
    BarInfoChainList store;
    TradeAccountRecord records[40]{};
};

TEST_F(KLineTipsTest, AfterCloseTipNeedsATextAndGetsATitle) {
    MakePage(10);
    // A nonzero answer tells the host's reply, passed back by ShowTipAt, from the 0 returned for
    // an empty text.
    host.answer = 7;
    EXPECT_EQ(page->ShowTipAt(0, 10, 20, 0, 0), 0);
    EXPECT_TRUE(host.commands.empty()) << "an empty text shows nothing";
    page->m_tip.m_strText = "公告";
    EXPECT_EQ(page->ShowTipAt(0, 10, 20, 0, 0), 7);
    EXPECT_EQ(host.commands, std::vector<UINT>{30010});
    EXPECT_EQ(page->m_tip.m_strTitle, CString("盘后信息地雷"));
    EXPECT_EQ(page->m_tip.m_ptPosition, CPoint(10, 20));
    // The default title fills only an empty one, so a title set beforehand must survive the next
    // call.
    page->m_tip.m_strTitle = "别的";
    page->ShowTipAt(0, 1, 2, 0, 0);
    EXPECT_EQ(page->m_tip.m_strTitle, CString("别的"));
}

TEST_F(KLineTipsTest, TradeSummaryOnAccountBarsOnly) {
    MakePage(30);
    Account(5, 1.0f, 0x8000);
    Account(6, 2.0f, 0x8000);
    Account(7, 1.0f, 0);
    CRecordingDC dc(800, 600);
    page->m_nCursorBar = 5;
    page->DrawTradeSummary(&dc);
    auto texts = Texts(dc);
    ASSERT_EQ(texts.size(), 2u) << "measured, then drawn";
    // The text's order differs from the record's: {kind, 120.5, 3.25, 10000, 2} prints the fourth
    // field first, then the second, fifth and third.
    EXPECT_EQ(texts[1].text, CString("总资金:10000.00,盈利:120.50,手数:2,手续费:3.25"));
    EXPECT_EQ(texts[1].textColor, RGB(255, 0, 0));
    EXPECT_EQ(texts[1].flags & DT_SINGLELINE, static_cast<UINT>(DT_SINGLELINE));
    const RECT plot = page->m_pMainFigure->GetPainter()->GetPlotRect();
    EXPECT_EQ(page->m_rcTradeSummary.left, plot.left);
    EXPECT_EQ(page->m_rcTradeSummary.top, plot.top);

    // Kind 2.0, a bar without trade marks, or a dead handle: no summary, and
    // the last one is erased once.
    for (int bar : {6, 7}) {
        dc.ClearRecords();
        page->m_nCursorBar = bar;
        page->DrawTradeSummary(&dc);
        EXPECT_TRUE(Texts(dc).empty()) << bar;
    }
    EXPECT_TRUE(page->m_rcTradeSummary.IsRectEmpty());
    page->m_nCursorBar = 5;
    page->DrawTradeSummary(&dc);
    // Bar 5 still has its handle and 0x8000 mark; only the lookup of the chain can fail now.
    store.Clear();
    dc.ClearRecords();
    page->DrawTradeSummary(&dc);
    EXPECT_TRUE(Texts(dc).empty()) << "the account went with its chain";
    // This single fill erases the summary drawn just before the store was cleared.
    EXPECT_EQ(dc.CallsOf("FillSolidRect").size(), 1u);
}

TEST_F(KLineTipsTest, CursorInfoAndCursorMode) {
    MakePage(30);
    // The cursor value is read back from this label as a number, with the unit after 12.5 dropped.
    page->m_tip.m_strValueLabel = "12.5元";
    std::strcpy(page->GetStockRecord()->m_szName, "浦发银行");
    CursorInfoRecord info{};
    EXPECT_EQ(page->GetCursorInfo(0, 0, 50, info), 1);
    EXPECT_EQ(info.m_bar.m_dwDate, 0u) << "x = 0: no bar";
    EXPECT_EQ(info.m_code.GetCode(), CString("600000"));
    // The explicit length of 8 fits four characters of two bytes each, so the check depends on the
    // encoding of the literals.
    EXPECT_EQ(CString(std::string_view(info.m_szName, 8)), CString("浦发银行"));
    EXPECT_FLOAT_EQ(info.m_fValue, 12.5f);
    EXPECT_EQ(info.m_nPeriod, 6);
    const int x = static_cast<int>(page->m_pMainFigure->GetBarPos(page->m_pMainFigure->m_nFirstBar + 2));
    page->GetCursorInfo(0, x, 100, info);
    EXPECT_NE(info.m_bar.m_dwDate, 0u);

    // A real bar is set first so that the reset to -1 by mode 0 shows.
    page->m_nCursorBar = 4;
    page->SetCursorMode(2);
    // Requesting mode 2 stores 3, so the argument and the field can't be compared directly.
    EXPECT_EQ(page->m_nCursorMode, 3);
    page->SetCursorMode(0);
    EXPECT_EQ(page->m_nCursorMode, 0);
    EXPECT_EQ(page->m_nCursorBar, -1);
    page->m_tip.m_strTimeLabel = "0105";
    page->ClearCursorTexts();
    EXPECT_TRUE(page->m_tip.m_strTimeLabel.IsEmpty());
    EXPECT_TRUE(page->m_tip.m_strValueLabel.IsEmpty());
}

}  // namespace
