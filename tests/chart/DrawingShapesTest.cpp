// The shape, arrow, parallel-line and ratio tools on a K-line price figure:
// what they draw (on a recording DC), their grips and their archives.
#include "DrawingToolsFixture.h"

#include "chart/drawing/DrawArrow.h"
#include "chart/drawing/DrawParallelLine.h"
#include "chart/drawing/DrawRatioLines.h"
#include "chart/drawing/DrawShapes.h"
#include "chart/drawing/DrawText.h"
#include "app/PendingKeyInput.h"
#include "platform/ui/TestInput.h"

using namespace drawingtest;

namespace {

// Adds ways to look at what a tool paints to the shared drawing fixture, and to place anchors on
// exact bar centres, so that expected pixels can be compared without a tolerance.
class DrawingShapesTest : public DrawingToolsTest {
protected:
    // The pixel centre of the bar under x at height y.
    CPoint OnBar(int x, int y) { return main->ValueToPoint(main->PointToValue(x, y, 0)); }
    // Each call paints once on a recording DC of its own, so counts never include an earlier
    // paint. It runs the real DrawContent, and a tool that settles its anchors while drawing does
    // so here too.
    std::vector<DcRecord> Drawn(CDrawLineBase* tool, const char* op) {
        CRecordingDC dc(1000, 700);
        tool->DrawContent(&dc, 0);
        return dc.CallsOf(op);
    }
    // Collects DrawText calls in paint order, so the tests can compare labels by position. Text
    // written with TextOut would not appear here.
    std::vector<std::string> Labels(CDrawLineBase* tool) {
        std::vector<std::string> out;
        for (const DcRecord& r : Drawn(tool, "DrawText")) out.push_back(r.text.GetString());
        return out;
    }
    // Anchors hold dates as doubles while the lookup takes an integer. The bar stays -1 if the
    // lookup sets nothing.
    int BarOf(double date) {
        int bar = -1;
        main->FindBarByDate(static_cast<uint32_t>(date), bar);
        return bar;
    }
};

TEST_F(DrawingShapesTest, EveryToolSavedAndLoadedWritesTheSameBytes) {
    // The second number is how many bytes the tool writes after the part common to all drawings.
    const struct {
        int code;
        size_t extra;
    } cases[] = {{30084, 0},  {30085, 0},  {30086, 100}, {30087, 96}, {30088, 96}, {30089, 96}, {30093, 96},
                 {30094, 96}, {30095, 0},  {30096, 0},   {30097, 104}, {30099, 0}, {30100, 0},  {30101, 0}};
    for (const auto& c : cases) {
        CDrawLineBase* tool = Draw(c.code, CPoint(plot.left + 60, plot.top + 40), CPoint(plot.left + 160, plot.top + 90));
        ASSERT_NE(tool, nullptr) << c.code;
        const std::string bytes = Store(*tool);
        // The size is checked apart from the round trip, because a field missing from both Store
        // and Load would still give equal bytes.
        EXPECT_EQ(bytes.size(), kDrawingCommonBytes + c.extra) << c.code;
        // This copy is not placed on the figure, so the test owns it and deletes it below.
        CUserDrawing* again = CreateDrawTool(c.code, CRect(), main);
        ASSERT_NE(again, nullptr) << c.code;
        Load(*again, bytes);
        EXPECT_EQ(Store(*again), bytes) << c.code;
        EXPECT_EQ(again->GetDisplayName(), tool->GetDisplayName()) << c.code;
        delete again;
    }
    // Index 10 is the eleventh row of the table, code 30097, since the tools were placed in table
    // order.
    EXPECT_EQ(main->m_drawings[10]->GetDisplayName(), "圆弧") << "the half arc is named as the arc";
}

TEST_F(DrawingShapesTest, EachRectangleHandleMovesItsOwnSideOrCorner) {
    CDrawRectangle rect(CRect(100, 100, 200, 160), main);
    rect.SetHost(&host);
    // The point lies inside the rectangle, 30 from the left and 20 from the top, so each moved
    // side has a value that shows which coordinate it took. Handles run clockwise from the top
    // left corner: odd ones move two sides, even ones a single side.
    const CPoint p(130, 120);
    const struct {
        int handle;
        CRect expected;
    } cases[] = {
        {1, CRect(130, 120, 200, 160)}, {2, CRect(100, 120, 200, 160)}, {3, CRect(100, 120, 130, 160)},
        {4, CRect(100, 100, 130, 160)}, {5, CRect(100, 100, 130, 120)}, {6, CRect(100, 100, 200, 120)},
        {7, CRect(130, 100, 200, 120)}, {8, CRect(130, 100, 200, 160)},
    };
    for (const auto& c : cases) {
        // TrackRect changes the rectangle, so each handle starts again from the same one.
        rect.m_rect = CRect(100, 100, 200, 160);
        rect.TrackRect(c.handle, p, &host, 0);
        EXPECT_EQ(rect.m_rect, c.expected) << c.handle;
    }
}

TEST_F(DrawingShapesTest, AnArcDrawsTheHalfOfItsEllipseThroughBothAnchors) {
    const CPoint a = OnBar(plot.left + 100, plot.top + 100), b = OnBar(plot.left + 150, plot.top + 140);
    CDrawLineBase* arc = Draw(30096, a, b);
    ASSERT_NE(arc, nullptr);
    const int dx = b.x - a.x, dy = b.y - a.y;
    const std::vector<DcRecord> down = Drawn(arc, "Arc");
    ASSERT_EQ(down.size(), 1u);
    // The first anchor is the left end of the ellipse and the second its lowest point. With a at
    // (100,100) and b at (150,140), the box is 100,60 to 200,140 and the arc runs from (100,100)
    // to (200,100). GDI goes anticlockwise by default, so this is the lower half, through b.
    EXPECT_EQ(down[0].args, (std::vector<LONG>{a.x, a.y - dy, b.x + dx, b.y, a.x, a.y, b.x + dx, a.y}));
    // Either half of the ellipse selects it.
    host.m_nLastMouseMessage = WM_MOUSEMOVE;
    // 0.7071 is about the cosine of 45 degrees, which gives a point on the ellipse halfway round a
    // quarter. Half axes of 50 and 40 give offsets of 35 and 28 from the centre (b.x, a.y).
    const int ox = static_cast<int>(dx * 0.7071), oy = static_cast<int>(dy * 0.7071);
    EXPECT_EQ(arc->MouseHit(CPoint(b.x + ox, a.y + oy), &host, 0, 0), -1) << "on the drawn half";
    EXPECT_EQ(arc->MouseHit(CPoint(b.x - ox, a.y - oy), &host, 0, 0), -1) << "on the other half";
    EXPECT_EQ(arc->MouseHit(CPoint(b.x + 3 * dx, a.y), &host, 0, 0), 0) << "far outside";

    // Dragged up and left: from the second anchor's mirror to the first.
    CDrawLineBase* up = Draw(30096, b, a);
    const std::vector<DcRecord> upper = Drawn(up, "Arc");
    ASSERT_EQ(upper.size(), 1u);
    // With the same numbers and the anchors swapped, the box is given as 150,180 to 50,100, its
    // corners reversed, and the arc runs from (150,140) to (50,140). Starting at the right end,
    // anticlockwise passes over the top, through (100,100).
    EXPECT_EQ(upper[0].args, (std::vector<LONG>{b.x, b.y + dy, a.x - dx, a.y, b.x, b.y, a.x - dx, b.y}));
}

TEST_F(DrawingShapesTest, AHalfArcDrawsFiveHalfCirclesAboveWhenItsSecondAnchorIsAbove) {
    const CPoint a = OnBar(plot.left + 100, plot.top + 150), b = OnBar(plot.left + 160, plot.top + 70);
    CDrawLineBase* half = Draw(30097, a, b);
    ASSERT_NE(half, nullptr);
    const std::vector<DcRecord> arcs = Drawn(half, "Arc");
    ASSERT_EQ(arcs.size(), 5u);
    // The base radius is the distance between the anchors: 60 across and 80 up would give 100.
    const int r = static_cast<int>(std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(b.y - a.y) * (b.y - a.y)));
    const double entries[] = {0.666666, 0.611111, 0.5, 0.388888, 0.333333};
    for (int i = 0; i < 5; ++i) {
        // Each radius is cut to whole pixels, not rounded: a base of 100 gives 66, 61, 50, 38 and
        // 33. The largest comes first, matching the order in which the arcs are drawn.
        const int e = static_cast<int>(r * entries[i]);
        // All five share the first anchor as centre. Starting at the right end and ending at the
        // left gives the upper half; swapping the two points would give the lower one.
        EXPECT_EQ(arcs[i].args, (std::vector<LONG>{a.x - e, a.y - e, a.x + e, a.y + e, a.x + e, a.y, a.x - e, a.y}))
            << "upper half, " << i;
    }
}

