// The right bar beside a chart page keeps its width per market class in the
// main profile: the stored text form, a bad stored width, the width taken
// when the stock moves to another market (only while the right panel
// follows the page) and the option that follows opening and closing.
#include "PageFixture.h"

#include <gtest/gtest.h>

#include <string>

#include "app/Environment.h"
#include "app/MainProfile.h"
#include "frames/DlgToolBarRight.h"
#include "frames/RightBarWidths.h"
#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

using namespace pagetest;

namespace {

// Both are full market codes, while widths are kept per class: 0x1101 falls under 0x1000 (profile
// key 4096) and 0x4203 under 0x4000 (key 16384).
constexpr int kStock = 0x1101;
constexpr int kFuture = 0x4203;

struct RightBarWidthsTest : PageFixture {
    std::string profile;
    ULONGLONG options = 0;

    void SetUp() override {
        profile = testsupport::MakeScratchDir("right_bar_widths") + "CorvelStar.ini";
        SetMainProfilePath(profile.c_str());
        // The option tests flip bits in the shared environment, so the mask is noted here and put
        // back in TearDown.
        if (CEnvironment* env = GetEnvironment()) options = env->GetOptionMask();
        PageFixture::SetUp();
    }
    void TearDown() override {
        // The fixture goes first: a width table saved while its windows close still lands in the
        // scratch profile, because the path is switched back only afterwards.
        PageFixture::TearDown();
        if (CEnvironment* env = GetEnvironment()) env->ReplaceOptionMask(options);
        SetMainProfilePath("CorvelStar.ini");
    }
    CString Stored(const char* key) {
        return GetPrivateProfileCString(RightBarWidths::kSection, key, "", profile.c_str());
    }
    void SetFollowsPage(bool on) {
        CEnvironment* env = GetEnvironment();
        ASSERT_NE(env, nullptr);
        if (on) env->SetOptionMask(CDlgToolBarRight::kFollowsPage, 0);
        else env->ClearOptionMask(CDlgToolBarRight::kFollowsPage, 0);
    }
    // Shows the bar and lays the frame out again, so that BarWidth measures a placed window. A
    // function that returns a value cannot use ASSERT, so callers check the pointer themselves.
    CDlgToolBarRight* MakeBar() {
        CDlgToolBarRight* bar = CDlgToolBarRight::MakeOnFrame(frame, nullptr);
        EXPECT_NE(bar, nullptr);
        if (bar) bar->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        return bar;
    }
    // Measures the window as laid out, where GetCurrentSize gives the size the bar holds; the
    // tests compare the two.
    int BarWidth(CWnd* bar) {
        CRect r;
        bar->GetWindowRect(&r);
        return r.Width();
    }
};

}  // namespace

TEST_F(RightBarWidthsTest, SizesAreStoredAsSignedNibbleLettersAndReadBack) {
    RightBarWidths widths;
    widths.Set(kStock, CSize(300, 100));
    widths.Set(kFuture, CSize(300, 200));
    widths.Save(profile.c_str());
    // Each byte, lowest first, becomes two letters counted from 'A', low nibble first. 300 is
    // 0x12C, so its bytes 2C 01 00 00 give MC BA AA AA; 100 is 0x64 and starts with EG.
    EXPECT_EQ(Stored("4096"), "MCBAAAAAEGAAAAAA");
    // 200 is the byte 0xC8, which is -56 as a signed char. Divided by 16 that leaves -3 with
    // remainder -8, so the letters are 'A' - 8 = '9' and 'A' - 3 = '>'.
    EXPECT_EQ(Stored("16384"), "MCBAAAAA9>AAAAAA");
    RightBarWidths read;
    read.Load(profile.c_str());
    ASSERT_NE(read.Find(0x1000), nullptr);
    EXPECT_EQ(*read.Find(0x1000), CSize(300, 100));
    ASSERT_NE(read.Find(0x4000), nullptr);
    EXPECT_EQ(*read.Find(0x4000), CSize(300, 200));
    read.Save(profile.c_str());
    EXPECT_EQ(Stored("16384"), "MCBAAAAA9>AAAAAA") << "written back the same";
}

