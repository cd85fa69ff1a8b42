// The index right-hand panels: a panel without a stock, the trend panel's
// double click between the chart and the table, its stock changes, and the
// tick panel's layout.
#include "IndexPageFixture.h"

#include "chart/pages/CutStockTrend.h"
#include "chart/panels/CutRIndexPanels.h"
#include "chart/panels/DrawRIndexInfo.h"
#include "chart/panels/DrawRStockTicks.h"
#include "chart/panels/DrawRStockTitle.h"
#include "app/EnvItems.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/special/DrawTitle.h"
#include "platform/ui/Dc.h"

using namespace indextest;

namespace {
using IndexPanels = IndexPageFixture;
}  // namespace

// The loop drives both panels through the common base class. The calls made on a panel built
// without a stock must still return 0 or an empty result.
TEST_F(IndexPanels, APanelWithoutAStockHasNoChildrenAndDoesNothing) {
    CCutRIndexTrend trend(CRect(), nullptr, &tipHost);
    CCutRIndexTicks ticks(CRect(), nullptr, &tipHost);
    // A braced list needs one element type, so both addresses are cast to the base pointer.
    for (CCutBase* panel : {static_cast<CCutBase*>(&trend), static_cast<CCutBase*>(&ticks)}) {
        EXPECT_TRUE(panel->GetFigures().empty());
        EXPECT_EQ(panel->ChangeStock(index), 0);
        EXPECT_EQ(panel->Resize(CRect(0, 0, 200, 400), &tipHost, 0), 0);
        RequestStockList codes;
        RequestPacketList packets;
        EXPECT_TRUE(panel->BuildRequests(1, codes, packets).empty());
    }
    // ChangeStock(index) was called in the loop, yet the panel has not taken that stock over.
    EXPECT_EQ(trend.GetStockRecord(), nullptr);
}

TEST_F(IndexPanels, ADoubleClickSwapsBetweenTheWholeChartAndTheTableOverIt) {
    CCutRIndexTrend panel(CRect(), index, &tipHost);
    panel.SetRectOnHost(CRect(0, 0, 200, 420), &tipHost);
    // The bottom edge and the split rectangle are copied before the first double click, because
    // the clicks rewrite the children's rectangles.
    const int statusBottom = panel.m_pStatus->m_rect.bottom;
    const CRect split = panel.m_pTrend->m_rect;
    EXPECT_EQ(panel.m_pInfo->m_rect.top, statusBottom);
    // The chart starts 10 pixels below the table, while the table touches the status line.
    EXPECT_EQ(split.top, panel.m_pInfo->m_rect.bottom + 10);

    panel.OnLButtonDblClk(0, 50, 300, 0);
    EXPECT_EQ(panel.m_pTrend->m_rect.top, statusBottom) << "the chart takes everything under the status line";
    EXPECT_FALSE(panel.m_pInfo->IsVisible());
    // The same point is clicked again, so what happens depends on the panel's current state and
    // not on where the click lands.
    panel.OnLButtonDblClk(0, 50, 300, 0);
    EXPECT_TRUE(panel.m_pInfo->IsVisible());
    EXPECT_EQ(panel.m_pTrend->m_rect, split) << "the table is back with half of the rest";
}

TEST_F(IndexPanels, TheSameStockAgainLeavesTheChildrenAlone) {
    CCutRIndexTrend panel(CRect(), index, &tipHost);
    const StockInfo* shown = panel.m_pTrend->GetStockRecord();
    // 7 serves as a marker: a reload would set the slot count anew, so finding it unchanged
    // afterwards shows that ChangeStock stopped early.
    panel.m_pTrend->m_nSlotCount = 7;
    EXPECT_EQ(panel.ChangeStock(index), 0);
    EXPECT_EQ(panel.m_pTrend->GetStockRecord(), shown);
    EXPECT_EQ(panel.m_pTrend->m_nSlotCount, 7) << "the chart was not reloaded";
}

