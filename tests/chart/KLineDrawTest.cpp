// What the K-line page and its figures draw besides the bars: period
// separators, the move-cost refusal, title buttons, the date axis, the
// overview marker and the period box.
#include "KLinePageFixture.h"

#include "ButtonFolder.h"

#include "chart/painter/ChartPainterEx.h"
#include "platform/ui/Dc.h"
#include "tests/data/StoreFixtures.h"

using namespace klinetest;

namespace {

// Fixture for the drawing tests: FeedMonths gives the page bars with known calendar breaks, and
// Texts picks the TextOut calls out of a recording device context, so labels can be checked
// without a screen.
class KLineDrawTest : public KLinePageFixture {
protected:
    // Bars whose month changes every `perMonth` bars (days 1, 2, ...).
    void FeedMonths(int months, int perMonth, int year = 2020) {
        std::vector<uint32_t> dates;
        // Dates are yyyymmdd numbers and the month index rolls into the next year: with year 2020,
        // m = 12 and d = 1 give 2021 * 10000 + 1 * 100 + 1 = 20210101. The dates come out
        // ascending as long as perMonth stays below 100.
        for (int m = 0; m < months; ++m)
            for (int d = 1; d <= perMonth; ++d)
                dates.push_back(static_cast<uint32_t>((year + m / 12) * 10000 + (m % 12 + 1) * 100 + d));
        std::vector<BarRecord> bars = storefixtures::BarsOn(dates);
        page->MergeBars(*page->m_pMainBuffer, bars.data(), static_cast<int>(bars.size()), &host);
    }
    static std::vector<DcRecord> Texts(const CRecordingDC& dc) { return dc.CallsOf("TextOut"); }
};

}  // namespace

TEST_F(KLineDrawTest, PeriodSeparatorsStepByThePitchAndKeepTwentyPixelsApart) {
    MakePage();
    FeedMonths(12, 5);
    CDrawTechKLine* kline = page->FindFigure(kMainKLineKey);
    struct Case {
        int level;
        int gap;  // pixels between drawn lines
    };
    // Pitch 3: labels every 15 pixels, the next one too close: every other
    // one. Pitch 8: the search goes on 8 bars after a label, past the next
    // month's first bar 5 bars on: every other month again, 80 pixels.
    for (const Case& c : {Case{3, 30}, Case{8, 80}}) {
        // The level sets the pitch and the scroll puts bar 0 first, so both cases start from the
        // same bar. The expected gaps follow from the pitch: two months of 5 bars are 10 bars, 30
        // pixels at pitch 3 and 80 at pitch 8.
        kline->SetVisibleRange(c.level, &host, nullptr, -1);
        kline->ScrollTo(&host, 0, FALSE);
        ASSERT_EQ(kline->m_fBarPitch, static_cast<float>(c.level));
        const std::vector<int> xs = kline->PeriodSeparatorPositions();
        // With fewer than two positions the loop below would compare nothing and pass.
        ASSERT_GE(xs.size(), 3u) << c.level;
        for (size_t i = 1; i < xs.size(); ++i) EXPECT_EQ(xs[i] - xs[i - 1], c.gap) << c.level << " line " << i;
    }
}

TEST_F(KLineDrawTest, AMoveCostFigureOffTheDayPeriodOnlySaysSo) {
    MakePage(10);
    page->m_nPeriodCode = 7;
    CDrawTechKLine* vol = page->FindFigure(kVolumeFigureId);
    // The bit is added to the style the figure already has, so it remains a volume figure in every
    // other respect and only the move-cost branch can explain the missing axes.
    vol->m_wStyle |= kFigureStyleMoveCost;
    CRecordingDC dc(800, 600);
    vol->DrawContent(&dc, 0);
    ASSERT_EQ(dc.CallsOf("DrawText").size(), 1u);
    const DcRecord text = dc.CallsOf("DrawText")[0];
    EXPECT_EQ(text.text, CString("移动成本分布\r只能在日线图上显示"));
    const CRect r = vol->GetBoundsRect();
    EXPECT_EQ(text.args[1], r.top + r.Height() / 2) << "the lower half";
    EXPECT_EQ(text.flags, static_cast<UINT>(DT_CENTER | DT_VCENTER));
    EXPECT_TRUE(dc.CallsOf("LineTo").empty()) << "no axes, no bars";
}

