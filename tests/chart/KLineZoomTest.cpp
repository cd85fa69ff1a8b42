// Zoom records of the K-line page's figures: the count zoom of the scroll
// strip's ends, the record that undoes an interval zoom, and the step replay.
#include <gtest/gtest.h>

#include "app/BarTime.h"
#include "chart/figures/IntervalRecord.h"
#include "chart/figures/TrendPage.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "chart/painter/ChartPainterEx.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/Dc.h"
#include "KLinePageFixture.h"

namespace {

class KLineZoomTest : public klinetest::KLinePageFixture {
protected:
    CDrawTechKLine* Main() { return dynamic_cast<CDrawTechKLine*>(page->m_pMainFigure); }
    static ZoomRecord Record(int kind, float value1, float value2) { return ZoomRecord{kind, value1, value2, 0}; }
};

TEST_F(KLineZoomTest, CountZoomKeepsOneEndOfTheView) {
    MakePage(1000);
    CDrawTechKLine* f = Main();
    f->ScrollTo(nullptr, 500, TRUE);
    const CRect plot = f->m_rcPlot;
    const int shown = f->LastVisibleBar() - f->m_nFirstBar;
    const float pitch = f->m_fBarPitch;

    // 20 bars more in view, keeping the right end at bar 600: the pitch
    // shrinks by the ratio and the table is anchored at the plot's right.
    ASSERT_EQ(f->ApplyCountZoom(Record(kCountZoomKeepRight, 20, 600)), 1);
    const float wider = (shown + 20) * (pitch / shown);
    EXPECT_FLOAT_EQ(f->m_fBarPitch, wider);
    EXPECT_EQ(f->m_nVisibleCount, static_cast<int>((plot.Width() - 2) / wider));
    EXPECT_EQ(f->m_nFirstBar, 600 - f->m_nVisibleCount);
    EXPECT_EQ(f->LastVisibleBar(), 600);
    EXPECT_EQ(f->m_nCursorBar, 600);
    EXPECT_FLOAT_EQ(f->GetBarPos(599), static_cast<float>(plot.right) - wider);
    EXPECT_EQ(static_cast<int>(f->m_fBodyWidth) % 2, 1) << "odd candle bodies";

    // Keeping the left end: the first bar stays, the table starts at the left.
    const int first = f->m_nFirstBar;
    ASSERT_EQ(f->ApplyCountZoom(Record(kCountZoomKeepLeft, -30, 5000)), 1);
    EXPECT_EQ(f->m_nFirstBar, first);
    EXPECT_EQ(f->m_nCursorBar, 999) << "the cursor stays on the last bar";
    EXPECT_FLOAT_EQ(f->GetBarPos(first), static_cast<float>(plot.left + static_cast<int>(f->m_fBodyWidth) / 2 + 2));

    // Nothing changes for no change, or a pitch past the table's largest.
    const float now = f->m_fBarPitch;
    EXPECT_EQ(f->ApplyCountZoom(Record(kCountZoomKeepRight, 0, 600)), 0);
    EXPECT_EQ(f->ApplyCountZoom(Record(kCountZoomKeepRight, 100000, 600)), 0);
    EXPECT_FLOAT_EQ(f->m_fBarPitch, now);
    // A range zoom widens the pitch by value1 pixels over the bars in view.
    const int inView = f->LastVisibleBar() - f->m_nFirstBar;
    ASSERT_EQ(f->ApplyRangeZoom(Record(3, 40, static_cast<float>(f->LastVisibleBar()))), 1);
    EXPECT_FLOAT_EQ(f->m_fBarPitch, now + 40.0f / inView);
}

TEST_F(KLineZoomTest, StripEndsAndRangeZoomsReportNoZoomLevel) {
    MakePage(1000);
    page->m_nZoomLevel = 7;
    const int level = page->m_nZoomLevel;
    EXPECT_EQ(CCutTechAnalysis::ApplyZoomRecord(*Main(), Record(kCountZoomKeepRight, 10, 900), nullptr), -1);
    EXPECT_EQ(CCutTechAnalysis::ApplyZoomRecord(*Main(), Record(3, 10, 900), nullptr), -1);
    EXPECT_EQ(Main()->LastVisibleBar(), 900);
    EXPECT_EQ(page->m_nZoomLevel, level);
}

TEST_F(KLineZoomTest, IntervalZoomKeepsTheFiguresRestoreRecordForEscape) {
    MakePage(300);
    CDrawTechKLine* f = Main();
    const float pitchBefore = f->m_fBarPitch;
    const int lastBefore = f->LastVisibleBar();
    // The figure describes an interval and the record that undoes it.
    const CRect plot = f->m_rcPlot;
    ASSERT_NE(f->ZoomToRange(plot.left + 40, plot.top, plot.left + 200, plot.top, nullptr), nullptr);
    EXPECT_EQ(f->GetZoomRecord().m_nKind, 1);
    EXPECT_EQ(f->GetRestoreRecord().m_nKind, 2);
    EXPECT_FLOAT_EQ(f->GetRestoreRecord().m_fValue1, pitchBefore);
    EXPECT_EQ(f->GetRestoreRecord().m_fValue2, static_cast<float>(lastBefore - 1));

    // The page keeps a copy of the restore record the zoom message names.
    ZoomRecord restore = Record(2, 6.0f, 150);
    ZoomRecord zoom = Record(1, 40, 200);
    zoom.m_dwRestore = handles::Register(&restore, kZoomRecordHandleKind);
    const uint32_t handle = handles::Register(&zoom, kZoomRecordHandleKind);
    EXPECT_EQ(page->OnKey(1025, handle & 0xFFFF, handle >> 16, &host), 1);
    handles::Release(handle);
    handles::Release(zoom.m_dwRestore);
    restore.m_fValue1 = 99;  // the page holds its own copy
    page->m_nCursorMode = 1;
    EXPECT_EQ(page->OnKey(VK_ESCAPE, 1, 0, &host), 1);
    EXPECT_FLOAT_EQ(f->m_fBarPitch, 6.0f);
    EXPECT_EQ(f->LastVisibleBar(), 151);
}

TEST_F(KLineZoomTest, StepReplayRevealsTheNextWindowAndStops) {
    MakePage(1000);
    CDrawTechKLine* f = Main();
    f->ScrollTo(nullptr, 100, TRUE);
    const int v = f->m_nVisibleCount;
    // Forward from a full window: the next window starts hidden, then the
    // step's bars show.
    EXPECT_EQ(f->StepReplay(5, FALSE), 0);
    EXPECT_EQ(f->m_nFirstBar, 100 + v + 1);
    EXPECT_EQ(f->m_nReplayOffset, -v + 5);
    EXPECT_EQ(f->StepReplay(5, FALSE), 0);
    EXPECT_EQ(f->m_nReplayOffset, -v + 10);
    // Stopping shows the newest bars again.
    EXPECT_EQ(f->StepReplay(0, TRUE), 1);
    EXPECT_EQ(f->m_nReplayOffset, 0);
    EXPECT_EQ(f->m_nFirstBar, 1000 - v);
    EXPECT_EQ(f->StepReplay(0, TRUE), 0) << "nothing to stop";
    // At the last window a forward step ends the replay.
    EXPECT_EQ(f->StepReplay(5, FALSE), 0);
    EXPECT_EQ(f->m_nReplayOffset, 0);
    EXPECT_EQ(f->m_nFirstBar, 1000 - v);

    // Back from a hidden window near the start: the first window.
    f->ScrollTo(nullptr, 3, TRUE);
    f->m_nReplayOffset = -v;
    EXPECT_EQ(f->StepReplay(-1, FALSE), 0);
    EXPECT_EQ(f->m_nReplayOffset, 0);
    EXPECT_EQ(f->m_nFirstBar, 1);

    // A new stock stops a replay.
    f->ScrollTo(nullptr, 100, TRUE);
    f->StepReplay(5, FALSE);
    ASSERT_NE(f->m_nReplayOffset, 0);
    StockInfo other = StockOf("600036");
    page->ChangeStock(&other);
    EXPECT_EQ(f->m_nReplayOffset, 0);
}

TEST_F(KLineZoomTest, ASnapshotIsCentredOnItsBarAndLeavesTheViewAsItWas) {
    MakePage(300);
    CDrawTechKLine* f = Main();
    f->ScrollTo(nullptr, 200, TRUE);
    const int first = f->m_nFirstBar, level = f->m_nZoomLevel, visible = f->m_nVisibleCount;
    const CRect rect = f->m_rect;
    const float pitch = f->m_fBarPitch, body = f->m_fBodyWidth;
    CRecordingDC dc;
    const CRect picture(0, 0, 160, 90);
    double scale = 0;
    EXPECT_EQ(CDrawTechKLine::GetSnapshotScale(f, &dc, picture, &scale), 1.0);
    EXPECT_EQ(scale, 1.0) << "the price figure is drawn at its own scale";
    f->DrawSnapshot(&dc, 50, picture, scale);
    // The marker: a dotted yellow line from top to bottom at the bar.
    const std::vector<DcRecord> lines = dc.CallsOf("LineTo");
    ASSERT_FALSE(lines.empty());
    const DcRecord& marker = lines.back();
    EXPECT_EQ(marker.pen.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(marker.pen.lopnColor, RGB(255, 255, 0));
    EXPECT_EQ(marker.args[1], picture.bottom);
    EXPECT_GT(marker.args[0], picture.left);
    EXPECT_LT(marker.args[0], picture.right) << "the bar lies inside the picture";
    // Everything comes back, the zoom level included.
    EXPECT_EQ(f->m_nFirstBar, first);
    EXPECT_EQ(f->m_nZoomLevel, level);
    EXPECT_EQ(f->m_nVisibleCount, visible);
    EXPECT_EQ(f->m_rect, rect);
    EXPECT_FLOAT_EQ(f->m_fBarPitch, pitch);
    EXPECT_FLOAT_EQ(f->m_fBodyWidth, body);
    EXPECT_FALSE(f->TestState(0x8000000));
    EXPECT_EQ(f->m_bSnapshot, 0);
    // A bar outside the data draws nothing.
    CRecordingDC none;
    f->DrawSnapshot(&none, 300, picture, 1.0);
    EXPECT_TRUE(none.CallsOf("LineTo").empty());
}

// An intraday page as a small figure's panel sees it: a price unit of 1000.
class UnitPage : public ITrendPage {
public:
    double* TrendScaleValue() override { return &scale; }
    BYTE* TrendScaleMode() override { return &mode; }
    DWORD TrendPageState() const override { return 0; }
    const StockInfo* TrendStock() const override { return nullptr; }
    int TrendPriceUnit() const override { return 1000; }
    int TrendGridStep() const override { return 30; }
    CString TrendSlotText(int, int) override { return CString(); }
    int DrawTrendTitle(CChartPainter*) override { return 0; }
    double scale = 0;
    BYTE mode = 0;
};

TEST_F(KLineZoomTest, AFixedPanelTakesTheDataRangeRaisedByItsBounds) {
    MakePage(30);
    CDrawTechKLine* sub = page->FirstSubFigure();
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(sub->GetTechIndicator());
    UnitPage trend;
    CRecordingDC dc;
    sub->DrawFixedPanel(&dc, sub->m_rect, &trend, TRUE, 30, -1.0f, -1.0f, 0);
    const double top = sub->GetTechIndicator()->GetGroupMax().m_dValue;
    const double bottom = sub->GetTechIndicator()->GetGroupMin().m_dValue;
    EXPECT_DOUBLE_EQ(sub->GetPainter()->GetMax(), top) << "no bound: the data's maximum";
    EXPECT_DOUBLE_EQ(sub->GetPainter()->GetMin(), bottom);
    // Bounds in price units: 1,000,000 / 1000 lifts the top to 1000.
    sub->DrawFixedPanel(&dc, sub->m_rect, &trend, TRUE, 30, 1000000.0f, -1.0f, 0);
    EXPECT_DOUBLE_EQ(sub->GetPainter()->GetMax(), 1000.0);
    // Without a page nothing is drawn.
    CRecordingDC none;
    sub->DrawFixedPanel(&none, sub->m_rect, nullptr, FALSE, 30, -1.0f, -1.0f, 0);
    EXPECT_TRUE(none.Calls().empty());
}

}  // namespace

namespace {

class KLineIntervalTest : public KLineZoomTest {
protected:
    uint32_t DateOf(int bar) { return page->m_pMainBuffer->GetBars()[bar].m_dwDate; }
    IntervalRecord Dates(int32_t start, int32_t end) {
        IntervalRecord r;
        r.m_nStartDate = start;
        r.m_nEndDate = end;
        return r;
    }
};

TEST_F(KLineIntervalTest, FillsTheBarsBetweenTwoDates) {
    MakePage(200);
    // Bar k opens at 100(k+1), closes 10 higher, spans 50 either way and
    // trades k+1 in volume and amount.
    IntervalRecord r = Dates(static_cast<int32_t>(DateOf(10)), static_cast<int32_t>(DateOf(19)));
    ASSERT_EQ(Main()->FillIntervalRecord(&r), 1);
    EXPECT_EQ(+r.m_nFirstBar, 10);
    EXPECT_EQ(+r.m_nEndBar, 20);
    EXPECT_EQ(+r.m_nCount, 10);
    EXPECT_EQ(r.m_code.GetCode(), CString("600000"));
    EXPECT_EQ(+r.m_nFirstOpen, 1100);
    EXPECT_EQ(+r.m_nHigh, 2050);
    EXPECT_EQ(+r.m_nLow, 1050);
    EXPECT_EQ(+r.m_nLastClose, 2010);
    EXPECT_EQ(+r.m_nReference, 1010) << "the close before the first bar";
    EXPECT_EQ(+r.m_dVolume, 155);
    EXPECT_EQ(+r.m_dAmount, 155);
    EXPECT_EQ(+r.m_dCloseSum, 15600);
    EXPECT_EQ(+r.m_nFirstTime, static_cast<int32_t>(DateNumberToCTime(static_cast<int>(DateOf(10))).GetTime()));
    EXPECT_EQ(+r.m_nHighTime, +r.m_nLastTime);
    EXPECT_EQ(+r.m_nLowTime, +r.m_nFirstTime);

    // A start before every bar takes bar 0, whose own open is the
    // reference; a start date of 0 becomes the first bar's date.
    r = Dates(0, static_cast<int32_t>(DateOf(4)));
    ASSERT_EQ(Main()->FillIntervalRecord(&r), 1);
    EXPECT_EQ(+r.m_nFirstBar, 0);
    EXPECT_EQ(+r.m_nCount, 5);
    EXPECT_EQ(+r.m_nReference, 100);
    EXPECT_EQ(+r.m_nStartDate, static_cast<int32_t>(DateOf(0)));

    // An end before the start fills nothing.
    r = Dates(static_cast<int32_t>(DateOf(19)), static_cast<int32_t>(DateOf(10)));
    r.m_nCount = 77;
    EXPECT_EQ(Main()->FillIntervalRecord(&r), 0);
    EXPECT_EQ(+r.m_nCount, 77);
    EXPECT_EQ(Main()->FillIntervalRecord(nullptr), 0);
}

TEST_F(KLineIntervalTest, FirstBarsModeAndTheLastZoomedInterval) {
    MakePage(200);
    CDrawTechKLine* f = Main();
    IntervalRecord r;
    r.m_byMode = kIntervalModeFirstBars;
    ASSERT_EQ(f->FillIntervalRecord(&r), 1);
    EXPECT_EQ(+r.m_nFirstBar, 0);
    EXPECT_EQ(+r.m_nCount, std::min(f->m_nVisibleCount, 200));

    // Both dates -1: the interval the figure last zoomed to.
    r = Dates(-1, -1);
    EXPECT_EQ(f->FillIntervalRecord(&r), 0) << "no zoom yet";
    const CRect plot = f->m_rcPlot;
    ASSERT_NE(f->ZoomToRange(plot.left + 40, plot.top, plot.left + 120, plot.top, nullptr), nullptr);
    const ZoomRecord& zoom = f->GetZoomRecord();
    ASSERT_EQ(f->FillIntervalRecord(&r), 1);
    EXPECT_EQ(+r.m_nCount, static_cast<int>(zoom.m_fValue1));
    EXPECT_EQ(+r.m_nEndBar, static_cast<int>(zoom.m_fValue2) + 1);
    EXPECT_EQ(+r.m_nStartDate, static_cast<int32_t>(DateOf(r.m_nFirstBar)));

    // The page answers through its context figure while it shows.
    r = Dates(static_cast<int32_t>(DateOf(10)), static_cast<int32_t>(DateOf(19)));
    page->m_pContextFigure = nullptr;
    EXPECT_EQ(page->GetIntervalStats(&r), 0);
    page->m_pContextFigure = f;
    EXPECT_EQ(page->GetIntervalStats(&r), 1);
    EXPECT_EQ(+r.m_nCount, 10);
}

}  // namespace

namespace {

TEST_F(KLineIntervalTest, StatisticsTextsOfTheDialog) {
    MakePage(200);
    IntervalStatisticsTable table;
    table.m_nStartDate = static_cast<int32_t>(DateOf(10));
    table.m_nEndDate = static_cast<int32_t>(DateOf(19));
    ASSERT_EQ(Main()->FillIntervalStatistics(&table), 1);
    // Prices in the test market's unit (1) with 2 decimals, a blank before
    // positive values.
    const struct {
        int entry;
        const char* text;
    } expected[] = {{0, " 1100.00"},    {1, " 2050.00"},    {2, " 1050.00"},    {3, " 2010.00"},
                    {4, "155"},         {5, "16万"},        {7, "+82.73%"},     {8, " 90.909"},
                    {9, "+910.00"},     {10, " 1560.00"},   {11, " 10000.00"},  {13, "2020-01-11"},
                    {14, "2020-01-20"}, {15, "2020-01-11"}, {16, "2020-01-20"}, {19, "共10组数据"}};
    for (const auto& e : expected) EXPECT_EQ(table.texts[e.entry], CString(e.text)) << e.entry;

    // Large amount sums in 亿 and 千亿.
    BarRecord* bars = page->m_pMainBuffer->GetBars();
    for (int i = 10; i < 20; ++i) bars[i].m_nAmount = 0;
    bars[10].m_nAmount = 123456;
    Main()->FillIntervalStatistics(&table);
    EXPECT_EQ(table.texts[5], CString("1.23亿"));
    bars[10].m_nAmount = 100000000;
    Main()->FillIntervalStatistics(&table);
    EXPECT_EQ(table.texts[5], CString("1.00千亿"));

    // A start after the end keeps the texts; an end before every bar clears them.
    std::swap(table.m_nStartDate, table.m_nEndDate);
    EXPECT_EQ(Main()->FillIntervalStatistics(&table), 0);
    EXPECT_EQ(table.texts[19], CString("共10组数据"));
    table.m_nEndDate = 20000101;
    EXPECT_EQ(Main()->FillIntervalStatistics(&table), 0);
    for (const CString& text : table.texts) EXPECT_TRUE(text.IsEmpty());
}

TEST_F(KLineIntervalTest, SelectionStatisticsTakeTheZoomedIntervalAndItsDates) {
    MakePage(200);
    CDrawTechKLine* f = Main();
    IntervalStatisticsTable table;
    EXPECT_EQ(f->FillSelectionStatistics(&table), 0) << "no interval yet";
    const CRect plot = f->m_rcPlot;
    ASSERT_NE(f->ZoomToRange(plot.left + 40, plot.top, plot.left + 120, plot.top, nullptr), nullptr);
    const int last = static_cast<int>(f->GetZoomRecord().m_fValue2);
    const int count = static_cast<int>(f->GetZoomRecord().m_fValue1);
    ASSERT_EQ(f->FillSelectionStatistics(&table), 1);
    CString bars;
    bars.Format("共%d组数据", count);
    EXPECT_EQ(table.texts[19], bars);
    EXPECT_EQ(table.m_nStartDate, static_cast<int32_t>(DateOf(last - count + 1)));
    EXPECT_EQ(table.m_nEndDate, static_cast<int32_t>(DateOf(last)));
}

}  // namespace