TEST_F(RightBarWidthsTest, AStoredSizeOutsideOneTo4096OrUnderKeyZeroIsNotTaken) {
    struct Case {
        const char* key;
        const char* text;
        bool taken;
    } cases[] = {
        {"4096", "MCBAAAAAEGAAAAAA", true},   // 300 x 100
        {"8192", "AAAAAAAAEGAAAAAA", false},  // width 0
        {"16384", "AAAAEAAAEGAAAAAA", false}, // width 0x40000
        {"20480", "PPPPPPPPEGAAAAAA", false}, // width -1
        {"32768", "MCBAAAAA", false},         // no height: 0
        {"0", "MCBAAAAAEGAAAAAA", false},
    };
    for (const Case& c : cases) WritePrivateProfileString(RightBarWidths::kSection, c.key, c.text, profile.c_str());
    RightBarWidths widths;
    widths.Load(profile.c_str());
    for (const Case& c : cases) {
        const int market = std::atoi(c.key);
        // The market test makes this expectation false for key 0 whatever Find returns; the count
        // of entries after the loop is what shows that key 0 was not stored.
        EXPECT_EQ(widths.Find(market) != nullptr && market != 0, c.taken) << c.key;
    }
    EXPECT_EQ(widths.Entries().size(), 1u);
}

TEST_F(RightBarWidthsTest, AnotherMarketTakesItsOwnWidthOnlyWhileTheStripFollowsThePage) {
    CDlgToolBarRight* bar = MakeBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(BarWidth(bar), CDlgToolBarRight::kDefaultWidth) << "an empty section opens at 226";
    SetFollowsPage(true);
    // The class has to be set before the zoom, since the width chosen next is remembered for the
    // market class the bar is on.
    bar->OnMarketChanged(kStock);
    bar->ExecuteBarCommand(CDlgToolBarBase::kCmdZoom50);  // the frame is 600 wide
    const int stockWidth = bar->GetCurrentSize().cx;
    ASSERT_NE(stockWidth, CDlgToolBarRight::kDefaultWidth);
    EXPECT_EQ(BarWidth(bar), stockWidth);

    // The first future takes the current width, which becomes its own.
    bar->OnMarketChanged(kFuture);
    EXPECT_EQ(bar->GetCurrentSize().cx, stockWidth);
    bar->ExecuteBarCommand(CDlgToolBarBase::kCmdZoom30);
    const int futureWidth = bar->GetCurrentSize().cx;
    ASSERT_NE(futureWidth, stockWidth);
    // Back to the stock: its width again; then the future's.
    bar->OnMarketChanged(kStock);
    EXPECT_EQ(bar->GetCurrentSize().cx, stockWidth);
    EXPECT_EQ(BarWidth(bar), stockWidth);
    bar->OnMarketChanged(kFuture);
    EXPECT_EQ(bar->GetCurrentSize().cx, futureWidth);

    // Not following the page: only the class is recorded.
    SetFollowsPage(false);
    // The stock has a different width of its own, so keeping futureWidth shows that the switch
    // changed the class and left the size alone.
    bar->OnMarketChanged(kStock);
    EXPECT_EQ(bar->GetMarketClass(), 0x1000);
    EXPECT_EQ(bar->GetCurrentSize().cx, futureWidth);

    // The table is saved when the bar goes.
    frame->DestroyWindow();
    // A fresh table is read from the file, so the widths found here can only have come from the
    // save made while the frame was destroyed.
    RightBarWidths saved;
    saved.Load(profile.c_str());
    ASSERT_NE(saved.Find(kFuture), nullptr);
    EXPECT_EQ(+saved.Find(kFuture)->cx, futureWidth);
    ASSERT_NE(saved.Find(kStock), nullptr);
}

TEST_F(RightBarWidthsTest, ClosingAndOpeningTheBarFollowTheOpenOption) {
    CDlgToolBarRight* bar = MakeBar();
    ASSERT_NE(bar, nullptr);
    CEnvironment* env = GetEnvironment();
    ASSERT_NE(env, nullptr);
    bar->ShowBar(0);
    EXPECT_FALSE(bar->IsBarOpen());
    // A closed bar keeps a window one pixel wide, so the width, the open state and the option are
    // checked separately.
    EXPECT_EQ(BarWidth(bar), 1);
    EXPECT_FALSE(env->TestOptionMask(CDlgToolBarRight::kOpenOption, 0));
    bar->ShowBar(5);
    EXPECT_TRUE(bar->IsBarOpen());
    EXPECT_EQ(BarWidth(bar), CDlgToolBarRight::kDefaultWidth);
    EXPECT_TRUE(env->TestOptionMask(CDlgToolBarRight::kOpenOption, 0));
}