TEST_F(KLineDrawTest, OnlyFiguresBelowTheMainGroupGetTitleButtons) {
    charttest::WriteChartButtonBitmaps();
    MakePage(10);
    CRecordingDC dc(800, 600);
    CDrawTechKLine* kline = page->FindFigure(kMainKLineKey);
    CDrawTechKLine* vol = page->FindFigure(kVolumeFigureId);
    // The main figure reports 1 for no buttons, while the volume figure reports the width taken, 3
    // * 16 + 2 = 50.
    EXPECT_EQ(kline->DrawTitleButtons(&dc, kline->GetPainterEx(), page.get()), 1);
    EXPECT_EQ(vol->DrawTitleButtons(&dc, vol->GetPainterEx(), page.get()), 3 * 16 + 2) << "three buttons laid out";
}

TEST_F(KLineDrawTest, DateLabelsOfDaysAndWeeksNeverOverlap) {
    MakePage();
    FeedMonths(24, 3, 2006);
    CString text;
    // With three bars a month, bar 0 is 20060101 and bar 3 is 20060201, so a search from bar 1
    // must pass the rest of January.
    EXPECT_EQ(page->NextTimeLabel(1, text), 3);
    EXPECT_EQ(text, CString("2006/02")) << "a month's first bar";

    for (int level : {1, 3, 8}) {
        CDrawTechKLine* main = page->FindFigure(kMainKLineKey);
        for (CVqDrawObj* object : page->m_figures)
            if (auto* figure = dynamic_cast<CDrawTechKLine*>(object)) figure->SetVisibleRange(level, &host, nullptr, -1);
        main->ScrollTo(&host, 0, FALSE);
        CRecordingDC dc(800, 600);
        page->DrawDateAxis(&dc);
        const std::vector<DcRecord> labels = Texts(dc);
        // Without a label the spacing loop would have nothing to check.
        ASSERT_FALSE(labels.empty()) << level;
        for (size_t i = 1; i < labels.size(); ++i) {
            // The distance between two left edges must cover the earlier label's own width plus 4
            // pixels, so the limit varies with the text.
            const LONG width = dc.GetTextExtent(labels[i - 1].text).cx;
            EXPECT_GE(labels[i].args[0] - labels[i - 1].args[0], width + 4) << level << " label " << i;
        }
    }

    page->m_nPeriodCode = 7;
    // Bar 30 is in November 2006 and December starts at bar 33. The weekly search passes that
    // month change and stops at 12 * 3 = 36, where the year changes.
    EXPECT_EQ(page->NextTimeLabel(30, text), 36) << "the first bar of 2007";
    EXPECT_EQ(text, CString("2007")) << "weeks are labelled by their year";
}

TEST_F(KLineDrawTest, TheOverviewMarkerKeepsItsLeastWidthInsideTheMargin) {
    MakePage(1000);
    const CRect rect(0, 0, 800, 600);
    RECT margins{0, 0, 60, 20};
    struct Case {
        int first, last;
    };
    // The whole range, then a single bar at the end, in the middle and at the start. One bar of
    // 1000 would cover less than a pixel, so the least width of 18 applies. At the last bar the
    // widened box must still end by 800 - 60 = 740.
    for (const Case& c : {Case{0, 1000}, Case{999, 1000}, Case{500, 501}, Case{0, 1}}) {
        const CRect box = page->GetOverviewRect(rect, margins, c.first, c.last);
        EXPECT_GE(box.Width(), 18) << c.first;
        EXPECT_LE(box.right + margins.right, rect.right) << c.first;
        EXPECT_EQ(page->m_rcReserved, box) << "kept for a compact page";
    }
}

TEST_F(KLineDrawTest, ACompactPageHasNoPeriodBoxOrTitle) {
    // The second argument makes the page compact.
    MakePage(20, 1);
    CRecordingDC dc(800, 600);
    page->DrawDateAxis(&dc);
    page->DrawPeriodTitle(&dc);
    for (const DcRecord& r : dc.CallsOf("FillSolidRect")) EXPECT_NE(r.color, RGB(255, 255, 0)) << "no period box";
    for (const DcRecord& r : dc.CallsOf("DrawText")) EXPECT_NE(r.text, page->m_strPeriodTitle) << "no period title";

    // The normal page has both.
    MakePage(20);
    CRecordingDC normal(800, 600);
    page->DrawDateAxis(&normal);
    // The same colour test as above, now expected to succeed, which shows that the compact page's
    // silence is not due to looking for the wrong colour. One matching fill among all those
    // recorded is enough.
    bool box = false;
    for (const DcRecord& r : normal.CallsOf("FillSolidRect")) box = box || r.color == RGB(255, 255, 0);
    EXPECT_TRUE(box);
}
