// The intraday page's cursor: the keys that move it, the mouse on a mini
// page, the cursor record in the quote panel's texts, and Ctrl+Enter's
// information of the cursor minute.
#include "IntradayPageFixture.h"

#include "app/Environment.h"
#include "app/InfoService.h"
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/special/DrawLabelBox.h"
#include "chart/framework/VqView.h"
#include "platform/ui/KeyStateOverride.h"

using namespace trendtest;
using namespace trendstate;

namespace {

// The values equal the Windows virtual-key codes VK_RETURN, VK_ESCAPE, VK_END, VK_HOME, VK_LEFT
// and VK_RIGHT, since OnKey takes the plain number.
constexpr UINT kEnter = 13, kEscape = 27, kEnd = 35, kHome = 36, kLeft = 37, kRight = 39;

// The cross cursor is an option bit of the environment, not of a page, so it outlives the page
// that set it.
bool CrossCursorOn() { return GetEnvironment()->TestOptionMask(0x200, 0) != FALSE; }

std::vector<InfoContentRequest> g_shown;
// Stores a copy of the request, because the handler is a plain function and can't capture a test's
// locals. The list belongs to the whole file, so a test that reads it has to clear it first.
int RecordShown(const InfoContentRequest& request) {
    g_shown.push_back(request);
    return 1;
}

class IntradayCursorTest : public TrendStocksFixture {
protected:
    // Clears the cross cursor bit even when a test stopped early at an ASSERT; left on, it would
    // change how the next test's pages start.
    void TearDown() override {
        GetEnvironment()->ClearOptionMask(0x200, 0);
        TrendStocksFixture::TearDown();
    }
    // A page of a with n filled minutes.
    std::unique_ptr<CCutStockTrend> Filled(int n, const StockInfo* stock = nullptr, DWORD kind = kPage) {
        // Without a stock the page shows a. Minute i gets price 10000 + i and a running volume
        // total of 100 * (i + 1), so with n = 50 the last slot is 49, with price 10049 and total
        // 5000.
        const StockInfo* s = stock ? stock : a;
        auto page = Page(s, kind);
        Records records;
        for (int i = 0; i < n; ++i) records.push_back({10000 + i, static_cast<uint32_t>(100 * (i + 1))});
        // The answer carries the page's own key handle and the code of the same stock, so it is
        // addressed to this page. The last 10000 is the previous close.
        Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), s->m_code, records, 10000));
        return page;
    }
};

}  // namespace

TEST_F(IntradayCursorTest, CursorKeysMoveTheSlotWithinTheFilledMinutes) {
    auto page = Filled(50);
    CDrawTOverlayTrend* overlay = page->AddOverlay(b, &host);
    ASSERT_NE(overlay, nullptr);
    // The view has to start at slot 0; otherwise Left on the first visible minute could still
    // scroll, and the 0 expected from it below would not hold.
    ASSERT_EQ(page->m_pPriceFigure->m_nFirstBar, 0);
    // Not shown yet: Left puts it on the last filled minute and turns the cross cursor on.
    EXPECT_EQ(page->OnKey(kLeft, 1, 0, &host), 1);
    EXPECT_EQ(page->GetCursorBar(), 49);
    EXPECT_TRUE(CrossCursorOn());
    EXPECT_EQ(page->m_nCursorMode, 1);
    EXPECT_EQ(page->m_pPriceFigure->m_nCursorBar, 49) << "the figures follow";
    EXPECT_EQ(overlay->m_nCursorBar, 49) << "and the overlays";

    // Right on the last filled minute is still handled and returns 1 although the cursor stays,
    // whereas Left on slot 0 returns 0.
    EXPECT_EQ(page->OnKey(kRight, 1, 0, &host), 1);
    EXPECT_EQ(page->GetCursorBar(), 49) << "never past the filled minutes";
    EXPECT_EQ(page->OnKey(kHome, 1, 0, &host), 1);
    EXPECT_EQ(page->GetCursorBar(), 0);
    EXPECT_EQ(page->OnKey(kLeft, 1, 0, &host), 0) << "the whole day is in view";
    EXPECT_EQ(page->GetCursorBar(), 0);
    {
        // The override lives for this block only, so Ctrl is down for End, Left and Right but not
        // for the Escape that follows.
        CKeyStateOverride ctrl(VK_CONTROL, true);
        EXPECT_EQ(page->OnKey(kEnd, 1, 0, &host), 1);
        EXPECT_EQ(page->GetCursorBar(), 49);
        // With Ctrl an arrow moves by a quarter of the visible slots. With 100 visible the step is
        // 25: Left goes from 49 to 24 and Right back to 49. With 241 visible it is 60: Left stops
        // at 0 and returns 0, though the cursor did move, and Right is held to 49.
        const int quarter = page->m_pPriceFigure->m_nVisibleCount / 4;
        // A quarter of 1 would look the same as the step of a plain arrow key.
        ASSERT_GT(quarter, 1);
        EXPECT_EQ(page->OnKey(kLeft, 1, 0, &host), 49 - quarter >= 0 ? 1 : 0);
        EXPECT_EQ(page->GetCursorBar(), std::max(49 - quarter, 0));
        EXPECT_EQ(page->OnKey(kRight, 1, 0, &host), 1);
        EXPECT_EQ(page->GetCursorBar(), std::min(std::max(49 - quarter, 0) + quarter, 49));
    }
    EXPECT_STRNE(page->m_pTimeLabel ? page->m_pTimeLabel->m_strText.GetString() : "x", "");

    EXPECT_EQ(page->OnKey(kEscape, 1, 0, &host), 1);
    EXPECT_FALSE(CrossCursorOn());
}

