// The regression tools (a line fitted to the closes between two bars, its
// band and channel), the fan and box tools (rays from the first anchor
// through ratio levels) and the drawn-line list on the price figure of a
// K-line page.
#include "DrawingToolsFixture.h"

#include <cmath>

#include "chart/drawing/DlgDrawLineList.h"
#include "chart/drawing/DrawFanLines.h"
#include "chart/drawing/DrawRegression.h"
#include "chart/framework/DrawingPropertyRecord.h"
#include "platform/ui/Dc.h"

using namespace drawingtest;

namespace {

// By value: the ends' fields are not aligned inside a segment, so the
// comparisons must not bind references to them.
int RightEnd(const CLineSegment& line) { return line.GetEnds().right; }

class DrawingFitToolsTest : public DrawingToolsTest {
protected:
    // The pixel centre of the bar under x at height y.
    CPoint OnBar(int x, int y) { return main->ValueToPoint(main->PointToValue(x, y, 0)); }
    // The pixel of a bar at a price (in the bars' units).
    CPoint At(int bar, double price) { return main->ValueToPoint(CValuePoint(main->m_pBars[bar].m_dwDate, price)); }
    // A visible bar: the first one shown plus the offset.
    int Bar(int offset) const { return main->m_nFirstBar + offset; }
    // Sets the closes of bars first ... first + n - 1 to start, start + 1 ...,
    // their highs and lows at fixed distances from them.
    void SetCloses(int first, int n, int start, int highAbove, int lowBelow) {
        auto* bars = const_cast<BarRecord*>(main->m_pBars);
        for (int i = 0; i < n; ++i) {
            bars[first + i].m_nClose = start + i;
            bars[first + i].m_nHigh = start + i + highAbove;
            bars[first + i].m_nLow = start + i - lowBelow;
        }
    }
    // The price half-way up the figure: what the tools are drawn at.
    double MidPrice() { return main->PointToValue(plot.left + 10, (plot.top + plot.bottom) / 2, 0).y; }
    static bool Passes(const CLineSegment& line, CPoint p) {
        return !line.IsNull() && line.LineHitTest(POINT{p.x, p.y});
    }
    int DrawnLines(CDrawLineBase* tool) {
        int drawn = 0;
        for (int i = 1; i <= tool->GetHandleCount(); ++i) drawn += tool->GetLine(i).IsNull() ? 0 : 1;
        return drawn;
    }
};

// ---- regression ----

TEST_F(DrawingFitToolsTest, TheRegressionLineFitsTheClosesBetweenItsBars) {
    const int s = Bar(10), e = Bar(19);
    const int base = static_cast<int>(MidPrice());
    SetCloses(s, 10, base, 3, 3);
    auto* line = dynamic_cast<CDrawRegressionLine*>(Draw(30090, At(s, base + 40), At(e, base - 40)));
    ASSERT_NE(line, nullptr);
    // Rising closes base ... base + 9: slope 1, through every close.
    const CValuePointPair& a = line->GetStoredAnchors();
    EXPECT_NEAR(a.first.y, base, 1e-9);
    EXPECT_NEAR(a.second.y, base + 9, 1e-9);
    EXPECT_EQ(line->m_centre.first.y, a.first.y);
    EXPECT_EQ(line->m_centre.second.y, a.second.y);

    // A second anchor on or before the first bar-wise fits nothing and takes
    // the first's date.
    host.m_nLastMouseMessage = WM_LBUTTONUP;
    line->TrackRect(2, At(Bar(5), base), &host, 0);
    EXPECT_EQ(line->GetStoredAnchors().second.x, line->GetStoredAnchors().first.x);

    // Stored and loaded, it draws its stored line without fitting again.
    line->TrackRect(2, At(e, base), &host, 0);
    const std::string bytes = Store(*line);
    EXPECT_EQ(bytes.size(), static_cast<size_t>(kDrawingCommonBytes + 32));
    SetCloses(s, 10, base + 30, 3, 3);
    std::unique_ptr<CUserDrawing> loaded(CreateDrawTool(30090, CRect(), main));
    ASSERT_NE(loaded, nullptr);
    Load(*loaded, bytes);
    auto* copy = dynamic_cast<CDrawRegressionLine*>(loaded.get());
    EXPECT_EQ(copy->m_centre.first.y, line->m_centre.first.y);
    EXPECT_EQ(Store(*copy), bytes);
}

TEST_F(DrawingFitToolsTest, TheBandRaisesAndLowersTheFitByTheLargestRiseAndFall) {
    const int s = Bar(10), e = Bar(19);
    const int base = static_cast<int>(MidPrice());
    // Highs below the fit: no rise; lows 5 under it.
    SetCloses(s, 10, base, -1, 5);
    auto* band = dynamic_cast<CDrawRegressionBand*>(Draw(30091, At(s, base), At(e, base)));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->m_dRise, 0.0);
    EXPECT_NEAR(band->m_dFall, 5.0, 1e-9);
    EXPECT_EQ(band->m_upper.first.y, band->m_centre.first.y);
    EXPECT_NEAR(band->m_lower.second.y, band->m_centre.second.y - 5, 1e-9);
    // Its anchors span it from the upper line's start to the lower line's end.
    EXPECT_EQ(band->GetStoredAnchors().first.y, band->m_upper.first.y);
    EXPECT_EQ(band->GetStoredAnchors().second.y, band->m_lower.second.y);
    EXPECT_EQ(Store(*band).size(), static_cast<size_t>(kDrawingCommonBytes + 112));

