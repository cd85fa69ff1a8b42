// The ticker's appearance sheet: the speed slider, the font button, the
// colour swatches and the click mode, all written into the settings.
#include "bars/ScollSetSheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "bars/DynNewsSettings.h"
#include "bars/DynNewsWnd.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/WinApp.h"
#include "tests/support/ScriptedModal.h"

namespace {

using ScriptedSheet = testsupport::ScriptedModal<CScollSetSheet>;

// Answers the colour and font dialogs with a scripted choice, or Cancel.
class ScriptedChoices : public ICommonDialogService {
public:
    // Both answers follow this flag: false stands for Cancel, so the caller gets FALSE and its
    // structure comes back untouched.
    bool accept = true;
    COLORREF colour = 0;
    LOGFONT font{};
    // Counts colour and font dialogs together, cancelled ones included; the file dialog below is
    // not counted.
    int asked = 0;
    BOOL ChooseColor(CHOOSECOLOR& cc) override {
        ++asked;
        // Written only on acceptance, so a caller that used rgbResult after a Cancel would see
        // just what it had put there itself.
        if (accept) cc.rgbResult = colour;
        return accept;
    }
    BOOL ChooseFont(CHOOSEFONT& cf) override {
        ++asked;
        if (accept && cf.lpLogFont) *cf.lpLogFont = font;
        return accept;
    }
    BOOL GetFileName(BOOL, OPENFILENAME&) override { return FALSE; }
};

// The settings, the shared ticker data and the dialog service outlive a single test, so SetUp and
// TearDown reset them on both sides.
class ScollSetSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        ResetDynNewsSettings();
        PrepareDynNewsShared();
        previous = SetCommonDialogService(&choices);
    }
    void TearDown() override {
        // The old service goes back while choices is still alive; otherwise the registered pointer
        // would outlast the fixture it points into.
        SetCommonDialogService(previous);
        ReleaseDynNewsShared();
        ResetDynNewsSettings();
    }
    // Runs the sheet with a step on its page, then OK.
    void Run(const std::function<void(CSetProperty&)>& onPage) {
        ScriptedSheet sheet("设置", nullptr);
        // The step runs inside DoModal, so capturing onPage by reference is sound. Sending IDOK
        // ends the modal loop; without it DoModal would not return.
        sheet.step = [&](ScriptedSheet& s) {
            onPage(s.m_page);
            s.SendMessage(WM_COMMAND, IDOK);
        };
        EXPECT_EQ(sheet.DoModal(), IDOK);
    }
    ScriptedChoices choices;
    ICommonDialogService* previous = nullptr;
};

TEST_F(ScollSetSheetTest, TheSliderSetsTheScrollInterval) {
    GetDynNewsSettings().interval = 0;
    Run([](CSetProperty& page) {
        EXPECT_EQ(page.Slider().GetPos(), 50) << "no scrolling opens in the middle";
        // Opening the sheet already replaces the 0 with the interval for position 50, before the
        // page is touched.
        EXPECT_EQ(GetDynNewsSettings().interval, 51);
        // Positions 1 to 100 map to 101 minus the position, so 21 gives 80 and a higher position
        // means a shorter interval. Position 0 is the exception and stores 0, no scrolling.
        for (const auto& [pos, interval] : std::vector<std::pair<int, int>>{{0, 0}, {100, 1}, {1, 100}, {21, 80}}) {
            page.Slider().SetPos(pos);
            page.ApplySpeed();
            EXPECT_EQ(GetDynNewsSettings().interval, interval) << pos;
        }
    });
    // The reverse mapping: 101 - 80 puts the slider at 21.
    GetDynNewsSettings().interval = 80;
    Run([](CSetProperty& page) { EXPECT_EQ(page.Slider().GetPos(), 21); });
}

TEST_F(ScollSetSheetTest, TheFontButtonShowsAndChangesTheTickerFont) {
    Run([&](CSetProperty& page) {
        CString text;
        page.GetDlgItemText(CSetProperty::IDC_FONT, text);
        EXPECT_EQ(text, "宋体,14");
        std::strcpy(choices.font.lfFaceName, "黑体");
        // A negative lfHeight gives the character height; the button shows its magnitude, 18,
        // while the settings keep the sign.
        choices.font.lfHeight = -18;
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CSetProperty::IDC_FONT, BN_CLICKED));
        page.GetDlgItemText(CSetProperty::IDC_FONT, text);
        EXPECT_EQ(text, "黑体,18");
    });
    EXPECT_STREQ(GetDynNewsSettings().font.lfFaceName, "黑体");
    EXPECT_EQ(GetDynNewsSettings().font.lfHeight, -18);
}

