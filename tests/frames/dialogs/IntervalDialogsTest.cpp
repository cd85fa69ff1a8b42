// The interval days dialog of the period reports and the multi-period
// question of the charts, run modally and driven from inside their loops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainProfile.h"
#include "dialogs/settings/InputMultiPeriod.h"
#include "dialogs/settings/TableParamSetting.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"

namespace {

// Runs two small dialogs modally and drives them from the step callback, which types into fields
// and sends commands while DoModal is still waiting. The interval dialog works on a vector owned
// by the caller and is judged by that vector, its return code and the message boxes. The
// multi-period dialog keeps its values in the main profile, so the fixture points that at a
// scratch file before a dialog is created.
class IntervalDialogsTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        profile = path::FromNativeToSystem(home + "CorvelStar.ini");
        SetMainProfilePath(profile.c_str());
    }
    void TearDown() override {
        SetMainProfilePath("CorvelStar.ini");
        MainFrameFixture::TearDown();
    }
    std::string profile;
};

using ParamDialog = testsupport::ScriptedModal<CTableParamSetting>;

TEST_F(IntervalDialogsTest, AValueOutOfItsIntervalIsRefusedAndTheCallersDaysChangeOnlyOnOk) {
    std::vector<int> days{3, 5, 10, 20, 60};
    // The dialog gets the address of days, so the vector has to outlive it.
    ParamDialog dialog(main, &days);
    bool stayed = false;
    dialog.step = [&](ParamDialog& d) {
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "interval-days.png").c_str()));
        // Field 10038 is interval 1, limited to 1~20, so 21 is the first value too large.
        d.SetDlgItemText(10038, "21");
        d.SendMessage(WM_COMMAND, IDOK, 0);
        stayed = ::IsWindow(d.GetSafeHwnd()) != FALSE;
        d.SetDlgItemText(10038, "20");
        // The control ids do not follow the interval order: 10037 is the third interval, 10038 the
        // first. Zero lies just under the lower limit.
        d.SetDlgItemText(10037, "0");  // interval 3
        d.SendMessage(WM_COMMAND, IDOK, 0);
        // 80 is the upper limit of interval 3 and is accepted.
        d.SetDlgItemText(10037, "80");
        d.SetDlgItemText(10041, "360");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(stayed);
    // One box per refused OK; the third OK passes without one.
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[0].text, CString("区间1设置错误，只能设置1~20之间的值!"));
    EXPECT_EQ(boxes.calls[1].text, CString("区间3设置错误，只能设置1~80之间的值!"));
    // The fields not typed into keep their 5 and 20.
    EXPECT_EQ(days, (std::vector<int>{20, 5, 80, 20, 360}));
}

TEST_F(IntervalDialogsTest, DefaultsOnTheDefaultDaysEndWithCancelAndCancelKeepsTheDays) {
    std::vector<int> days{3, 5, 10, 20, 60};
    {
        ParamDialog dialog(main, &days);
        dialog.step = [](ParamDialog& d) {
            d.SetDlgItemText(10039, "7");
            // Defaults puts the typed 7 back and leaves the dialog open. The fields then equal the
            // caller's days, which makes the following OK end as Cancel.
            d.SendMessage(WM_COMMAND, CTableParamSetting::IDC_DEFAULTS, 0);
            d.SendMessage(WM_COMMAND, IDOK, 0);
        };
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "nothing changed";
    }
    ParamDialog dialog(main, &days);
    // Here the typed 7 is still in the field when the dialog closes, so unchanged days show that
    // Cancel drops it.
    dialog.step = [](ParamDialog& d) {
        d.SetDlgItemText(10039, "7");
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(days, (std::vector<int>{3, 5, 10, 20, 60}));
    EXPECT_TRUE(boxes.calls.empty());
}

using PeriodDialog = testsupport::ScriptedModal<CInputMultiPeriod>;

// Starts with nothing stored, so the first lengths seen are the built-in ones: 10 days and 3
// minutes.
TEST_F(IntervalDialogsTest, TheMultiPeriodShowsTheStoredLengthOfItsKindAndOkWritesIt) {
    PeriodDialog dialog(main);
    CString length, unit, minutesLength, minutesUnit, daysAgain;
    dialog.step = [&](PeriodDialog& d) {
        d.GetDlgItemText(CInputMultiPeriod::IDC_LENGTH, length);
        d.GetDlgItemText(CInputMultiPeriod::IDC_UNIT, unit);
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "multi-period.png").c_str()));
        d.CheckDlgButton(CInputMultiPeriod::IDC_MINUTES, BST_CHECKED);
        // Checking the box from code sends no click, and it is the click that makes the dialog
        // swap length and unit.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CInputMultiPeriod::IDC_MINUTES, BN_CLICKED), 0);
        d.GetDlgItemText(CInputMultiPeriod::IDC_LENGTH, minutesLength);
        d.GetDlgItemText(CInputMultiPeriod::IDC_UNIT, minutesUnit);
        d.SetDlgItemText(CInputMultiPeriod::IDC_LENGTH, "15");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(length, CString("10"));
    EXPECT_EQ(unit, CString("日"));
    EXPECT_EQ(minutesLength, CString("3"));
    EXPECT_EQ(minutesUnit, CString("分"));
    // Type 1 stands for minutes, the kind selected when OK was pressed.
    EXPECT_EQ(GetPrivateProfileInt("多日线天数", "多周期类型", -1, profile.c_str()), 1u);
    EXPECT_EQ(GetPrivateProfileInt("多日线天数", "多分钟", -1, profile.c_str()), 15u);
    // The default -1 comes back, so the day length was not written: OK stores the length of the
    // selected kind alone.
    EXPECT_EQ(GetPrivateProfileInt("多日线天数", "多日线天数", -1, profile.c_str()), static_cast<UINT>(-1));

    // Switching back shows the stored day length, not the typed one.
    PeriodDialog again(main);
    // Opens on minutes, because the first dialog stored that kind.
    again.step = [&](PeriodDialog& d) {
        // Typed as a minute length and lost on the switch, which loads the day length again: still
        // 10, as none was stored.
        d.SetDlgItemText(CInputMultiPeriod::IDC_LENGTH, "99");
        d.CheckDlgButton(CInputMultiPeriod::IDC_MINUTES, BST_UNCHECKED);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CInputMultiPeriod::IDC_MINUTES, BN_CLICKED), 0);
        d.GetDlgItemText(CInputMultiPeriod::IDC_LENGTH, daysAgain);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(daysAgain, CString("10"));
    EXPECT_EQ(GetPrivateProfileInt("多日线天数", "多周期类型", -1, profile.c_str()), 1u) << "Cancel writes nothing";
}

}  // namespace
