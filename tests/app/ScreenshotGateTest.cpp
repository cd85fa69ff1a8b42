/*
 * Checks that a picture is held back while someone holds it, but no longer than a given wait.
 */
#include <gtest/gtest.h>

#include "app/ScreenshotGate.h"

namespace {

TEST(ScreenshotGateTest, APictureWaitsForItsHoldersAtMostTheLongestWait) {
    ResetScreenshotGate();
    EXPECT_TRUE(IsScreenshotReady(0, 5000));
    HoldScreenshot();
    EXPECT_FALSE(IsScreenshotReady(1000, 5000));  // the wait starts here
    // The wait runs from the first refused check, so 1000 + 5000 = 6000 is the first ready time.
    EXPECT_FALSE(IsScreenshotReady(5999, 5000));
    EXPECT_TRUE(IsScreenshotReady(6000, 5000));
    ReleaseScreenshot();
    ReleaseScreenshot();  // never below zero
    HoldScreenshot();
    ReleaseScreenshot();
    EXPECT_TRUE(IsScreenshotReady(6001, 5000));
    ResetScreenshotGate();
}

}  // namespace
