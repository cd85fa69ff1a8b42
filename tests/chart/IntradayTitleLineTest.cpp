// The intraday page's title line: the legend of names (stock, view, lines,
// overlays) and where it ends, and the compact quote line of a compact host.
#include "IntradayPageFixture.h"

#include <algorithm>

#include "app/Environment.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainter.h"
#include "platform/ui/Dc.h"

using namespace trendtest;
using namespace trendstate;

namespace {

std::vector<CString> Captions(const std::vector<LabelValueItem>& items) {
    std::vector<CString> captions;
    for (const LabelValueItem& item : items) captions.push_back(item.m_strLabel);
    return captions;
}

bool Drew(const CRecordingDC& dc, const char* text) {
    const auto& calls = dc.Calls();
    return std::any_of(calls.begin(), calls.end(), [&](const DcRecord& r) { return r.text == CString(text); });
}

class IntradayTitleLine : public TrendStocksFixture {
protected:
    // Room for the whole legend: the page lays itself out in the host's window.
    void SetUp() override {
        TrendStocksFixture::SetUp();
        host.window.MoveWindow(0, 0, 1000, 400);
    }
    // Draws the price figure (and so its title line) on a recording DC.
    CRecordingDC& DrawPrice(CCutStockTrend& page) {
        dc = std::make_unique<CRecordingDC>(600, 400);
        page.m_pPriceFigure->DrawContent(dc.get(), 0);
        return *dc;
    }
    std::unique_ptr<CRecordingDC> dc;
};

// Body bytes of the page's day record: latest price at 12; the common
// record's last trade volume at 4.
void SetQuote(CCutStockTrend& page, int32_t latest, int32_t lastVolume) {
    std::memcpy(page.m_historyDay.head.body + 12, &latest, 4);
    std::memcpy(page.m_historyDay.common + 4, &lastVolume, 4);
}

}  // namespace

TEST_F(IntradayTitleLine, TheLegendNamesTheStockTheViewItsLinesAndTheOverlays) {
    auto page = Page(a);
    using V = std::vector<CString>;
    EXPECT_EQ(Captions(page->LegendItems()), (V{"A 600000", "分时", "均线", "成交量"}));
    page->SetSubFigureMode('2', 0);
    EXPECT_EQ(Captions(page->LegendItems()).back(), CString("量比指标"));
    page->SetSubFigureMode('1', 0);
    EXPECT_EQ(Captions(page->LegendItems()).back(), CString("买卖力道"));
    page->SetSubFigureMode('0', 0);

    // Without overlays first: the end moves right with their two names.
    DrawPrice(*page);
    const int alone = page->m_nLegendEnd;
    EXPECT_GT(alone, 0);
    ASSERT_NE(page->AddOverlay(b, &host), nullptr);
    ASSERT_NE(page->AddOverlay(Stock(0x1101, "600002", 600), &host), nullptr);
    const std::vector<LabelValueItem> items = page->LegendItems();
    EXPECT_EQ(Captions(items), (V{"A 600000", "分时", "均线", "成交量", "B", "C"}));
    EXPECT_EQ(items[4].m_crColor, page->FindOverlay(b)->m_pColor->color) << "in the overlay's colour";
    const CRecordingDC& drawn = DrawPrice(*page);
    EXPECT_TRUE(Drew(drawn, "B") && Drew(drawn, "C"));
    EXPECT_GT(page->m_nLegendEnd, alone);
    // The overlays' name labels end where the legend ends: a click on the
    // last one selects its overlay.
    CDrawTOverlayTrend* last = page->FindOverlay(Stock(0x1101, "600002", 600));
    const int w = page->OverlayLabelWidth();
    ASSERT_GT(w, 0);
    const RECT title = last->GetPainter()->GetTitleRect();
    CDrawTOverlayTrend::ClearSelection();
    for (int click = 0; click < 2; ++click) page->OnLButtonDown(0, page->m_nLegendEnd - w / 2, title.top + 5, 0);
    EXPECT_TRUE(last->IsSelected());
    GetEnvironment()->ClearOptionMask(0x200, 0);

    page->OnCommand(trendcmd::kDaysBase + 2, 0);
    EXPECT_EQ(Captions(page->LegendItems())[1], CString("最近3日分时"));
}

TEST_F(IntradayTitleLine, AForexLegendShowsTicksAndNoAverage) {
    StockInfo* forex = Stock(0x8101, "EURUSD", 10000);
    auto page = Page(forex);
    const std::vector<CString> captions = Captions(page->LegendItems());
    EXPECT_NE(std::find(captions.begin(), captions.end(), CString("跳动量")), captions.end());
    EXPECT_EQ(std::find(captions.begin(), captions.end(), CString("均线")), captions.end());
}

TEST_F(IntradayTitleLine, APastDayOrAMiniPageKeepsTheLastLegendEndAndDrawsNone) {
    auto page = Page(a);
    DrawPrice(*page);
    const int16_t end = page->m_nLegendEnd;
    page->SetState(kHistory);
    const CRecordingDC& drawn = DrawPrice(*page);
    EXPECT_FALSE(Drew(drawn, "A 600000"));
    EXPECT_EQ(page->DrawTitleLine(page->m_pPriceFigure->GetPainter(), nullptr), end);
}

