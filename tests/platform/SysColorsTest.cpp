/*
 * Tests of the process-wide tables of system colors and metrics: their defaults, their answers to
 * unknown indices, changes and the reset.
 */
#include "platform/SysColors.h"

#include <gtest/gtest.h>

namespace {

TEST(SysColorsTest, ClassicDefaultsAndReseeding) {
    ResetSysColorsForTesting();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColorBrush(SYS_COLOR_COUNT), nullptr);

    const int indices[] = {COLOR_WINDOW, 99};
    const COLORREF colors[] = {RGB(1, 2, 3), RGB(4, 5, 6)};
    // The valid COLOR_WINDOW comes before the bad 99, so all indices must be checked before the
    // first color is stored.
    EXPECT_FALSE(SetSysColors(2, indices, colors));  // nothing changes on a bad index
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    // A count of 1 uses only the valid first pair.
    EXPECT_TRUE(SetSysColors(1, indices, colors));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(1, 2, 3));
    EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW)->GetLogBrush().lbColor, RGB(1, 2, 3));

    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
    EXPECT_EQ(GetSystemMetrics(1000), 0);
    SetSystemMetric(SM_CXSCREEN, 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    ResetSysColorsForTesting();
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
}

}  // namespace
