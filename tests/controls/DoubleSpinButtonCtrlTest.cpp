/*
 * Checks a spin button that steps a floating-point number kept as text in a buddy edit. The
 * fixture creates the host and the edit for each test but leaves the spin button to Make, so
 * settings can also be tried before its window exists. Steps enter as mouse clicks and are judged
 * by the text that reaches the edit. Other tests look at the formatting alone, or at the integer
 * position that the control derives from the value.
 */
#include "controls/DoubleSpinButtonCtrl.h"

#include <gtest/gtest.h>

#include <clocale>

#include "platform/ui/Controls.h"
#include "platform/ui/WinApp.h"

namespace {
class DoubleSpinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
        ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 20}, &host, 10));
    }
    // Destroying the host destroys its child windows too, so the edit and the spin button need no
    // calls of their own.
    void TearDown() override { host.DestroyWindow(); }
    void Make(DWORD style = 0, bool withBuddy = true) {
        // The button is 16 by 40, so the heights 5 and 30 that Step clicks fall in its upper and
        // lower halves.
        ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | style, RECT{100, 0, 116, 40}, &host, 11));
        if (withBuddy) spin.SetBuddy(&buddy);
    }
    // A click on the upper arrow steps up, on the lower arrow down.
    void Step(int delta) { spin.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(8, delta > 0 ? 5 : 30)); }
    CString Text() {
        CString t;
        buddy.GetWindowText(t);
        return t;
    }
    CWnd host;
    CEdit buddy;
    CDoubleSpinButtonCtrl spin;
};
}  // namespace

TEST_F(DoubleSpinTest, FormattingWithAndWithoutTrimming) {
    // With -1 decimals the general format with six significant digits applies, so 1234567 becomes
    // 1.23457e+06. Very large values switch to an exponent, and trimming then works on the part
    // before it: 1.50e+20 becomes 1.5e+20. Without a decimal point nothing is trimmed, so 10 keeps
    // its zero.
    struct Case {
        int decimals;
        int trim;
        double value;
        const char* text;
    } cases[] = {
        {2, 1, 1.5, "1.5"},   {2, 1, 2.0, "2"},       {2, 0, 1.5, "1.50"},     {2, 0, 2.0, "2.00"},
        {-1, 1, 0.3, "0.3"},  {-1, 0, 1234567.0, "1.23457e+06"},           {2, 1, 1.5e20, "1.5e+20"},
        {2, 0, 1.5e20, "1.50e+20"}, {0, 1, 10.0, "10"}, {2, 1, -0.5, "-0.5"},
    };
    for (const Case& c : cases) {
        spin.SetDecimals(c.decimals);
        spin.SetTrimZeros(c.trim);
        EXPECT_EQ(spin.FormatValue(c.value), CString(c.text)) << c.decimals << " " << c.value;
    }
}

TEST_F(DoubleSpinTest, NumbersConvertInTheCLocaleWhateverTheProcessLocale) {
    // The name is copied into a string because a later setlocale call may overwrite the buffer it
    // points to.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    // In this locale the decimal separator is a comma, so a conversion that followed it would read
    // "1.25" as 1 and write 2.5 as "2,5".
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no comma locale here";
    Make();
    spin.SetDecimals(2);
    buddy.SetWindowText("1.25");
    EXPECT_DOUBLE_EQ(spin.GetBuddyValue(), 1.25);
    spin.SetBuddyValue(2.5);
    EXPECT_EQ(Text(), CString("2.5"));
    // The locale belongs to the process, so it has to be put back for the tests that follow.
    std::setlocale(LC_NUMERIC, old.c_str());
}

TEST_F(DoubleSpinTest, StepsWriteTheBuddyAndKeepTheRange) {
    Make();
    spin.SetDecimals(-1);
    spin.SetRangeAndStep(0.0, 1.0, 0.2);
    buddy.SetWindowText("0.1");
    Step(+1);
    // In doubles 0.1 + 0.2 is slightly more than 0.3; rounding to six significant digits hides the
    // difference.
    EXPECT_EQ(Text(), CString("0.3")) << "general format, six significant digits";

    spin.SetDecimals(2);
    spin.SetRangeAndStep(0.0, 100.0, 0.1);
    buddy.SetWindowText("0.1");
    Step(-1);
    EXPECT_EQ(Text(), CString("0"));
    Step(-1);
    EXPECT_EQ(Text(), CString("0")) << "below the minimum: the minimum";
    // 99.95 + 0.1 would be 100.05, so the step stops at the maximum instead of being dropped.
    buddy.SetWindowText("99.95");
    Step(+1);
    EXPECT_EQ(Text(), CString("100"));
}

TEST_F(DoubleSpinTest, WrapStyleJumpsToTheOtherBound) {
    Make(UDS_WRAP);
    spin.SetDecimals(2);
    spin.SetRangeAndStep(0.0, 5.0, 0.1);
    // One step below 0 would be -0.1 and gives the maximum 5; one step above 5 would be 5.1 and
    // gives the minimum 0.
    buddy.SetWindowText("0");
    Step(-1);
    EXPECT_EQ(Text(), CString("5"));
    Step(+1);
    EXPECT_EQ(Text(), CString("0"));
}

TEST_F(DoubleSpinTest, PositionCountAndPositionFollowTheValue) {
    Make();
    // The text is set first because setting the range also places the position from the buddy's
    // value. 500000000 of 999999999 is just over half, and half of 32767 is 16383.5, which rounds
    // to 16384.
    buddy.SetWindowText("500000000");
    spin.SetRangeAndStep(0.0, 999999999.0, 1.0);
    // The range holds 999999999 steps, but the count is capped at 32767, so one position then
    // stands for many steps.
    EXPECT_EQ(spin.m_nPositionCount, 32767);
    int lo = -1, hi = -1;
    spin.GetRange32(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 32767);
    EXPECT_EQ(spin.GetPos32(), 16384);
    spin.SetPositionFromValue(-5.0);
    EXPECT_EQ(spin.GetPos32(), 0);
    // Values outside the range are held at its ends: -5 gives position 0 and 2e9 gives the last
    // one.
    spin.SetPositionFromValue(2e9);
    EXPECT_EQ(spin.GetPos32(), 32767);

    spin.SetRangeAndStep(0.0, 10.0, 0.0);
    spin.GetRange32(lo, hi);
    EXPECT_EQ(hi, 32767) << "a step of 0 leaves range and position";
    EXPECT_EQ(spin.GetPos32(), 32767);
}

TEST_F(DoubleSpinTest, SettingsBeforeCreationTakeEffectThen) {
    spin.SetRangeAndStep(0.0, 50.0, 0.5);
    // 50 / 0.5 gives 100 positions. The count is worked out without a window and handed to the
    // control when Make creates it.
    EXPECT_EQ(spin.m_nPositionCount, 100);
    Make();
    int lo = -1, hi = -1;
    spin.GetRange32(lo, hi);
    EXPECT_EQ(hi, 100);
}

TEST_F(DoubleSpinTest, WithoutBuddyNothingIsReadOrWritten) {
    Make(0, false);
    buddy.SetWindowText("7");
    // The edit exists but was never attached: reading gives 0.0 and a step leaves its "7" alone.
    EXPECT_EQ(spin.GetBuddyValue(), 0.0);
    Step(+1);
    EXPECT_EQ(Text(), CString("7"));
}
