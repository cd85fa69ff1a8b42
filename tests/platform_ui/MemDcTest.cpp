#include <gtest/gtest.h>

#include "platform/ui/ChartDC.h"
#include "platform/ui/MemDC.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/Wnd.h"

TEST(MemDcTest, ReachesTheTargetInOneCopyWhenItGoes) {
    CRecordingDC target(40, 30);
    const CRect rect(10, 5, 30, 25);
    {
        CMemDC memory(&target, &rect);
        ASSERT_EQ(memory.Draw(), &memory);
        // The window origin is the rectangle's corner: logical (10, 5) is the bitmap's first pixel.
        memory.FillSolidRect(CRect(10, 5, 20, 15), RGB(255, 0, 0));
        EXPECT_TRUE(target.CallsOf("FillSolidRect").empty());
        EXPECT_NE(target.GetPixel(12, 7), RGB(255, 0, 0));
    }
    const auto blits = target.CallsOf("BitBlt");
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].args, (std::vector<LONG>{10, 5, 20, 20, 10, 5}));
    EXPECT_EQ(target.GetPixel(12, 7), RGB(255, 0, 0));
}

TEST(MemDcTest, PrintingAndEmptyAreasDrawOnTheTarget) {
    CRecordingDC target(40, 30);
    {
        CMemDC printing(&target, nullptr, TRUE);
        EXPECT_EQ(printing.Draw(), &target);
    }
    EXPECT_TRUE(target.CallsOf("BitBlt").empty());
}

TEST(MemDcTest, ChartDcDrawsThroughTheSharedDcAndLetsGo) {
    CRecordingDC target(40, 30);
    {
        CChartDC chart(&target);
        chart.SetTextColor(RGB(1, 2, 3));
        chart.MoveTo(0, 0);
        chart.LineTo(5, 5);
    }
    // Drawn into the other DC's records and state, which live on after it.
    EXPECT_EQ(target.CallsOf("LineTo").size(), 1u);
    EXPECT_EQ(target.GetTextColor(), RGB(1, 2, 3));
    target.LineTo(9, 9);
    EXPECT_EQ(target.CallsOf("LineTo").size(), 2u);
}

namespace {

// What the painters of a CMemDC do: a fill inside the rectangle, one reaching
// outside it and text in the DC's first state.
void DrawThroughMemDc(CDC* target) {
    const CRect rect(10, 5, 30, 25);
    CMemDC memory(target, &rect);
    CDC* dc = memory.Draw();
    EXPECT_EQ(CPoint(10, 5), dc->GetWindowOrg());
    dc->FillSolidRect(CRect(10, 5, 20, 15), RGB(255, 0, 0));
    dc->FillSolidRect(CRect(0, 0, 12, 12), RGB(0, 255, 0));
    dc->SetTextColor(RGB(0, 0, 255));
    dc->TextOut(12, 15, "8");
}

class MemDcWnd : public CWnd {
public:
    void OnPaint() override {
        CPaintDC paint(this);
        paint.FillSolidRect(CRect(0, 0, 40, 30), RGB(255, 255, 255));
        paint.SetTextColor(RGB(1, 2, 3));  // a state the memory DC does not take
        DrawThroughMemDc(&paint);
    }
};

}  // namespace

// On a window the DC draws into the window's picture itself; what reaches the
// window is what the off-screen bitmap gives a DC that is not a window's.
TEST(MemDcTest, OnAWindowGivesTheSamePixelsAsThroughABitmap) {
    CRecordingDC bitmapTarget(40, 30);
    bitmapTarget.FillSolidRect(CRect(0, 0, 40, 30), RGB(255, 255, 255));
    bitmapTarget.SetTextColor(RGB(1, 2, 3));
    DrawThroughMemDc(&bitmapTarget);
    EXPECT_EQ(bitmapTarget.CallsOf("BitBlt").size(), 1u);

    MemDcWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "memdc", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr));
    const ImageData picture = RenderWindowToImage(&window);
    int text = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(bitmapTarget.GetPixel(x, y), picture.ColorAt(x, y)) << x << "," << y;
            const COLORREF c = picture.ColorAt(x, y);
            text += GetBValue(c) > GetRValue(c) + 64;  // the blue text, smoothed
        }
    }
    EXPECT_GT(text, 0);
    EXPECT_EQ(RGB(255, 0, 0), picture.ColorAt(15, 7));
    EXPECT_EQ(RGB(0, 0, 0), picture.ColorAt(25, 20));        // inside the rectangle, never drawn
    EXPECT_EQ(RGB(255, 255, 255), picture.ColorAt(5, 5));    // outside the rectangle
}