    // A click on the lower line alone picks nothing; on the centre it does.
    SetCloses(s, 10, base, -1, 40);
    host.m_nLastMouseMessage = WM_LBUTTONUP;
    band->TrackRect(2, At(e, base + 1), &host, 0);
    const CLineSegment lower = band->GetLine(3), centre = band->GetLine(1);
    ASSERT_FALSE(lower.IsNull());
    const RECT l = lower.GetEnds(), c = centre.GetEnds();
    host.m_nLastMouseMessage = WM_LBUTTONDOWN;
    EXPECT_EQ(band->MouseHit(CPoint((l.left + l.right) / 2, (l.top + l.bottom) / 2), &host, 0, 0), 0);
    EXPECT_NE(band->MouseHit(CPoint((c.left + c.right) / 2, (c.top + c.bottom) / 2), &host, 0, 0), 0);
}

TEST_F(DrawingFitToolsTest, TheChannelsOuterLinesRunOnByItsOpenEnds) {
    const int s = Bar(10), e = Bar(19);
    const int base = static_cast<int>(MidPrice());
    SetCloses(s, 10, base, 20, 20);
    CDrawLineBase* open = Draw(30092, At(s, base), At(e, base));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(RightEnd(open->GetLine(2)), plot.right) << "on to the right edge";
    EXPECT_LT(RightEnd(open->GetLine(1)), plot.right) << "the centre stops at the range";

    SetProfile("HGChannel", "RightOpen", "0");
    CDrawLineBase* closed = Draw(30092, At(s, base), At(e, base));
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(RightEnd(closed->GetLine(2)), RightEnd(closed->GetLine(1)));
    EXPECT_EQ(RightEnd(closed->GetLine(3)), RightEnd(closed->GetLine(1)));
}

// ---- fan and box ----

TEST_F(DrawingFitToolsTest, TheSpeedLinesRaysPassTheLevelsOnTheSecondBarAndRunOnBeyondIt) {
    const double low = MidPrice() - 100, high = MidPrice() + 100;
    CDrawLineBase* speed = Draw(30082, At(Bar(5), low), At(Bar(15), high));
    ASSERT_NE(speed, nullptr);
    CValuePointPair anchors;
    anchors.first = CValuePoint(main->m_pBars[Bar(5)].m_dwDate, low);
    anchors.second = CValuePoint(main->m_pBars[Bar(15)].m_dwDate, high);
    speed->SetAnchors(anchors);
    // Two ratios: lines 1 ... 13, of which the two rays (9, 10) and A-B (13).
    ASSERT_EQ(speed->GetHandleCount(), 13);
    const CPoint a = At(Bar(5), low);
    const double levels[] = {0.5, 0.75, 1.0};
    const int lines[] = {9, 10, 13};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(levels[i]);
        const CLineSegment ray = speed->GetLine(lines[i]);
        EXPECT_TRUE(Passes(ray, At(Bar(15), low + (high - low) * levels[i])));
        EXPECT_EQ(CPoint(ray.GetEnds().left, ray.GetEnds().top), a) << "starts at the first anchor";
        EXPECT_TRUE(ray.GetEnds().right == plot.right || ray.GetEnds().bottom == plot.top) << "runs on to the edge";
    }
    EXPECT_EQ(DrawnLines(speed), 3);

    // Placed right to left, the rays run on to the left.
    std::swap(anchors.first, anchors.second);
    speed->SetAnchors(anchors);
    const CLineSegment ray = speed->GetLine(13);
    EXPECT_TRUE(ray.GetEnds().right == plot.left || ray.GetEnds().bottom == plot.bottom);
}

