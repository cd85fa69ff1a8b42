// A figure's mouse tracking: the right-button rubber band and its Escape.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/RedrawHold.h"
#include "platform/GuiTask.h"
#include "platform/ui/CaptureLoop.h"
#include "platform/ui/TestInput.h"
#include "TestPageView.h"

namespace {

// One recorded zoom request. The kind is the byte the event points to, or -1 when there was no
// event.
struct Zoom {
    int x0, y0, x1, y1;
    int kind;
};

// Records the zoom requests the tracking makes.
class ZoomingFigure : public CDrawTechKLine {
public:
    ZoomingFigure() : CDrawTechKLine(CRect(0, 0, 200, 200), CRect(0, 0, 0, 0), "KLINE", 5, nullptr) {}
    // Only records the request and does not call the base class, so the figure keeps its range and
    // each test sees just what the tracking asked for. It returns a non-null pointer.
    void* ZoomToRange(int x0, int y0, int x1, int y1, BYTE* event) override {
        zooms.push_back(Zoom{x0, y0, x1, y1, event ? *event : -1});
        return this;
    }
    std::vector<Zoom> zooms;
};

class FigureTrackingTest : public ::testing::Test {
protected:
    void SetUp() override { figure.SetHost(&host); }
    // Input that arrives while the tracking loop runs.
    void During(std::function<void(CWnd*)> input) {
        // TrackMouse does not return until its own loop ends, so the input has to be queued before
        // the call and is delivered from inside that loop.
        guitask::Post([input = std::move(input), w = &host.window] { input(w); });
    }
    charttest::TestPageView host;
    ZoomingFigure figure;
};

TEST_F(FigureTrackingTest, RightDragZoomsToTheSpanInXOrder) {
    During([](CWnd* w) {
        SimulateMouseMove(w, POINT{100, 60});
        SimulateMouseUp(w, POINT{100, 60}, VK_RBUTTON);
    });
    // Points inside the plot, where the cursor is confined.
    EXPECT_EQ(figure.TrackMouse(MK_RBUTTON, 160, 30, nullptr), 4);
    ASSERT_EQ(figure.zooms.size(), 1u);
    const Zoom& z = figure.zooms[0];
    // The drag ran from (160, 30) to (100, 60). The points are swapped as pairs, so the y of 60
    // goes along with the x of 100.
    EXPECT_EQ(z.x0, 100);  // ordered by x
    EXPECT_EQ(z.y0, 60);
    EXPECT_EQ(z.x1, 160);
    EXPECT_EQ(z.kind, 13);  // rubber band
    // What the drag took has to be given back when it ends: the redraw hold, the mouse capture and
    // the cursor's confinement.
    EXPECT_EQ(GetRedrawHold(), 0);
    EXPECT_FALSE(CWnd::GetCapture());
    RECT clip;
    EXPECT_FALSE(GetClipCursor(&clip));
}

TEST_F(FigureTrackingTest, EscapeDropsTheHorizontalPart) {
    During([](CWnd* w) {
        SimulateMouseMove(w, POINT{150, 30});
        SimulateKey(w, VK_ESCAPE);
    });
    // The mouse moved only sideways, from x 100 to 150 at y 30. Once Escape drops that part
    // nothing is left, so no zoom is asked for.
    EXPECT_EQ(figure.TrackMouse(MK_RBUTTON, 100, 30, nullptr), 0);
    EXPECT_TRUE(figure.zooms.empty());

    During([](CWnd* w) {
        SimulateMouseMove(w, POINT{150, 90});
        SimulateKey(w, VK_ESCAPE);
    });
    // This time y also went from 30 to 90, and that part survives Escape: the zoom runs with 100
    // at both x ends.
    EXPECT_EQ(figure.TrackMouse(MK_RBUTTON, 100, 30, nullptr), 4);
    ASSERT_EQ(figure.zooms.size(), 1u);
    EXPECT_EQ(figure.zooms[0].x0, 100);
    EXPECT_EQ(figure.zooms[0].x1, 100);
    EXPECT_EQ(figure.zooms[0].y1, 90);
}

TEST_F(FigureTrackingTest, PanDragsAreLeftToTheMouseHandlers) {
    BYTE kind = 17;
    // No input is queued here, so the call must return before it enters the tracking loop, which
    // would have nothing to end it.
    EXPECT_EQ(figure.TrackMouse(MK_RBUTTON, 50, 30, &kind), 0);
    kind = 18;
    EXPECT_EQ(figure.TrackMouse(MK_RBUTTON, 50, 30, &kind), 0);
    EXPECT_FALSE(CWnd::GetCapture());
    EXPECT_TRUE(figure.zooms.empty());
}

}  // namespace