TEST_F(ScollSetSheetTest, SwatchClicksChooseColoursAndTheRadiosTheClickMode) {
    const COLORREF before = GetDynNewsSettings().scrollBack;
    Run([&](CSetProperty& page) {
        EXPECT_TRUE(page.IsDlgButtonChecked(CSetProperty::IDC_SINGLE_CLICK));
        CRect swatch;
        page.GetDlgItem(CSetProperty::IDC_SCROLL_BACK)->GetWindowRect(&swatch);
        // GetWindowRect answers in screen coordinates, but a mouse message carries client
        // coordinates of the page.
        page.ScreenToClient(&swatch);
        const CPoint centre = swatch.CenterPoint();
        choices.accept = false;
        // The click goes to the page, not to the swatch control, so the page has to find the
        // swatch from the position.
        page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
        EXPECT_EQ(GetDynNewsSettings().scrollBack, before) << "cancelled";
        choices.accept = true;
        choices.colour = RGB(1, 2, 3);
        page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
        EXPECT_EQ(GetDynNewsSettings().scrollBack, RGB(1, 2, 3));
        // The count stays at 2: one cancelled and one accepted dialog from the clicks above.
        page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
        EXPECT_EQ(choices.asked, 2) << "outside the swatches no dialog";
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CSetProperty::IDC_DOUBLE_CLICK, BN_CLICKED));
    });
    EXPECT_EQ(GetDynNewsSettings().singleClick, 0);
}

TEST_F(ScollSetSheetTest, TheSheetOpensOverAFloatingTickerNotOverItsHiddenOwner) {
    CWnd owner, ticker;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // The expected centre comes from this rectangle: 600 + 400 / 2 = 800 and 450 + 26 / 2 = 463.
    // The owner lacks WS_VISIBLE and sits at the origin, far from that point.
    ASSERT_TRUE(ticker.CreateEx(WS_EX_TOPMOST, nullptr, "", WS_POPUP | WS_VISIBLE, 600, 450, 400, 26, owner.GetSafeHwnd(),
                                nullptr));
    ScriptedSheet sheet("设置", &ticker);
    CRect placed;
    sheet.step = [&](ScriptedSheet& s) {
        // Measured while the sheet is still open, since IDCANCEL closes it.
        s.GetWindowRect(&placed);
        s.SendMessage(WM_COMMAND, IDCANCEL);
    };
    sheet.DoModal();
    // Two pixels of slack absorb the rounding when sizes are halved.
    EXPECT_NEAR(800, placed.CenterPoint().x, 2);
    EXPECT_NEAR(463, placed.CenterPoint().y, 2);
    ticker.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(ScollSetSheetTest, ACancelledColourChoiceKeepsTheColourAndStillRestartsTheScrolling) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 30, nullptr, nullptr));
    GetDynNewsSettings().flags = kDynNewsSingleLine;
    CDynNewsWnd* ticker = CreateDynNewsWnd(&host, nullptr, "", nullptr);
    ASSERT_NE(nullptr, ticker);
    // Stopped by hand, so a running timer at the end must have been started again while the sheet
    // was in use.
    ticker->StopTimer();
    const COLORREF before = GetDynNewsSettings().scrollText;
    choices.accept = false;
    Run([&](CSetProperty& page) {
        CRect swatch;
        page.GetDlgItem(CSetProperty::IDC_SCROLL_TEXT)->GetWindowRect(&swatch);
        page.ScreenToClient(&swatch);
        page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(swatch.CenterPoint().x, swatch.CenterPoint().y));
    });
    EXPECT_EQ(1, choices.asked);
    EXPECT_EQ(before, GetDynNewsSettings().scrollText);
    EXPECT_TRUE(ticker->TimerRunning());
    // The ticker goes before the host window it was created on.
    DestroyDynNewsWnd(nullptr);
    host.DestroyWindow();
}

}  // namespace
