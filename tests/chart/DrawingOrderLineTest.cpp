// The line-drawn order on a K-line page: its panel made through the host,
// placed beside the line and hidden with it, and the drags it takes.
#include <gtest/gtest.h>

#include <vector>

#include "chart/drawing/DrawExchangeLine.h"
#include "chart/framework/DrawingPropertyRecord.h"
#include "chart/framework/OrderPanel.h"
#include "DrawingToolsFixture.h"
#include "platform/ui/Dc.h"

namespace {

// A panel with a window of its own that records its commands.
class FakePanel : public IDrawOrderPanel {
public:
    // Starting hidden means a window found visible later was shown by a paint.
    FakePanel() { window.ShowWindow(SW_HIDE); }
    void Close() override { ++closed; }
    CWnd* GetPanelWindow() override { return &window; }
    LRESULT RunCommand(int command, void*) override {
        commands.push_back(command);
        return 1;
    }
    charttest::TestWindow window;
    std::vector<int> commands;
    int closed = 0;
};

class DrawingOrderLineTest : public drawingtest::DrawingToolsTest {
protected:
    // The host hook goes in after the base set-up and before a test draws, because a placed order
    // line asks the host for its panel at once. Each request adds to made, so a second request
    // shows up as 2.
    void SetUp() override {
        DrawingToolsTest::SetUp();
        host.properties = [this](const DrawingPropertyRecord* records) -> INT_PTR {
            // The record list ends at a record whose kind is zero, and a null list is accepted as
            // empty.
            for (; records && records->kind; ++records)
                if (records->kind == kPropOrderList) {
                    ++made;
                    // The cast is valid only because the kind was matched just above.
                    auto* record = static_cast<const DrawingOrderPanelRecord*>(records->data);
                    // The panel is handed back twice, through the record's pointer if there is one
                    // and as the return value.
                    if (record->panel) *record->panel = &panel;
                    return reinterpret_cast<INT_PTR>(&panel);
                }
            return 0;
        };
    }
    // The hook captures this, so it is dropped first and nothing in the base tear-down can reach
    // the panel through it.
    void TearDown() override {
        host.properties = nullptr;
        DrawingToolsTest::TearDown();
    }
    // Both ends of the placing drag are the same point. The cast gives null if nothing was drawn,
    // which is why the tests assert on it first.
    CDrawExchangeLine* DrawOrder(CPoint at) {
        return dynamic_cast<CDrawExchangeLine*>(Draw(30102, at, at));
    }
    void Paint(CDrawExchangeLine& line) {
        CRecordingDC dc(1000, 700);
        line.DrawContent(&dc, 0);
    }
    CRect PanelOnScreen() {
        CRect r;
        panel.window.GetWindowRect(&r);
        return r;
    }

    FakePanel panel;
    int made = 0;
};

TEST_F(DrawingOrderLineTest, ADrawnOrderKeepsItsPanelLeftOfTheAxisEdgeAndHiddenOutsideTheFigure) {
    CDrawExchangeLine* line = DrawOrder(CPoint(plot.right - 40, plot.top + 100));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(made, 1) << "the panel comes with the line";
    EXPECT_EQ(line->GetOrderPanel(), &panel);
    EXPECT_EQ(made, 1) << "and only once";
    Paint(*line);
    ASSERT_TRUE(panel.window.IsWindowVisible());
    CRect axis = host.LogicalToDevice(main->GetAxisRect());
    // GetWindowRect answers in screen coordinates, so the axis rectangle goes from logical to
    // device to screen before the two are compared.
    host.window.ClientToScreen(&axis);
    EXPECT_LE(PanelOnScreen().right, axis.right - CDrawExchangeLine::kPanelRightGap);

    // Out of the figure (a price far above it) the panel hides, back in it shows.
    const CValuePointPair placed = line->GetStoredAnchors();
    CValuePointPair away = placed;
    // Both ends get the same price, so the line stays level while it leaves the figure.
    away.first.y = away.second.y = 1e9;
    line->SetAnchors(away);
    Paint(*line);
    EXPECT_FALSE(panel.window.IsWindowVisible());
    line->SetAnchors(placed);
    Paint(*line);
    EXPECT_TRUE(panel.window.IsWindowVisible());
}

TEST_F(DrawingOrderLineTest, ABodyDragMovesThePriceAnEndDragNothingAndAFixedLineNoDrag) {
    CDrawExchangeLine* line = DrawOrder(CPoint(plot.left + 100, plot.top + 100));
    ASSERT_NE(line, nullptr);
    const double price = line->GetStoredAnchors().first.y;
    const CPoint end = line->GetHandlePoint(1);

    host.m_nLastMouseMessage = WM_MOUSEMOVE;
    line->TrackRect(1, CPoint(end.x, end.y + 40), &host, 0);
    EXPECT_EQ(line->GetStoredAnchors().first.y, price) << "an end drag";

    const CLineSegment s = line->GetLine(1);
    // The middle of the line is a point on its body. Using the top as y works because the order
    // line is level.
    const CPoint on((s.GetEnds().left + s.GetEnds().right) / 2, s.GetEnds().top);
    // The button-down hit comes before the moves, as in a real drag, and handle -1 stands for the
    // body. Move and release use the same point, so the release should add no further shift.
    auto drag = [&](CDrawExchangeLine& tool, int dy) {
        host.m_nLastMouseMessage = WM_LBUTTONDOWN;
        tool.MouseHit(on, &host, 1, 0);
        host.m_nLastMouseMessage = WM_MOUSEMOVE;
        tool.TrackRect(-1, CPoint(on.x, on.y + dy), &host, 0);
        host.m_nLastMouseMessage = WM_LBUTTONUP;
        tool.TrackRect(-1, CPoint(on.x, on.y + dy), &host, 0);
    };
    drag(*line, 40);
    const double moved = line->GetStoredAnchors().first.y;
    EXPECT_LT(moved, price) << "40 px down is a lower price";

    // Made for an existing order the line is fixed: the panel gets the
    // record and shows it, and drags change nothing.
    const BYTE record[8] = {};
    EXPECT_EQ(line->PrepareTrade(record), 1);
    EXPECT_TRUE(line->IsFixed());
    // Comparing the whole list checks the order of the two commands and also that the panel got
    // none before PrepareTrade.
    EXPECT_EQ(panel.commands, (std::vector<int>{2, 3}));
    drag(*line, 40);
    EXPECT_EQ(line->GetStoredAnchors().first.y, moved);
}

TEST_F(DrawingOrderLineTest, DeletingTheLineClosesItsPanel) {
    ASSERT_NE(DrawOrder(CPoint(plot.left + 100, plot.top + 100)), nullptr);
    main->RunDrawingCommand(&host, 3, 0);  // delete all
    EXPECT_TRUE(main->m_drawings.empty());
    // Exactly 1 also rules out a second close while the line is destroyed.
    EXPECT_EQ(panel.closed, 1);
}

}  // namespace
