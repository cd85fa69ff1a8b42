#include <gtest/gtest.h>

#include "platform/ui/ChartDC.h"
#include "platform/ui/MemDC.h"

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