TEST_F(IndexPanels, TheTickPanelStacksTitleTableAndTicks) {
    CCutRIndexTicks panel(CRect(), index, &tipHost);
    // The lines below dereference the title, so a missing one has to end the test here.
    ASSERT_NE(panel.m_pTitle, nullptr);
    EXPECT_STREQ(panel.m_pTitle->GetText().GetString(), "上证指数");
    panel.SetRectOnHost(CRect(0, 0, 200, 500), &tipHost);
    EXPECT_EQ(panel.m_pTitle->m_rect.top, 0);
    EXPECT_EQ(panel.m_pInfo->m_rect.top, panel.m_pTitle->m_rect.bottom);
    // The three parts touch without a gap, each top being the bottom of the part above, and the
    // last one ends at the panel's height of 500.
    EXPECT_EQ(panel.m_pTicks->m_rect.top, panel.m_pInfo->m_rect.bottom);
    EXPECT_EQ(panel.m_pTicks->m_rect.bottom, 500);
    // The point at y 490 lies in the tick table, but no ticks have been delivered, so the click
    // finds no row and returns 0.
    EXPECT_EQ(panel.OnLButtonDblClk(0, 100, 490, 0), 0) << "no tick row under the point";
}

TEST_F(IndexPanels, TheTitleReadsTheNameColourAtEachPaintAndAnEmptyOnePaintsNothing) {
    CCutRIndexTicks panel(CRect(), index, &tipHost);
    panel.SetRectOnHost(CRect(0, 0, 200, 500), &tipHost);
    // This points at the shared colour entry itself, not at a copy, so the old value is saved here
    // and put back after the loop.
    CLineAttr* name = chartenv::Color(6);
    ASSERT_NE(name, nullptr);
    const COLORREF saved = name->color;
    // Two colours are painted with one panel: a colour remembered from construction or from the
    // first paint would fail in the second round.
    for (COLORREF colour : {RGB(1, 2, 3), RGB(200, 100, 50)}) {
        name->color = colour;
        CRecordingDC dc(200, 500);
        panel.m_pTitle->DrawContent(&dc, 0);
        const std::vector<DcRecord> texts = dc.CallsOf("DrawText");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].textColor, colour);
        EXPECT_EQ(texts[0].bkMode, TRANSPARENT);
        // 0x25 is DT_SINGLELINE (0x20), DT_VCENTER (0x04) and DT_CENTER (0x01). The mask lets
        // further flags pass.
        EXPECT_EQ(texts[0].flags & 0x25u, 0x25u);
    }
    name->color = saved;
    panel.m_pTitle->SetText("", &tipHost);
    CRecordingDC empty(200, 500);
    panel.m_pTitle->DrawContent(&empty, 0);
    // Calls covers each kind of recorded call, so a background or a line would fail here as well
    // as a text.
    EXPECT_TRUE(empty.Calls().empty());
}

// Each panel names what lies at a point: the basic-information table over
// its rectangle, else the chart or the tick table; without parts, itself.
TEST_F(IndexPanels, EachPanelNamesThePartAtAPoint) {
    CCutRIndexTrend trend(CRect(), index, &tipHost);
    trend.SetRectOnHost(CRect(0, 0, 200, 420), &tipHost);
    CCutRIndexTicks ticks(CRect(), index, &tipHost);
    ticks.SetRectOnHost(CRect(0, 0, 200, 500), &tipHost);
    CCutRIndexTrend bare(CRect(), nullptr, &tipHost);
    struct Case {
        const char* name;
        const CCutRIndexPanel* panel;
        CPoint point;
        const char* expected;
    };
    // The centre points come from the laid-out children, so SetRectOnHost has to run before the
    // cases are built.
    const CPoint inInfo = trend.m_pInfo->m_rect.CenterPoint();
    // The panel without parts was given no rectangle either, and it answers with the same text as
    // the basic-information table.
    const Case cases[] = {
        {"trend, table", &trend, inInfo, "[大盘-右小图基本信息]"},
        {"trend, chart", &trend, trend.m_pTrend->m_rect.CenterPoint(), "[大盘-右小图势]"},
        {"ticks, table", &ticks, ticks.m_pInfo->m_rect.CenterPoint(), "[大盘-右小图基本信息]"},
        {"ticks, ticks", &ticks, ticks.m_pTicks->m_rect.CenterPoint(), "[大盘-右小图明]"},
        {"no parts", &bare, CPoint(5, 5), "[大盘-右小图基本信息]"},
    };
    for (const Case& c : cases) {
        CString name;
        c.panel->GetName(name, c.point.x, c.point.y);
        EXPECT_EQ(name, CString(c.expected)) << c.name;
    }
}