TEST_F(DrawingShapesTest, ArrowsStandOnTheirAnchorAndMoveWithoutResizing) {
    POINT up[7], down[7];
    // For this 12 by 18 rectangle the tip is point 3 of the outline. It lies on the left side, 4
    // pixels below the top for the up arrow and 11 for the down arrow.
    CDrawArrow::Outline(30099, CRect(200, 100, 212, 118), up);
    CDrawArrow::Outline(30100, CRect(200, 100, 212, 118), down);
    EXPECT_EQ(CPoint(up[3]), CPoint(200, 104)) << "the up arrow's tip";
    EXPECT_EQ(CPoint(down[3]), CPoint(200, 111)) << "the down arrow's tip";

    // The drag spans 60 pixels each way, far more than the 12 by 18 expected below.
    CDrawLineBase* arrow = Draw(30099, CPoint(plot.left + 80, plot.top + 60), CPoint(plot.left + 140, plot.top + 120));
    ASSERT_NE(arrow, nullptr);
    CRecordingDC dc(1000, 700);
    arrow->DrawContent(&dc, 0);
    EXPECT_EQ(arrow->m_rect.Width(), 12);
    EXPECT_EQ(arrow->m_rect.Height(), 18) << "the placing drag does not stretch it";
    EXPECT_EQ(dc.CallsOf("FillRgn").size(), 1u);
    EXPECT_EQ(dc.CallsOf("PatBlt").size(), 1u) << "only handle 1 while current";
}

