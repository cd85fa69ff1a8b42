// The drawing tools' common part and the straight-line tools on the price
// figure of a K-line page: archive bytes, profile defaults, segments, keys
// and the horizontal line.
#include "DrawingToolsFixture.h"

#include <limits>

#include "chart/drawing/DrawStraightLines.h"
#include "chart/painter/ChartEnvironment.h"
#include "platform/ui/KeyStateOverride.h"
#include "tests/support/PopupTexts.h"

using namespace drawingtest;

namespace {

// Reads the stored drawing at fixed byte offsets. A field that is added, resized or moved in the
// common part shifts what follows it and fails here, just as it would make drawing files already
// written unreadable.
TEST_F(DrawingToolsTest, ATrendLinesCommonPartSitsAtItsOffsetsAndComesBackByteForByte) {
    CDrawLineBase* line = Draw(30084, CPoint(plot.left + 40, plot.top + 30), CPoint(plot.left + 200, plot.top + 90));
    ASSERT_NE(line, nullptr);
    const std::string bytes = Store(*line);
    // This has to hold before the reads below, because At copies from the given offset without a
    // bounds check. The last read ends at 149 + 4 = 153, and the file size checked further down,
    // 24 + 153 = 177, gives the same length.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kDrawingCommonBytes));
    // The mask keeps the low three bits, which must all be set, and the bits 0x1000 and 0x2000,
    // which must both be clear. Other state bits are left out of the comparison.
    EXPECT_EQ(At<DWORD>(bytes, 44) & 0x3007, 0x0007u) << "a segment has no open ends";
    EXPECT_EQ(At<DWORD>(bytes, 49), static_cast<DWORD>(PS_SOLID));
    EXPECT_EQ(At<LONG>(bytes, 53), 1);
    // A COLORREF keeps red in its lowest byte, so 0x000000FF is pure red.
    EXPECT_EQ(At<DWORD>(bytes, 61), 0x000000FFu);
    // The anchors are four doubles in a row from 73 to 104: first x and y, then second x and y.
    // Comparing the first and the last of them pins down both ends of the block.
    EXPECT_EQ(At<double>(bytes, 73), line->GetStoredAnchors().first.x);
    EXPECT_EQ(At<double>(bytes, 97), line->GetStoredAnchors().second.y);
    // The x of an anchor is the date of the bar under the click, not a pixel or a bar index. The
    // expected value is found the same way, by asking the figure which bar lies at the clicked x.
    EXPECT_EQ(At<double>(bytes, 73), static_cast<double>(main->m_pBars[main->HitTestBar(plot.left + 40, 0, FALSE)].m_dwDate));
    EXPECT_EQ(At<LONG>(bytes, 105), 4);
    // The name fills a fixed field of 32 bytes padded with zeros. Taking the padding from strlen
    // keeps the check right for whatever number of bytes the two characters have in the source
    // encoding.
    EXPECT_EQ(std::string(bytes.data() + 109, 32), std::string("线段") + std::string(32 - std::strlen("线段"), '\0'));
    EXPECT_EQ(At<LONG>(bytes, 141), 30084);
    // The figure's highest and lowest values are stored as whole numbers cut toward zero, so 12.87
    // would be stored as 12.
    EXPECT_EQ(At<LONG>(bytes, 145), static_cast<LONG>(std::trunc(main->m_max.m_dValue)));
    EXPECT_EQ(At<LONG>(bytes, 149), static_cast<LONG>(std::trunc(main->m_min.m_dValue)));

    // The file is a header of 24 bytes followed by the drawing exactly as Store gives it.
    const std::string file = FileBytes();
    EXPECT_EQ(file.size(), 177u);
    EXPECT_EQ(file.substr(24), bytes);

    // Loaded into a new figure list, saved again: the same bytes.
    main->DrawToolCommand(&host, 3, 1);
    // The second argument picks the direction: 0 reads the file into m_drawings, 1 writes the list
    // out. Finding exactly one drawing shows that the load does not add to drawings left from
    // before.
    main->SerializeDrawings(nullptr, 0);
    ASSERT_EQ(main->m_drawings.size(), 1u);
    EXPECT_EQ(Store(*main->m_drawings[0]), bytes);
    main->SerializeDrawings(nullptr, 1);
    EXPECT_EQ(FileBytes(), file);

    // A fresh tool never pressed on keeps the drag start at (-1, -1).
    CDrawTrendLine fresh(CRect(plot.left + 10, plot.top + 10, plot.left + 50, plot.top + 40), main);
    const std::string freshBytes = Store(fresh);
    EXPECT_EQ(At<LONG>(freshBytes, 65), -1);
    EXPECT_EQ(At<LONG>(freshBytes, 69), -1);
}

TEST_F(DrawingToolsTest, AnchorsThatAreNoNumbersMakeTheLoadFail) {
    CDrawTrendLine line(CRect(plot.left + 10, plot.top + 10, plot.left + 50, plot.top + 40), main);
    std::string bytes = Store(line);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Offset 81 is the y of the first anchor, right after its x at 73. The other bytes stay as
    // they were stored, so only the NaN can cause the exception.
    std::memcpy(bytes.data() + 81, &nan, 8);
    CDrawTrendLine loaded(CRect(), main);
    EXPECT_THROW(Load(loaded, bytes), CArchiveException);
}

TEST_F(DrawingToolsTest, TheProfileGivesPenOpenEndsAndRatios) {
    const struct {
        // Only the exact text "1" opens an end. "01" would also be one if it were read as a
        // number, so this case tells a text comparison from a numeric one.
        const char* value;
        bool open;
    } cases[] = {{"1", true}, {"01", false}, {"yes", false}, {"0", false}};
    for (const auto& c : cases) {
        // The profile has to be written before the tool is built, because the constructor is where
        // the tool takes its defaults.
        SetProfile("trendline", "LeftOpen", c.value);
        CDrawTrendLine line(CRect(), main);
        EXPECT_EQ((line.m_dwState & kLeftOpen) != 0, c.open) << c.value;
    }
    // LeftOpen is not written for this tool, and the case's profile starts empty. The left end
    // found open below is therefore the default of the long line itself.
    SetProfile("LongLine", "RightOpen", "0");
    // 65280 is 0x00FF00, pure green as a COLORREF. The profile holds the colour as a decimal
    // number.
    SetProfile("LongLine", "PenColor", "65280");
    SetProfile("LongLine", "PenWidth", "3");
    CDrawLongLine longLine(CRect(), main);
    EXPECT_EQ(longLine.m_dwState & (kLeftOpen | kRightOpen), kLeftOpen);
    EXPECT_EQ(longLine.GetPen().lopnColor, 65280u);
    EXPECT_EQ(longLine.GetPen().lopnWidth.x, 3);
    EXPECT_EQ(longLine.GetPen().lopnWidth.y, 0);

    double table[12];
    // Filling the table with 9 first shows that LoadPercents also clears the entries it has no
    // ratio for: three ratios are given, so entries 3 to 11 must come back as 0.
    std::fill(std::begin(table), std::end(table), 9.0);
    SetProfile("prline", "Percent", "0.382;0.5;0.618");
    CDrawLineBase::LoadPercents("prline", table, 12);
    EXPECT_EQ(table[0], 0.382);
    EXPECT_EQ(table[2], 0.618);
    for (int i = 3; i < 12; ++i) EXPECT_EQ(table[i], 0.0) << i;
    // Thirteen ratios for a table of twelve: the twelfth lands in table[11] and the thirteenth
    // must be dropped, since storing it would write past the end of the array.
    SetProfile("prline", "Percent", "1;2;3;4;5;6;7;8;9;10;11;12;13");
    CDrawLineBase::LoadPercents("prline", table, 12);
    EXPECT_EQ(table[11], 12.0);
    CDrawLineBase::SavePercents("prline", table, 2);
    CString saved;
    GetEnvironment()->ReadProfileString("prline", "Percent", saved);
    // With a count of 2 only the first two ratios are saved. Each has six decimals and its own
    // semicolon, including the last one.
    EXPECT_EQ(saved, "1.000000;2.000000;");
}

TEST_F(DrawingToolsTest, ALoadedToolKeepsItsStoredOpenEnds) {
    CDrawLongLine line(CRect(plot.left + 10, plot.top + 10, plot.left + 50, plot.top + 40), main);
    const std::string bytes = Store(line);
    // The profile is changed after the line has been stored, so the archive and the profile now
    // disagree about both ends.
    SetProfile("LongLine", "LeftOpen", "0");
    SetProfile("LongLine", "RightOpen", "0");
    CDrawLongLine loaded(CRect(), main);
    // Confirms that the new tool starts with both ends closed. Without this the check after Load
    // could pass on the constructor's defaults alone.
    EXPECT_EQ(loaded.m_dwState & (kLeftOpen | kRightOpen), 0u);
    Load(loaded, bytes);
    EXPECT_EQ(loaded.m_dwState & (kLeftOpen | kRightOpen), kLeftOpen | kRightOpen);
}

TEST_F(DrawingToolsTest, SegmentsAreCutByThePainterRectangle) {
    CDrawTrendLine line(CRect(), main);
    const RECT r = main->GetPainterRect();
    auto value = [&](int x, int y) { return main->PointToValue(x, y, 0); };
    const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    // A second point exactly on the right edge's bar is drawn.
    const CValuePoint last = value(r.right - 1, midY);
    const CPoint lastPixel = main->ValueToPoint(last);
    // The point went from pixel to value and back to a pixel. If it came back right of the
    // rectangle, the next check would no longer test a point at the edge.
    ASSERT_LE(lastPixel.x, r.right);
    EXPECT_FALSE(line.MakeSegment(value(midX, midY), last, 0).IsNull());
    // Both ends open: the line spans the rectangle edge to edge.
    const CLineSegment open = line.MakeSegment(value(midX, midY), value(midX + 40, midY), kLeftOpen | kRightOpen);
    ASSERT_FALSE(open.IsNull());
    const RECT ends = open.GetEnds();  // a copy: the segment is packed
    // The ends may come in either direction, so the smaller and the larger x are compared with the
    // edges instead of left and right directly.
    EXPECT_EQ(std::min(ends.left, ends.right), r.left);
    EXPECT_EQ(std::max(ends.left, ends.right), r.right);
    // Wholly above the rectangle: nothing.
    CValuePoint above1 = value(midX, midY), above2 = value(midX + 40, midY);
    // Twice the highest value lies far above the visible range for positive prices. Both points
    // are up there and no end is open, so no part of the line can reach the rectangle.
    above1.y = above2.y = main->m_max.m_dValue * 2;
    EXPECT_TRUE(line.MakeSegment(above1, above2, 0).IsNull());
}

TEST_F(DrawingToolsTest, ALineIsHitTwoPixelsAwayNotThree) {
    // Both points share one y, so the line is level and a vertical offset from it is the true
    // distance to it.
    CDrawLineBase* line = Draw(30084, CPoint(plot.left + 40, plot.top + 40), CPoint(plot.left + 240, plot.top + 40));
    ASSERT_NE(line, nullptr);
    const CLineSegment s = line->GetLine(1);
    ASSERT_FALSE(s.IsNull());
    // The y comes from the line as it is drawn, not from the click: the anchors are kept as
    // values, and converting them back may not give the same pixel. The middle x stays about 100
    // pixels away from the handles at the ends.
    const int y = s.GetEnds().top, x = (s.GetEnds().left + s.GetEnds().right) / 2;
    host.m_nLastMouseMessage = WM_MOUSEMOVE;
    // MouseHit answers -1 for the body of the line, 0 for a miss and the handle's number for a
    // handle, so -1 must not be taken for a failure.
    EXPECT_EQ(line->MouseHit(CPoint(x, y + 2), &host, 0, 0), -1);
    EXPECT_EQ(line->MouseHit(CPoint(x, y + 3), &host, 0, 0), 0);
    EXPECT_EQ(line->MouseHit(line->GetHandlePoint(2), &host, 0, 0), 2);
}

// A right click picks the drawing under the point by its own hit test and
// the release shows the drawing's menu; a click beside the line, even within
// its box, is the chart's.
TEST_F(DrawingToolsTest, RightClickOnASegmentSelectsItForItsMenu) {
    std::vector<std::vector<CString>> shown;
    // Replaces the real menu: the texts are recorded and 0 is returned, so the test does not wait
    // for a user and no command is picked.
    SetPopupTracker([&](const PopupRequest& r) {
        shown.push_back(testsupport::PopupTexts(r));
        return 0u;
    });
    // Both slopes are needed. A rectangle taken from a to b has its top below its bottom for the
    // rising line, and a hit test that relies on ordered corners would fail on just that one.
    struct Case {
        const char* name;
        CPoint a, b;
    } cases[] = {
        {"rising", CPoint(plot.left + 40, plot.top + 120), CPoint(plot.left + 240, plot.top + 40)},
        {"falling", CPoint(plot.left + 40, plot.top + 40), CPoint(plot.left + 240, plot.top + 120)},
    };
    for (const Case& c : cases) {
        main->DrawToolCommand(&host, 3, 1);
        CDrawLineBase* line = Draw(30084, c.a, c.b);
        ASSERT_NE(line, nullptr) << c.name;
        const RECT e = line->GetLine(1).GetEnds();
        // The midpoint lies on the line whichever end comes first, and it is clear of both
        // handles.
        const CPoint on((e.left + e.right) / 2, (e.top + e.bottom) / 2);
        host.m_nLastMouseMessage = WM_RBUTTONDOWN;
        // Draw leaves the new tool as the current drawing. Without this reset the check after the
        // click would pass even if the click had picked nothing.
        main->m_pCurrentDrawing = nullptr;
        shown.clear();
        EXPECT_EQ(main->OnRButtonDown(2, on.x, on.y, 0, 0), 1) << c.name;
        EXPECT_EQ(main->m_pCurrentDrawing, line) << c.name;
        EXPECT_EQ(main->OnContextMenu(0, on.x, on.y, 0, 0), 1) << c.name;
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0], (std::vector<CString>{"属性", "", "删除", "全部删除"})) << c.name;

