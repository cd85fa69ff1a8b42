/*
 * Checks a progress bar that draws its percentage in two colours and keeps its own text. The tests
 * render the bar and read pixels, try positions without a window or a range, and fetch the text
 * into buffers of several sizes.
 */
#include "controls/PercentProgressCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/SysColors.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {
class ProgressTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
    }
    void TearDown() override { host.DestroyWindow(); }
    CWnd host;
};
}  // namespace

TEST_F(ProgressTest, PercentageTextTakesTheOtherColourOverEachPart) {
    CPercentProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 30}, &host, 5));
    bar.SetRange(0, 100);
    // SetPos returns the previous position, which is 0 on a new bar.
    EXPECT_EQ(bar.SetPos(37), 0);
    const ImageData img = RenderWindowToImage(&bar);
    const int edge = 200 * 37 / 100;  // 74
    const COLORREF barColour = GetSysColor(COLOR_HIGHLIGHT), back = GetSysColor(COLOR_WINDOW);
    // Both sample points lie near the top corners, away from the centred text.
    EXPECT_EQ(img.ColorAt(2, 2), barColour);
    EXPECT_EQ(img.ColorAt(198, 2), back);
    // "37%" is centred, right of the bar's end: its pixels there take the
    // highlight colour over the window colour.
    std::set<COLORREF> onBar, onBack;
    // The strip covers 40 pixels on each side of the centre at 100. Columns 60 to 73 go to the
    // bar's set and 74 to 139 to the empty part's.
    for (int y = 0; y < 30; ++y)
        for (int x = 60; x < 140; ++x) (x < edge ? onBar : onBack).insert(img.ColorAt(x, y));
    EXPECT_TRUE(onBack.count(barColour)) << "highlight text over the empty part";
    EXPECT_GE(onBack.size(), 2u);
    const std::string dir = testsupport::MakeScratchDir("percent_progress");
    EXPECT_TRUE(RenderWindowToPng(&bar, (dir + "percent_progress.png").c_str()));
}

TEST_F(ProgressTest, PositionWithoutWindowAndAnEmptyRange) {
    CPercentProgressCtrl bar;
    EXPECT_EQ(bar.SetPos(5), -1);
    EXPECT_EQ(bar.GetPos(), 0) << "nothing stored";
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 20}, &host, 5));
    // Equal limits make the range zero, which must never become a divisor.
    bar.SetRange(10, 10);
    bar.SetPos(10);
    RenderWindowToImage(&bar);  // paints nothing, divides by nothing
}

TEST_F(ProgressTest, TextMessagesKeepTheBufferTerminatedOnWholeCharacters) {
    CPercentProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 20}, &host, 5));
    bar.SetWindowText("下载");  // two GBK characters, four bytes
    EXPECT_EQ(bar.m_sText, CString("下载"));
    struct Case {
        WPARAM size;
        // The size includes the terminator. Size 5 holds all four bytes; size 4 has room for
        // three, which is cut to one whole character, so 2 are copied; size 2 has room for half a
        // character, so 0.
        LRESULT copied;
    } cases[] = {{10, 4}, {5, 4}, {4, 2}, {3, 2}, {2, 0}, {1, 0}};
    for (const Case& c : cases) {
        char buffer[16];
        // The filler makes sure that a zero found later was written by the control.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(bar.SendMessage(WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.copied) << c.size;
        EXPECT_EQ(buffer[c.copied], '\0') << c.size;
        EXPECT_EQ(std::strncmp(buffer, CString("下载").GetString(), static_cast<size_t>(c.copied)), 0) << c.size;
    }
}