TEST_F(DrawingShapesTest, AParallelLinesThirdGripSetsItsSignedDistance) {
    const CPoint a = OnBar(plot.left + 60, plot.top + 120), b = OnBar(plot.left + 260, plot.top + 60);
    auto* line = dynamic_cast<CDrawParallelLine*>(Draw(30086, a, b));
    ASSERT_NE(line, nullptr);
    CRecordingDC dc(1000, 700);
    line->DrawContent(&dc, 0);
    EXPECT_EQ(line->GetHandleCount(), 3);
    EXPECT_EQ(dc.CallsOf("LineTo").size(), 3u) << "the base line twice and one parallel";
    const CPoint grip = line->GetHandlePoint(3);
    // A new parallel starts about 20 from its base. The tolerance of 1 allows for the grip being a
    // whole pixel.
    EXPECT_NEAR(line->DistanceFromBase(grip), 20, 1);
    // Across the base line the distance turns negative.
    const CPoint other = line->PointAtDistance(-30);
    line->TrackRect(3, other, &host, 0);
    EXPECT_LT(line->m_nDistance, 0);
    // With distance 0 the ratio grips sit on the first anchor and change nothing.
    line->m_ratios.SetDefaults({0.5});
    line->m_nDistance = 0;
    EXPECT_EQ(line->GetHandlePoint(4), line->m_rect.TopLeft());
    line->TrackRect(4, CPoint(a.x + 5, a.y + 20), &host, 0);
    EXPECT_EQ(line->m_ratios[0], 0.5);
}

TEST_F(DrawingShapesTest, AParallelLinesGripOutsideTheAxisRectangleIsNeitherDrawnNorHit) {
    const CPoint a = OnBar(plot.left + 60, plot.top + 120), b = OnBar(plot.left + 260, plot.top + 60);
    auto* line = dynamic_cast<CDrawParallelLine*>(Draw(30086, a, b));
    ASSERT_NE(line, nullptr);
    CRecordingDC inside(1000, 700);
    line->DrawTracker(&inside, 1, CRect(0, 0, 1000, 700));
    // The number of grips painted now is the reference for the paint with the parallel far away.
    const size_t shownInside = inside.CallsOf("PatBlt").size();
    const CPoint grip = line->GetHandlePoint(3);
    // The grip has to start inside the axis rectangle, or its later absence would prove nothing.
    ASSERT_TRUE(main->GetAxisRect().PtInRect(grip));
    EXPECT_EQ(line->MouseHit(grip, &host, 0, 0), 3);

    // The parallel pushed far off the figure: its grip goes with it.
    line->m_nDistance = 5000;
    EXPECT_FALSE(main->GetAxisRect().PtInRect(line->PointAtDistance(5000)));
    const CPoint gone = line->GetHandlePoint(3);
    EXPECT_FALSE(main->GetAxisRect().PtInRect(gone));
    CRecordingDC outside(1000, 700);
    line->DrawTracker(&outside, 1, CRect(0, 0, 1000, 700));
    // Exactly one fewer: the grips on the two anchors must still be painted.
    EXPECT_EQ(outside.CallsOf("PatBlt").size(), shownInside - 1);
    EXPECT_NE(line->MouseHit(grip, &host, 0, 0), 3);
}