        // Inside the segment's box, 30 pixels off the line.
        main->OnRButtonDown(2, on.x, on.y + 30, 0, 0);
        // The segment spans 200 by 80 pixels, so a point 30 below its middle is still inside the
        // box, whose half height is 40, but about 28 pixels from the line. The click must also
        // drop the earlier selection, not merely leave it.
        EXPECT_EQ(main->m_pCurrentDrawing, nullptr) << c.name;
    }
    // The tracker holds a reference to the local vector above, so it has to be removed before the
    // test returns.
    SetPopupTracker({});
}

TEST_F(DrawingToolsTest, KeysStepMoveAndRefuseACollapsedSpan) {
    CDrawLineBase* line = Draw(30084, CPoint(plot.left + 40, plot.top + 40), CPoint(plot.left + 240, plot.top + 90));
    ASSERT_NE(line, nullptr);
    // More presses than the range needs, so the step runs into its limits: 30 at the top here and
    // 4 at the bottom in the next loop.
    for (int i = 0; i < 30; ++i) line->OnKey(VK_ADD, 0, 0, &host);
    EXPECT_EQ(line->GetKeyStep(), 30);
    for (int i = 0; i < 40; ++i) line->OnKey(VK_SUBTRACT, 0, 0, &host);
    EXPECT_EQ(line->GetKeyStep(), 4);

    const CValuePointPair before = line->GetStoredAnchors();
    {
        // The override lasts only for this block, so Ctrl is up again for the keys that follow.
        CKeyStateOverride ctrl(VK_CONTROL, true);
        ASSERT_EQ(line->OnKey(VK_LEFT, 0, 0, &host), 1);
    }
    EXPECT_EQ(line->GetStoredAnchors().first.x, before.first.x) << "Ctrl moves the right edge only";
    // Equality is allowed because x is stored as the date of a bar, and a small step may end on
    // the same bar.
    EXPECT_LE(line->GetStoredAnchors().second.x, before.second.x);

    // A key move that would put both ends on one bar is refused, the file untouched.
    CDrawLineBase* narrow = Draw(30084, CPoint(plot.left + 100, plot.top + 40), CPoint(plot.left + 106, plot.top + 90));
    ASSERT_NE(narrow, nullptr);
    const std::string file = FileBytes();
    const CValuePointPair kept = narrow->GetStoredAnchors();
    // OnKey returns 1 for a move it made and 0 for one it refused. The loop stops at the first
    // refusal, as the number of steps that fit into a span of six pixels depends on the bar width.
    int refused = 0;
    {
        CKeyStateOverride ctrl(VK_CONTROL, true);
        for (int i = 0; i < 3 && !refused; ++i) refused = narrow->OnKey(VK_LEFT, 0, 0, &host) == 0;
    }
    ASSERT_TRUE(refused);
    // The bytes were read before the first press, so this also requires that no earlier press of
    // the loop changed the file.
    EXPECT_EQ(FileBytes(), file);
    (void)kept;

    // Moved past the last bar it keeps the last bar's date.
    for (int i = 0; i < 200; ++i) line->OnKey(VK_RIGHT, 0, 0, &host);
    // There is no bar, and so no date, beyond the data. The right end therefore stops at the last
    // bar however many presses follow.
    EXPECT_EQ(line->GetStoredAnchors().second.x, static_cast<double>(main->m_pBars[main->m_nBarCount - 1].m_dwDate));
}