TEST_F(IntradayTitleLine, ACompactHostShowsTheQuoteLine) {
    host.SetHostFlag(0x1000000, FALSE);
    auto page = Page(a);
    ASSERT_TRUE(page->DrawsCompactQuoteLine());
    struct Case {
        const char* name;
        int32_t prevClose, latest, lastVolume;
        std::vector<CString> captions;
        std::vector<double> values;
        SHORT direction;
    } cases[] = {
        // No trade yet is no fall: the flat colour.
        {"no trade yet", 10000, 0, 0, {"A", " 价:", " -", " -%", " 现手:-"}, {0, 10.0, 0, 0, 0}, chartenv::kFlat},
        {"no previous close", 0, 0, 0, {"A", " 价:-", " -", " -%", " 现手:-"}, {0, 0, 0, 0, 0}, chartenv::kFlat},
        {"unchanged", 10000, 10000, 0, {"A", " 价:", " - -", "", "%", " 现手:-"}, {0, 10.0, 0, 0, 0, 0},
         chartenv::kFlat},
        {"up", 10000, 10500, 300, {"A", " 价:", " ", " ", "%", " 现手:"}, {0, 10.5, 0.5, 5.0, 0, 3},
         chartenv::kRise},
        {"down", 10000, 9000, 100, {"A", " 价:", " ", " ", "%", " 现手:"}, {0, 9.0, -1.0, -10.0, 0, 1},
         chartenv::kFall},
        // No previous close: no percentage (never a division by zero).
        {"a trade without a previous close", 0, 10500, 100, {"A", " 价:", "  -", "", "%", " 现手:"},
         {0, 10.5, 10.5, 0, 0, 1}, chartenv::kRise},
    };
    for (const Case& c : cases) {
        page->GetStockRecord()->m_lPrevClose = c.prevClose;
        SetQuote(*page, c.latest, c.lastVolume);
        const std::vector<LabelValueItem> items = page->CompactQuoteItems();
        EXPECT_EQ(Captions(items), c.captions) << c.name;
        ASSERT_EQ(items.size(), c.values.size()) << c.name;
        for (size_t i = 0; i < items.size(); ++i) EXPECT_DOUBLE_EQ(items[i].m_dValue, c.values[i]) << c.name << i;
        EXPECT_EQ(items[1].m_crColor, chartenv::ColorValue(c.direction)) << c.name;
        EXPECT_TRUE(items[0].HasBox()) << "the host's view is its frame's current view";
    }
    EXPECT_TRUE(page->CompactQuoteItems()[2].HasArrow());
    // The line draws and leaves the legend end alone.
    page->m_nLegendEnd = 5;
    const CRecordingDC& drawn = DrawPrice(*page);
    EXPECT_TRUE(Drew(drawn, " 价:"));
    EXPECT_EQ(page->m_nLegendEnd, 5);

    // On a view that is not its frame's current one the name has no box.
    struct InactiveHost : charttest::TestPageView {
        BOOL IsActiveView() override { return FALSE; }
    } inactive;
    inactive.SetHostFlag(0x1000000, FALSE);
    CCutStockTrend other(CRect(), &inactive, a, kPage);
    other.OnInitialUpdate(&inactive, 1);
    ASSERT_FALSE(other.CompactQuoteItems().empty());
    EXPECT_FALSE(other.CompactQuoteItems()[0].HasBox());

    host.SetHostFlag(0x2, FALSE);
    EXPECT_FALSE(page->DrawsCompactQuoteLine()) << "the partner style draws the legend";
    host.ClearHostFlag(0x2 | 0x1000000, FALSE);
    EXPECT_FALSE(page->DrawsCompactQuoteLine());
}

TEST_F(IntradayTitleLine, TheEtfModeListsItsLinesByCatalogueNameInKeyOrder) {
    auto page = Page(a);
    page->m_nSubMode = '4';
    page->m_priceLineSet.RemoveAllLines();
    page->m_priceLineSet.AddLines({26, 3});
    const std::vector<LabelValueItem> items = page->LegendItems();
    ASSERT_GE(items.size(), 2u);
    EXPECT_STREQ(items[items.size() - 2].m_strLabel.GetString(), "ETF买2");
    EXPECT_STREQ(items.back().m_strLabel.GetString(), "IOPV");
    EXPECT_EQ(items.back().m_crColor, TrendLineSet::LineAttr(26)->color);
    DrawPrice(*page);
    EXPECT_GT(page->m_nLegendEnd, 0) << "the legend end follows the drawn items";
}

// With the cursor on a minute, each overlay's price there follows the
// legend in the overlay's colour; without a cursor, or past the minutes an
// overlay has, it shows none.
TEST_F(IntradayTitleLine, TheOverlaysPricesAtTheCursorMinuteFollowTheLegend) {
    auto page = Page(a);
    CDrawTOverlayTrend* overlay = page->AddOverlay(b, &host);
    ASSERT_NE(overlay, nullptr);
    Deliver(*page, TrendAnswer(0x0302, overlay->GetKeyHandle(), b->m_code, {{5100, 10}, {5230, 30}}, 5000, 0, 30000));
    ASSERT_EQ(overlay->m_nFilled, 2);
    page->m_nCursorBar = 1;
    EXPECT_TRUE(page->OverlayCursorItems().empty()) << "the cursor is not shown";

    page->m_nCursorMode = 1;
    const std::vector<LabelValueItem> items = page->OverlayCursorItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_DOUBLE_EQ(items[0].m_dValue, 5.23);
    EXPECT_EQ(items[0].m_crColor, overlay->m_pColor->color);
    const CRecordingDC& drawn = DrawPrice(*page);
    EXPECT_TRUE(Drew(drawn, "5.23"));
    EXPECT_GT(page->m_nOverlayValuesEnd, page->m_nLegendEnd) << "after the legend";

    page->m_nCursorBar = 2;
    EXPECT_TRUE(page->OverlayCursorItems().empty()) << "past the overlay's minutes";
    EXPECT_FALSE(Drew(DrawPrice(*page), "5.23"));
    EXPECT_EQ(page->m_nOverlayValuesEnd, page->m_nLegendEnd);
}