TEST_F(DrawingShapesTest, AZeroBeforeAPositiveRatioKeepsTheTablesPositions) {
    // Two positive entries: the lines look at positions 0 to 2 only, so the
    // zero at 0 draws nothing, 0.5 at 1 is drawn and 0.25 at 4 is not.
    SetProfile("PercentLine", "Percent", "0;0.5;0;0;0.25");
    CDrawLineBase* percent = Draw(30089, OnBar(plot.left + 60, plot.top + 40), OnBar(plot.left + 200, plot.top + 200));
    ASSERT_NE(percent, nullptr);
    // The second 2 counts both positive ratios, including the 0.25 that is not drawn; the zeros
    // get no grip.
    EXPECT_EQ(percent->GetHandleCount(), 3 + 2);
    EXPECT_EQ(Labels(percent), (std::vector<std::string>{"50.00%"}));
    EXPECT_EQ(Drawn(percent, "LineTo").size(), 3u) << "the two anchor levels and 50%";
}

TEST_F(DrawingShapesTest, PriceRatioLinesDrawAndLabelTheirLevels) {
    SetProfile("PercentLine", "Percent", "0.5;0.25");
    CDrawLineBase* percent = Draw(30089, OnBar(plot.left + 60, plot.top + 40), OnBar(plot.left + 200, plot.top + 200));
    ASSERT_NE(percent, nullptr);
    // Two anchor levels and two ratios make four lines, but only the ratios are labelled.
    EXPECT_EQ(Drawn(percent, "LineTo").size(), 4u);
    EXPECT_EQ(Labels(percent), (std::vector<std::string>{"50.00%", "25.00%"}));

    CDrawLineBase* golden = Draw(30087, OnBar(plot.left + 60, plot.top + 100), OnBar(plot.left + 200, plot.top + 140));
    const std::vector<std::string> labels = Labels(golden);
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[4], "1.618");
    EXPECT_EQ(labels[5], "2.618");
    // The flag belongs to the host and not to the tool, so it is cleared again below before the
    // rest of the test goes on.
    host.m_dwStyle |= CDrawPriceRatioLine::kHostNoLabels;
    EXPECT_TRUE(Labels(golden).empty());
    // Two anchor levels and the six levels that were labelled above.
    EXPECT_EQ(Drawn(golden, "LineTo").size(), 8u) << "the lines stay";
    host.m_dwStyle &= ~CDrawPriceRatioLine::kHostNoLabels;

    // The 50% grip dragged to a quarter of the height: 25%, the profile untouched.
    auto* ratio = dynamic_cast<CDrawPriceRatioLine*>(percent);
    const int top = ratio->m_rect.top, bottom = ratio->m_rect.bottom;
    // Handle 4 belongs to the first ratio, and the ratio is the share of the height below the top.
    // With a height of 158 the drag goes down 39 pixels, giving 0.247, which is why a tolerance of
    // 0.01 is needed.
    ratio->TrackRect(4, CPoint(ratio->m_rect.left, top + (bottom - top) / 4), &host, 0);
    EXPECT_NEAR(ratio->m_ratios[0], 0.25, 0.01);
    // The profile is read back to show that the drag changed the tool's own ratio and not the
    // setting that new tools start from.
    CString stored;
    GetEnvironment()->ReadProfileString("PercentLine", "Percent", stored);
    EXPECT_EQ(stored, "0.5;0.25");

    // Both anchors on one date: the second moves one on, for good.
    CValuePointPair same = ratio->GetStoredAnchors();
    same.second.x = same.first.x;
    ratio->SetAnchors(same);
    EXPECT_FALSE(ratio->GetLine(1).IsNull());
    // The stored anchors are read after the line is asked for, so the shift must be in the tool
    // itself and not just in the returned segment. It is 1 on the date number, not one bar.
    EXPECT_EQ(ratio->GetStoredAnchors().second.x, same.first.x + 1);
}