TEST_F(IntradayCursorTest, AMiniPageNeverFollowsTheMouse) {
    auto page = Filled(50, a, kMini);
    // The cross cursor is switched on by hand, so that the mini page's missing reaction can't come
    // from the option being off. It stays on for the full page below, which does follow the mouse.
    GetEnvironment()->SetOptionMask(0x200, 0);
    const int x = static_cast<int>(page->m_pPriceFigure->GetBarPos(20));
    const CRect r = page->m_pPriceFigure->GetBoundsRect();
    page->HitTestHandle(x, r.CenterPoint().y, &host, 0, 0);
    EXPECT_EQ(page->GetCursorBar(), -1);

    auto full = Filled(50);
    const int fx = static_cast<int>(full->m_pPriceFigure->GetBarPos(20));
    const int fy = full->m_pPriceFigure->GetBoundsRect().CenterPoint().y;
    // The expected slot is asked from the figure instead of taken as 20: the bar position was cut
    // to a whole pixel, which may fall into slot 19.
    const int hit = full->m_pPriceFigure->HitTestBar(fx, fy, FALSE);
    ASSERT_GE(hit, 19);
    // The page returns the slot plus one, so slot 20 gives 21 and slot 0 would give 1, while
    // GetCursorBar holds the slot itself.
    EXPECT_EQ(full->HitTestHandle(fx, fy, &host, 0, 0), hit + 1);
    EXPECT_EQ(full->GetCursorBar(), hit) << "the cursor sits on the hit minute";
}

TEST_F(IntradayCursorTest, TheQuotePanelShowsTheFieldsOfTheMarket) {
    AddTradingMarket(0x1200, {marketfixtures::MakeCode(0x1200, "399001", "I")});
    StockInfo* index = Stock(0x1200, "399001", 10000);
    StockInfo* forex = Stock(0x8101, "EURUSD", 10000);
    struct Case {
        const StockInfo* stock;
        DWORD flags;
        size_t texts;
    } cases[] = {{a, 2, 6}, {futures, 0x102, 7}, {forex, 0x40, 5}, {index, 1, 4}};
    // Each row runs one market's stock through the same record, so differences in flags and number
    // of texts come from the stock alone.
    for (const Case& c : cases) {
        auto page = Filled(3, c.stock);
        int32_t record[CCutStockTrend::kCursorRecordFields] = {};
        // The last four digits, 1031, come out as 10:31. Prices are in thousandths, so 10050 is
        // shown as 10.05 and the average 10020 as 10.02.
        record[0] = 1051031;
        record[1] = 10050;
        record[2] = 10020;
        record[5] = 777;
        record[6] = 12;
        DWORD flags = 0;
        const std::vector<CString> texts = page->CursorDataTexts(record, &flags);
        EXPECT_EQ(flags, c.flags) << c.stock->m_code.GetCode().GetString();
        ASSERT_EQ(texts.size(), c.texts) << c.stock->m_code.GetCode().GetString();
        // The index yields only four texts, so its row ends with the count; texts[4] would be past
        // the end.
        if (c.stock == index) continue;
        EXPECT_STREQ(texts[1].GetString(), "+10:31");
        EXPECT_NE(texts[2].Find("10.05"), -1) << texts[2].GetString();
        if (c.stock == a) {
            EXPECT_NE(texts[4].Find("10.02"), -1) << "the average price";
        }
    }
}