TEST_F(DrawingToolsTest, TheHorizontalLineStaysLeftOfItsLabelAndMovesOnlyAsAWhole) {
    CDrawLineBase* level = Draw(30101, CPoint(plot.left + 60, plot.top + 50), CPoint(plot.left + 90, plot.top + 80));
    ASSERT_NE(level, nullptr);
    auto* line = dynamic_cast<CDrawLevelLine*>(level);
    ASSERT_NE(line, nullptr);
    const CValuePointPair placed = line->GetStoredAnchors();
    // A handle drag does nothing.
    host.m_nLastMouseMessage = WM_MOUSEMOVE;
    line->TrackRect(1, CPoint(plot.left + 20, plot.top + 20), &host, 0);
    EXPECT_EQ(line->GetStoredAnchors().first.y, placed.first.y);

    // The label box is sized from its text, and the line keeps clear of it.
    CRecordingDC dc(1000, 700);
    line->DrawContent(&dc, 0);
    const std::vector<DcRecord> labels = dc.CallsOf("DrawText");
    ASSERT_EQ(labels.size(), 1u);
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    // The text is measured with the value axis font, so that the expected box can be worked out as
    // the text extent plus the padding on both sides.
    measure.SelectObject(chartenv::Font(chartenv::kFontValueAxis));
    const CSize text = measure.GetTextExtent(labels[0].text);
    // The checks on the box sit inside a loop that skips fills of other colours. This flag makes
    // the test fail if no fill matched and none of them ran.
    bool filled = false;
    for (const DcRecord& fill : dc.CallsOf("FillSolidRect")) {
        if (fill.color != 0x00EFF7F0) continue;
        filled = true;
        EXPECT_EQ(fill.args[2] - fill.args[0], text.cx + 2 * CDrawLevelLine::kLabelPadX);
        EXPECT_EQ(fill.args[3] - fill.args[1], text.cy + 2 * CDrawLevelLine::kLabelPadY);
        EXPECT_EQ(line->GetLabelSize(), CSize(fill.args[2] - fill.args[0], fill.args[3] - fill.args[1]));
        // The figure has no room right of its plot: the box stays inside it.
        EXPECT_LE(fill.args[2], main->GetBoundsRect().right);
        EXPECT_GE(fill.args[0], plot.left);
    }
    EXPECT_TRUE(filled);
    // The rightmost x the line may reach: the axis edge less the label's width and a gap of 10.
    const int a = main->GetAxisRect().right - line->GetLabelSize().cx - 10;
    // The rectangle goes 50 pixels past the limit. Cut at a it would be only 20 wide, from a - 20
    // to a, so AdjustRect also moves the left side out to a width of 100 and returns 1.
    CRect far(a - 20, 100, a + 50, 100);
    EXPECT_EQ(line->AdjustRect(far), 1);
    EXPECT_EQ(far, CRect(a - 100, 100, a, 100));

    // A body drag moves it.
    const CLineSegment s = line->GetLine(1);
    const CPoint on((s.GetEnds().left + s.GetEnds().right) / 2, s.GetEnds().top);
    host.m_nLastMouseMessage = WM_LBUTTONDOWN;
    // The press comes first because it sets the drag start; the release below is then measured
    // from it, here 30 pixels down.
    ASSERT_EQ(line->MouseHit(on, &host, 1, 0), -1);
    host.m_nLastMouseMessage = WM_LBUTTONUP;
    line->TrackRect(-1, CPoint(on.x, on.y + 30), &host, 0);
    EXPECT_LT(line->GetStoredAnchors().first.y, placed.first.y) << "lower on the screen, a lower price";

    CChartPainter* painter = main->GetPainter();
    CString expected;
    // The label shows the price divided by the painter's divisor. Taking at least 1 avoids a
    // division by zero when the painter has none.
    CChartPainter::FormatValue(painter->GetValueDecimals(), expected,
                               line->GetStoredAnchors().first.y / std::max(painter->GetValueDivisor(), 1));
    EXPECT_EQ(line->LabelText(), expected);
}