TEST_F(DrawingShapesTest, TimeRatioLinesCountInBars) {
    const CPoint a = OnBar(plot.left + 60, plot.top + 100);
    CDrawLineBase* cycle = Draw(30093, a, a);
    ASSERT_NE(cycle, nullptr);
    const int b1 = BarOf(cycle->GetStoredAnchors().first.x);
    ASSERT_GE(b1, 0);
    uint32_t date = 0;
    // Puts the two anchors on given bars by way of their dates, because anchors store dates and
    // not bar numbers. Their prices stay as they were.
    auto place = [&](CDrawLineBase* tool, int first, int second) {
        CValuePointPair p = tool->GetStoredAnchors();
        main->GetBarDate(first, date);
        p.first.x = date;
        main->GetBarDate(second, date);
        p.second.x = date;
        tool->SetAnchors(p);
    };
    place(cycle, b1, b1 + 5);
    auto* time = dynamic_cast<CDrawTimeRatioLine*>(cycle);
    for (int i = 1; i <= 12; ++i) {
        const CLineSegment s = time->GetLine(i);
        ASSERT_FALSE(s.IsNull()) << i;
        const int bar = std::min(b1 + 5 * (i - 1), main->m_nBarCount - 1);
        // Only x is compared, so the price of 0 used to find the bar's pixel has no effect.
        EXPECT_EQ(CPoint(s.GetEnds().left, 0).x, main->ValueToPoint(CValuePoint(main->m_pBars[bar].m_dwDate, 0)).x) << i;
    }
    EXPECT_EQ(Labels(cycle), (std::vector<std::string>{"5"}));
    place(cycle, b1 + 5, b1);
    // The label is the number of bars between the anchors without a sign, so swapping them still
    // gives 5.
    EXPECT_EQ(Labels(cycle), (std::vector<std::string>{"5"})) << "drawn right to left";
    place(cycle, b1, b1);
    EXPECT_EQ(Labels(cycle), (std::vector<std::string>{"0"}));

    // Fibonacci: the second anchor snaps to the next bar.
    CDrawLineBase* fib = Draw(30094, a, OnBar(plot.left + 300, plot.top + 160));
    CRecordingDC dc(1000, 700);
    fib->DrawContent(&dc, 0);
    // The anchors are read after a paint, and compared as bar numbers because neighbouring bars
    // need not have neighbouring dates.
    EXPECT_EQ(BarOf(fib->GetStoredAnchors().second.x), BarOf(fib->GetStoredAnchors().first.x) + 1);
    SetProfile("FeiBoNaQi", "Percent", "1;2;4;8");
    CDrawLineBase* custom = Draw(30094, a, OnBar(plot.left + 300, plot.top + 160));
    // Of the four entries only the middle two are labelled.
    EXPECT_EQ(Labels(custom), (std::vector<std::string>{"2", "4"}));
}

}  // namespace

namespace {

TEST_F(DrawingShapesTest, ATextIsEditedInPlaceAndStoredWholeCharactersOnly) {
    auto* text = dynamic_cast<CDrawText*>(Draw(30098, CPoint(plot.left + 60, plot.top + 60), CPoint(plot.left + 90, plot.top + 90)));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "请输入文本");
    // The text's field is not sized to its content: the five characters take 10 bytes in GBK, yet
    // 260 are written after the common part.
    EXPECT_EQ(Store(*text).size(), static_cast<size_t>(kDrawingCommonBytes + 260));
    // F5 and Page Down open nothing; a letter starts an empty edit.
    EXPECT_FALSE(text->StartEdit(VK_F5, &host));
    EXPECT_FALSE(text->StartEdit(VK_NEXT, &host));
    EXPECT_EQ(text->GetEdit(), nullptr);
    // Cleared first, so that the 1 found below can only come from StartEdit.
    SwallowNextCharFlag() = 0;
    ASSERT_TRUE(text->StartEdit('A', &host));
    ASSERT_NE(text->GetEdit(), nullptr);
    CString shown;
    text->GetEdit()->GetWindowText(shown);
    // StartEdit drops the old text and does not insert the letter itself; that arrives later as a
    // character message.
    EXPECT_TRUE(shown.IsEmpty());
    EXPECT_EQ(SwallowNextCharFlag(), 1);
    // The flag is shared by all windows, so it must not stay set for whatever handles the next
    // character.
    SwallowNextCharFlag() = 0;
    EXPECT_EQ(CWnd::GetFocus(), text->GetEdit());

