#include <gtest/gtest.h>

#include "controls/DlgHisBuySellSetDate.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/WinApp.h"

namespace {

int DayOf(const CTime& time) { return time.GetYear() * 10000 + time.GetMonth() * 100 + time.GetDay(); }

// The date chooser's picker shows the day it was given with its weekday,
// keeps to 1978-01-01 .. 2038-01-01, and OK hands back the picked day.
TEST(DateChooserTest, ThePickerShowsTheDayWithinItsRangeAndOkGivesThePickedDay) {
    ASSERT_TRUE(AfxEnsureUiRuntime());  // run alone, no other case made the runtime
    CDlgHisBuySellSetDate dialog(20240304, nullptr);
    ASSERT_TRUE(dialog.Create(CDlgHisBuySellSetDate::IDD, nullptr));
    auto* picker = dynamic_cast<CDateTimeCtrl*>(dialog.GetDlgItem(CDlgHisBuySellSetDate::IDC_DATE));
    ASSERT_NE(picker, nullptr);
    CString text;
    picker->GetWindowText(text);
    EXPECT_EQ(text, CString("2024-03-04 星期一"));

    CTime first, last;
    EXPECT_EQ(picker->GetRange(&first, &last), static_cast<DWORD>(GDTR_MIN | GDTR_MAX));
    EXPECT_EQ(DayOf(first), 19780101);
    EXPECT_EQ(DayOf(last), 20380101);
    EXPECT_FALSE(picker->SetTime(CTime(1977, 12, 31, 0, 0, 0)));
    EXPECT_FALSE(picker->SetTime(CTime(2038, 1, 2, 0, 0, 0)));

    ASSERT_TRUE(picker->SetTime(CTime(1978, 1, 2, 0, 0, 0)));
    dialog.OnOK();
    EXPECT_EQ(dialog.m_nDay, 19780102);
    if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
}

}  // namespace