TEST_F(DrawingToolsTest, ASlowSaveIsHeldBackDuringAHandleDragAndDoneOnRelease) {
    CDrawLineBase* line = Draw(30084, CPoint(plot.left + 40, plot.top + 40), CPoint(plot.left + 240, plot.top + 90));
    ASSERT_NE(line, nullptr);
    // The threshold is shared by the drawing tools, so it is set and restored by an object: the
    // destructor puts 2 back even when an ASSERT leaves the test early.
    struct SlowSaves {
        // Every save counts as slow; the moves below come within 200 ms.
        SlowSaves() { CDrawLineBase::SlowSaveMilliseconds() = -1; }
        ~SlowSaves() { CDrawLineBase::SlowSaveMilliseconds() = 2; }
    } slow;
    host.m_nLastMouseMessage = WM_MOUSEMOVE;
    line->TrackRect(2, CPoint(plot.left + 250, plot.top + 100), &host, 0);
    const std::string afterFirstMove = FileBytes();
    line->TrackRect(2, CPoint(plot.left + 260, plot.top + 110), &host, 0);
    // The anchors have already moved in memory while the file still holds the first move. The
    // pending flag marks that difference until the release writes it.
    EXPECT_TRUE(line->IsSavePending());
    EXPECT_EQ(FileBytes(), afterFirstMove) << "a second move within 200 ms is not saved";
    const CValuePointPair moved = line->GetStoredAnchors();

    // The release at the last point saves what the drag left.
    host.m_nLastMouseMessage = WM_LBUTTONUP;
    line->TrackRect(2, CPoint(plot.left + 260, plot.top + 110), &host, 0);
    EXPECT_FALSE(line->IsSavePending());
    EXPECT_NE(FileBytes(), afterFirstMove);
    // The drawing is read back from the file, because a changed file alone would not show that it
    // holds the point of the release and not some earlier one.
    main->DrawToolCommand(&host, 3, 1);
    main->SerializeDrawings(nullptr, 0);
    ASSERT_EQ(main->m_drawings.size(), 1u);
    auto* loaded = dynamic_cast<CDrawLineBase*>(main->m_drawings[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetStoredAnchors().second.x, moved.second.x);
    EXPECT_EQ(loaded->GetStoredAnchors().second.y, moved.second.y);
}

}  // namespace