    // Ending the edit stores a changed text; half a GBK character never.
    std::string longText = "a";
    // One byte and 150 characters of two bytes make 301. The 255 bytes expected are 1 + 127 * 2,
    // the end of a whole character; a 256th byte would be the first half of the next one.
    for (int i = 0; i < 150; ++i) longText += "中";
    text->GetEdit()->SetWindowText(longText.c_str());
    // Character 13 is Enter, which ends the edit and stores its text.
    text->GetEdit()->OnChar(13, 1, 0);
    EXPECT_EQ(CWnd::GetFocus(), host.GetWindowObject()) << "the keyboard is the chart's again";
    EXPECT_EQ(text->GetText().GetLength(), 255);
    EXPECT_EQ(std::string(text->GetText().GetString()), longText.substr(0, 255));
    const std::string file = FileBytes();
    text->UpdateText(text->GetText());
    EXPECT_EQ(FileBytes(), file) << "an unchanged text is not saved again";

    // Spaces only are drawn as one space and stored as they are.
    text->UpdateText("   ");
    EXPECT_EQ(text->GetText(), "   ");
    EXPECT_EQ(text->DrawnText(), " ");
}

}  // namespace

namespace {

// Cycle and Fibonacci lines stored on a stock whose page has no bars (its
// bars have not come): nothing is drawn, and nothing is labelled.
TEST_F(DrawingShapesTest, TimeRatioLinesDrawNothingWithoutBars) {
    const CPoint a = OnBar(plot.left + 60, plot.top + 100), b = OnBar(plot.left + 300, plot.top + 160);
    // The tools are kept as bytes because the objects belong to a figure of the page that is about
    // to be replaced.
    std::vector<std::pair<int, std::string>> stored;
    for (const int code : {30093, 30094}) {
        CDrawLineBase* tool = Draw(code, a, b);
        ASSERT_NE(tool, nullptr) << code;
        stored.emplace_back(code, Store(*tool));
    }
    // The host holds a plain pointer to the page, so it is cleared before MakePage replaces that
    // page and set again afterwards. From here the test uses the new page's figure and no longer
    // main.
    host.m_pCurrentCut = nullptr;
    MakePage(0);
    host.m_pCurrentCut = page.get();
    CDrawTechKLine* empty = page->FindFigure(0x20000);
    ASSERT_NE(empty, nullptr);
    // Makes sure the empty case is really reached.
    ASSERT_EQ(empty->m_nBarCount, 0);
    for (const auto& [code, bytes] : stored) {
        SCOPED_TRACE(code);
        // Made outside the figure's own list, so the test owns the tool.
        std::unique_ptr<CUserDrawing> tool(CreateDrawTool(code, CRect(), empty));
        ASSERT_NE(tool, nullptr);
        Load(*tool, bytes);
        CRecordingDC dc(1000, 700);
        tool->DrawContent(&dc, 0);
        EXPECT_TRUE(dc.CallsOf("LineTo").empty());
        // Both text calls are checked, so a label cannot slip through by the other one.
        EXPECT_TRUE(dc.CallsOf("DrawText").empty());
        EXPECT_TRUE(dc.CallsOf("TextOut").empty());
    }
}

}  // namespace