TEST_F(IntradayCursorTest, TheSmallQuoteBoxShowsTheCursorMinuteUnderItsLabels) {
    // The switch is static and shared by all pages. It is turned off again before the first ASSERT
    // of this test, which could return early and leave it on for later tests.
    CCutBase::SetCrossCursorOn(TRUE);
    auto page = Filled(50);
    int32_t record[CCutStockTrend::kCursorRecordFields] = {};
    record[0] = 1051031;
    record[1] = 10050;
    record[2] = 10020;
    record[6] = 12;
    page->ShowCursorData(record);
    CCutBase::SetCrossCursorOn(FALSE);
    CDrawRSmallQuote* box = page->m_pQuotePanel;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_arrLabels, (std::vector<CString>{"日期", "时间", "最新", "涨跌", "均价", "手数"}));
    // Labels and values alternate in the box: the value of label i is in cell 2 * i + 1, so the
    // time, label 1, is read from cell 3.
    auto value = [&](int i) {
        CString text;
        box->GetCellTextAt(0, 2 * i + 1, text);
        return text;
    };
    EXPECT_EQ(value(1), "+10:31");
    EXPECT_NE(value(2).Find("10.05"), -1) << value(2).GetString();
    EXPECT_NE(value(4).Find("10.02"), -1) << value(4).GetString();
    // The first character is a prefix in front of the number, so the comparison starts at the
    // second.
    EXPECT_EQ(value(5).Mid(1), "12");
}

TEST_F(IntradayCursorTest, CtrlEnterShowsTheInformationOfTheCursorMinute) {
    g_shown.clear();
    // The handler is shared by the whole program, so the previous one is kept and put back after
    // the checks.
    InfoContentHandler previous = SetInfoContentHandler(&RecordShown);
    CKeyStateOverride ctrl(VK_CONTROL, true);
    auto page = Filled(50);
    // The key returns 2 whether or not anything is shown, so only the recorded requests tell the
    // two cases apart.
    EXPECT_EQ(page->OnKey(kEnter, 1, 0, &host), 2);
    EXPECT_TRUE(g_shown.empty()) << "no information list";
    // Only the loaded flag and the cursor are set and no answer is delivered, so the list counts
    // as loaded but has no group at minute 10. The request then goes out with a null item and the
    // key format alone.
    page->m_bInfoLoaded = 1;
    page->m_nCursorBar = 10;
    EXPECT_EQ(page->OnKey(kEnter, 1, 0, &host), 2);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].item, nullptr) << "no group at the cursor";
    EXPECT_STREQ(g_shown[0].keyFormat, "%s分时资讯路径");
    SetInfoContentHandler(previous);
}

TEST_F(IntradayCursorTest, TheCrossCursorStandsOnTheCursorMinuteOrAtTheMouse) {
    auto page = Filled(50);
    // The page needs a size first; without one the figure area could be empty and there would be
    // no point inside it to aim at.
    page->SetRectOnHost(CRect(0, 0, 600, 400), &host);
    const CRect area = page->CCutBase::GetFigureArea();
    ASSERT_FALSE(area.IsRectEmpty());
    const CPoint mouse(area.left + 40, area.top + 30);
    // The null first argument means there is nothing to draw on, yet the position is still kept in
    // m_ptCursor, which is what these checks read.
    EXPECT_EQ(page->DrawCursorAt(nullptr, mouse.x, mouse.y, 0), 0);
    EXPECT_EQ(page->m_ptCursor, mouse) << "no cursor minute: at the mouse";

    page->OnKey(kLeft, 1, 0, &host);
    ASSERT_EQ(page->GetCursorBar(), 49);
    // The value boxes show the price of that minute in the price's decimals.
    ASSERT_NE(page->m_pPriceLabel, nullptr);
    // Slot 49 holds 10049, which is 10.049 and reads "10.05" at two decimals.
    CString expected;
    expected.Format("%.2f", page->m_priceSlots[49].price / 1000.0);
    EXPECT_EQ(page->m_pPriceLabel->m_strText, expected);
    page->DrawCursorAt(nullptr, mouse.x, mouse.y, 0);
    // The horizontal line stands at the price of the cursor minute, not at the mouse.
    const int priceY = page->m_pPriceFigure->PriceToY(page->m_priceSlots[49].price);
    ASSERT_GE(priceY, 0);
    EXPECT_EQ(page->m_ptCursor, CPoint(static_cast<int>(page->m_pPriceFigure->GetBarPos(49)), priceY));

    // Leaving the figures removes the cursor's drawing.
    page->DrawCursorAt(nullptr, area.right + 50, area.bottom + 50, 0);
    // The point (-1, -1) stands for no cursor drawn.
    EXPECT_EQ(page->m_ptCursor, CPoint(-1, -1));
}