TEST_F(DrawingFitToolsTest, TheUpperLowerLineDrawsItsBoxLevelsAndRays) {
    const CPoint a = OnBar(plot.left + 100, plot.top + 250), b = OnBar(plot.left + 300, plot.top + 100);
    CDrawLineBase* box = Draw(30083, a, b);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DrawnLines(box), 21);
    CRecordingDC dc(1000, 700);
    box->DrawContent(&dc, 0);
    EXPECT_EQ(dc.CallsOf("LineTo").size(), 21u);

    SetProfile("spline", "Percent", "0.5");
    CDrawLineBase* one = Draw(30083, a, b);
    EXPECT_EQ(DrawnLines(one), 9);
    // A ratio above 1 stands outside the box, and is drawn.
    SetProfile("spline", "Percent", "1.5");
    CDrawLineBase* outside = Draw(30083, a, b);
    const CLineSegment level = outside->GetLine(5);
    ASSERT_FALSE(level.IsNull());
    EXPECT_LT(int{level.GetEnds().top}, std::min(a.y, b.y));

    // Released outside the axis rectangle, it keeps its place.
    const CValuePointPair before = outside->GetStoredAnchors();
    host.m_nLastMouseMessage = WM_LBUTTONDOWN;
    const CLineSegment side = outside->GetLine(1);
    const CPoint on((side.GetEnds().left + side.GetEnds().right) / 2, side.GetEnds().top);
    ASSERT_LT(outside->MouseHit(on, &host, 1, 0), 0);
    host.m_nLastMouseMessage = WM_LBUTTONUP;
    outside->TrackRect(-1, CPoint(main->GetAxisRect().right + 40, on.y), &host, 0);
    EXPECT_EQ(outside->GetStoredAnchors().first.x, before.first.x);
    EXPECT_EQ(outside->GetStoredAnchors().first.y, before.first.y);
    EXPECT_EQ(Store(*outside).size(), static_cast<size_t>(kDrawingCommonBytes + 96));
}

}  // namespace

namespace {

// The drawn-line list of the price figure: names in the figure's order,
// deletions that keep list and figure alike.
TEST_F(DrawingFitToolsTest, TheDrawnLineListFollowsTheFiguresDrawings) {
    const auto captions = [](CDlgDrawLineList& dialog) {
        std::vector<std::string> out;
        for (int i = 0; i < dialog.m_list.GetCount(); ++i)
            out.push_back(reinterpret_cast<const ColorFontItem*>(dialog.m_list.GetItemData(i))->caption.GetString());
        return out;
    };
    {
        // Without drawings: an empty list, and Properties and Delete do nothing.
        CDlgDrawLineList empty(main, host.GetWindowObject(), &host);
        ASSERT_TRUE(empty.Create(CDlgDrawLineList::IDD, host.GetWindowObject()));
        EXPECT_EQ(empty.m_list.GetCount(), 0);
        empty.OnProperties();
        empty.OnDelete();
        EXPECT_TRUE(main->m_drawings.empty());
        empty.DestroyWindow();
    }
    const CPoint a(plot.left + 60, plot.top + 60), b(plot.left + 200, plot.top + 160);
    ASSERT_NE(Draw(30096, a, b), nullptr);
    ASSERT_NE(Draw(30084, a, b), nullptr);
    ASSERT_NE(Draw(30097, a, b), nullptr);
    CDlgDrawLineList dialog(main, host.GetWindowObject(), &host);
    ASSERT_TRUE(dialog.Create(CDlgDrawLineList::IDD, host.GetWindowObject()));
    EXPECT_EQ(captions(dialog), (std::vector<std::string>{"圆弧", "线段", "圆弧"}));
    EXPECT_EQ(dialog.m_list.GetCurSel(), 0);

    // 属性... on the segment: the sheet's new colour shows in its entry.
    host.properties = [](const DrawingPropertyRecord* records) -> INT_PTR {
        for (; records && records->kind; ++records)
            if (records->kind == kPropPenBlock) static_cast<LOGPEN*>(records->data)->lopnColor = RGB(0, 0, 128);
        return IDOK;
    };
    dialog.m_list.SetCurSel(1);
    dialog.OnProperties();
    host.properties = nullptr;
    EXPECT_EQ(reinterpret_cast<const ColorFontItem*>(dialog.m_list.GetItemData(1))->value, RGB(0, 0, 128));
    EXPECT_EQ(captions(dialog), (std::vector<std::string>{"圆弧", "线段", "圆弧"}));
    EXPECT_EQ(dialog.m_list.GetCurSel(), 1);

    // Deleting the second: the list and the figure agree, the file too.
    CUserDrawing* third = main->m_drawings[2];
    dialog.m_list.SetCurSel(1);
    dialog.OnDelete();
    ASSERT_EQ(main->m_drawings.size(), 2u);
    EXPECT_EQ(main->m_drawings[1], third);
    EXPECT_EQ(captions(dialog), (std::vector<std::string>{"圆弧", "圆弧"}));
    EXPECT_EQ(FileBytes().size(), static_cast<size_t>(20 + 2 * (4 + kDrawingCommonBytes) + 104));

    // "删除所有" empties both, and the file keeps no drawing.
    dialog.OnDeleteAll();
    EXPECT_TRUE(main->m_drawings.empty());
    EXPECT_EQ(dialog.m_list.GetCount(), 0);
    EXPECT_EQ(FileBytes().size(), 20u);
    dialog.DestroyWindow();
}

}  // namespace