namespace {

// Every tool committed by a drag and saved, then drawn (as the page paints
// it) and saved again: the second save writes the same bytes, the rectangle
// stored at the release being the one the anchors give on the next draw.
TEST_F(DrawingShapesTest, ASecondSaveAfterADrawWritesTheSameBytes) {
    const int codes[] = {30082, 30083, 30084, 30085, 30086, 30087, 30088, 30089, 30090, 30091, 30092,
                         30093, 30094, 30095, 30096, 30097, 30098, 30099, 30100, 30101};
    int row = 0;
    for (const int code : codes) {
        SCOPED_TRACE(code);
        // Off-pixel ends (between bars, between price pixels' values).
        const int y = plot.top + 30 + 7 * (row++ % 8);
        CDrawLineBase* tool = Draw(code, CPoint(plot.left + 63, y + 1), CPoint(plot.left + 211, y + 97));
        ASSERT_NE(tool, nullptr);
        if (auto* text = dynamic_cast<CDrawText*>(tool)) text->UpdateText("支撑");
        // Read before the test paints anything, since painting is the step that could shift a
        // stored rectangle.
        const std::string first = FileBytes();
        ASSERT_FALSE(first.empty());
        CRecordingDC dc(1000, 700);
        // Every tool placed so far is painted, not just the new one, so an earlier tool that
        // shifts on a later paint is caught as well.
        for (auto& drawing : main->m_drawings) drawing->DrawContent(&dc, 0);
        tool->SaveDrawings();
        EXPECT_EQ(FileBytes(), first);
    }
}

// A page view's keys: a key-down goes to the selected text first; one it
// took while the keyboard moved on is handed to the child frame as a
// character, which the frame drops when told to; characters go to the text
// first, then to the frame.
class KeyRoutingWindow : public charttest::TestWindow {
public:
    void OnKeyDown(UINT key, UINT, UINT) override {
        // Both conditions matter: the text took the key and the focus has left this window, which
        // is what opening an edit box does. For 'A' the text opens its box and sets the flag, then
        // FrameChar clears the flag and drops the character.
        if (text->OnKey(key, 1, 0, host) && CWnd::GetFocus() != this) FrameChar(key);
    }
    void OnChar(UINT key, UINT, UINT) override {
        if (!text->OnKey(key, 1, 0, host)) FrameChar(key);
    }
    void FrameChar(UINT key) {
        // The flag is good for one character. Clearing it here is what keeps the next one from
        // being lost.
        if (SwallowNextCharFlag()) {
            SwallowNextCharFlag() = 0;
            return;
        }
        frameChars += static_cast<char>(key);
    }
    // Both pointers are borrowed and the handlers use them without a check, so they must be set
    // before a key arrives: host by the KeyRoutingHost constructor, text by the test.
    CDrawText* text = nullptr;
    CVqView* host = nullptr;
    std::string frameChars;
};

class KeyRoutingHost : public charttest::TestPageView {
public:
    KeyRoutingHost() { keys.host = this; }
    CWnd* GetWindowObject() const override { return &keys; }
    HWND GetWindow() const override { return keys.GetSafeHwnd(); }
    // Mutable because the const GetWindowObject has to give out a window that can be changed.
    mutable KeyRoutingWindow keys;
};

TEST_F(DrawingShapesTest, TheKeyThatOpensATextsEditBoxIsItsFirstCharacter) {
    const struct {
        const char* name;
        int vk;  // 0: a character without a key code of its own
        const char8_t* typed;
        const char* shown;  // GBK
    } cases[] = {
        {"a letter", 'A', u8"a", "a"},
        {"a digit", '5', u8"5", "5"},
        {"a space", VK_SPACE, u8" ", " "},
        {"a Chinese character", 0, u8"支", "支"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* text = dynamic_cast<CDrawText*>(Draw(30098, CPoint(plot.left + 60, plot.top + 60), CPoint(plot.left + 90, plot.top + 90)));
        ASSERT_NE(text, nullptr);
        // A new host for each case starts with no recorded characters, so one case cannot affect
        // the next.
        KeyRoutingHost keyHost;
        keyHost.keys.text = text;
        SwallowNextCharFlag() = 0;
        // The window needs the focus before the key, because its key-down handler detects an
        // opened edit by the focus having moved away.
        keyHost.keys.SetFocus();
        // The same character differs in bytes on the two sides: 支 is three in UTF-8 as typed and
        // two in GBK as shown, so the edit must receive it converted and whole. The cast is needed
        // because u8 literals are char8_t here.
        const char* typed = reinterpret_cast<const char*>(c.typed);  // keys type UTF-8
        // With a key code the edit is opened by the key-down; without one, only the character
        // itself can open it.
        if (c.vk) SimulateKey(&keyHost.keys, c.vk, typed);
        else SimulateCharacterKey(&keyHost.keys, typed);
        ASSERT_NE(text->GetEdit(), nullptr);
        EXPECT_EQ(CWnd::GetFocus(), text->GetEdit());
        CString shown;
        text->GetEdit()->GetWindowText(shown);
        EXPECT_EQ(std::string(shown.GetString()), c.shown);
        EXPECT_EQ(keyHost.keys.frameChars, "") << "the child frame took a character";
        EXPECT_EQ(SwallowNextCharFlag(), 0) << "a character of a later key would be lost";
        // Ended, the edit stores what it shows; its window goes before its host.
        text->GetEdit()->OnKillFocus(nullptr);
        EXPECT_EQ(std::string(text->GetText().GetString()), c.shown);
        text->GetEdit()->DestroyWindow();
    }
}

}  // namespace
