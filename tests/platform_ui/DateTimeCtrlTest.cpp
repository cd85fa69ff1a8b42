/*
 * Checks the date-time picker control through a modeless dialog holding four pickers that differ
 * only in id, style and vertical place. The suite registers the dialog's template once, and each
 * test then creates the dialog afresh and destroys it afterwards. Tests set and read a picker
 * directly, or send it keys and look at the notifications that PickerDlg gathers in its notes.
 * Calls from the program must leave those notes empty, while changes by the user must add to them.
 * Only IDC_DATE takes part in data exchange, so it starts at the dialog's bound time and not at
 * today.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT kPickerDlg = 9311;
enum : UINT { IDC_DATE = 101, IDC_NONE = 102, IDC_TIME = 103, IDC_LONG = 104 };

// The last two numbers of the rectangle are width and height, not right and bottom: for the picker
// at y = 25 a bottom of 14 would lie above its top.
DialogItemTemplate Picker(UINT id, DWORD style, int y) {
    DialogItemTemplate it;
    it.className = DATETIMEPICK_CLASS;
    it.id = id;
    it.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
    it.rect = RECT{5, y, 100, 14};
    return it;
}

// Nothing is checked here, so impossible dates such as 2023-02-29 can be built on purpose. The
// weekday stays 0.
SYSTEMTIME St(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    st.wMilliseconds = static_cast<WORD>(ms);
    return st;
}

// Leaves out wDayOfWeek, because St never fills it while the picker does: for 2024-03-05 the input
// holds 0 and the picker returns 2.
bool SameFields(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

// Records the pickers' notifications; an optional reaction runs inside.
class PickerDlg : public CDialog {
public:
    PickerDlg() : CDialog(kPickerDlg) {}
    struct Note {
        HWND from;
        UINT_PTR id;
        UINT code;
        DWORD flags;
        SYSTEMTIME st;
    };
    std::vector<Note> notes;
    // Called after the note is stored, so a reaction that changes the picker cannot alter what was
    // recorded.
    std::function<void(const NMDATETIMECHANGE&)> react;
    // Starts at zero, not at the current time, so that the load during dialog creation has a known
    // result to test.
    CTime bound{0};

    // The cast is unchecked: the id must be that of a picker in this dialog.
    CDateTimeCtrl* Ctl(UINT id) { return static_cast<CDateTimeCtrl*>(GetDlgItem(static_cast<int>(id))); }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        // Other controls' notifications may carry a different structure, so only the leading nmhdr
        // may be read until the code has matched.
        const auto* nm = reinterpret_cast<const NMDATETIMECHANGE*>(lParam);
        if (nm->nmhdr.code == DTN_DATETIMECHANGE) {
            // Copies the values, since the structure behind lParam is only good for the length of
            // the call.
            notes.push_back({nm->nmhdr.hwndFrom, nm->nmhdr.idFrom, nm->nmhdr.code, nm->dwFlags, nm->st});
            if (react) react(*nm);
        }
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    // Serves both directions: UpdateData(FALSE) puts bound into the picker, UpdateData(TRUE) reads
    // it back.
    void DoDataExchange(CDataExchange* pDX) override { DDX_DateTimeCtrl(pDX, IDC_DATE, bound); }
};

class DateTimeCtrlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        DialogTemplate t;
        t.id = kPickerDlg;
        t.caption = "Pickers";
        t.rect = RECT{0, 0, 120, 90};
        t.items = {Picker(IDC_DATE, 0, 5), Picker(IDC_NONE, DTS_SHOWNONE, 25), Picker(IDC_TIME, DTS_TIMEFORMAT, 45),
                   Picker(IDC_LONG, DTS_LONGDATEFORMAT, 65)};
        // Must come before the first SetUp, which creates the dialog by this id.
        RegisterDialogTemplate(t);
    }
    void SetUp() override { ASSERT_TRUE(dlg.Create(kPickerDlg)); }
    void TearDown() override { dlg.DestroyWindow(); }
    CString Text(UINT id) {
        CString s;
        dlg.GetDlgItem(static_cast<int>(id))->GetWindowText(s);
        return s;
    }
    PickerDlg dlg;
};

TEST_F(DateTimeCtrlTest, TemplatePickerIsTheRuntimesDateTimeCtrlStartingToday) {
    CWnd* c = dlg.GetDlgItem(IDC_DATE);
    ASSERT_NE(c, nullptr);
    char cls[64] = {};
    ::GetClassName(c->GetSafeHwnd(), cls, sizeof cls);
    EXPECT_STREQ(cls, DATETIMEPICK_CLASS);
    EXPECT_TRUE(c->IsKindOf(RUNTIME_CLASS(CDateTimeCtrl)));
    // No C++ object of the program is attached to this control, so the permanent map has no entry,
    // although GetDlgItem still yields an object of the right class.
    EXPECT_EQ(CWnd::FromHandlePermanent(c->GetSafeHwnd()), nullptr);
    // IDC_DATE is bound by data exchange; the others start at the current date.
    SYSTEMTIME now{}, shown{};
    GetLocalTime(&now);
    ASSERT_EQ(dlg.Ctl(IDC_LONG)->GetTime(&shown), static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(shown.wYear, now.wYear);
    EXPECT_EQ(shown.wMonth, now.wMonth);
    EXPECT_EQ(shown.wDay, now.wDay);
}

TEST_F(DateTimeCtrlTest, KeepsTheFieldsItsFormatHidesAndConvertsCTime) {
    CDateTimeCtrl* p = dlg.Ctl(IDC_DATE);
    SYSTEMTIME in = St(2024, 3, 5, 10, 30, 15, 250);
    ASSERT_TRUE(p->SetTime(&in));
    SYSTEMTIME out{};
    ASSERT_EQ(p->GetTime(&out), static_cast<DWORD>(GDT_VALID));
    EXPECT_TRUE(SameFields(out, in));
    EXPECT_EQ(out.wDayOfWeek, 2);  // a Tuesday
    EXPECT_EQ(Text(IDC_DATE), "2024/3/5");

    const CTime t(1999, 12, 31, 23, 59, 58);
    ASSERT_TRUE(p->SetTime(t));
    CTime back;
    ASSERT_EQ(p->GetTime(back), static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(back, t);
}

TEST_F(DateTimeCtrlTest, RefusesTimesThatAreNoCalendarTimeAndNoDateWithoutTheStyle) {
    CDateTimeCtrl* p = dlg.Ctl(IDC_DATE);
    SYSTEMTIME good = St(2020, 6, 1, 8);
    ASSERT_TRUE(p->SetTime(&good));
    // In turn: 29 February outside a leap year, month 13, day 0, hour 24, and the last day before
    // 1601.
    const SYSTEMTIME bad[] = {St(2023, 2, 29), St(2023, 13, 1), St(2023, 1, 0), St(2023, 1, 1, 24), St(1600, 12, 31)};
    for (SYSTEMTIME b : bad) EXPECT_FALSE(p->SetTime(&b)) << b.wYear << "-" << b.wMonth << "-" << b.wDay;
    // The cast picks the SYSTEMTIME overload, as a bare nullptr would fit the CTime pointer too.
    // Clearing the date is refused because this picker lacks DTS_SHOWNONE.
    EXPECT_FALSE(p->SetTime(static_cast<LPSYSTEMTIME>(nullptr)));
    SYSTEMTIME out{};
    ASSERT_EQ(p->GetTime(&out), static_cast<DWORD>(GDT_VALID));
    EXPECT_TRUE(SameFields(out, good));
}

TEST_F(DateTimeCtrlTest, ShowNonePickerHoldsNoDateUntilATimeIsSet) {
    CDateTimeCtrl* p = dlg.Ctl(IDC_NONE);
    ASSERT_TRUE(p->SetTime(static_cast<const CTime*>(nullptr)));
    CTime kept(2001, 1, 1, 0, 0, 0);
    EXPECT_EQ(p->GetTime(kept), static_cast<DWORD>(GDT_NONE));
    EXPECT_EQ(kept, CTime(2001, 1, 1, 0, 0, 0));  // left alone
    ASSERT_TRUE(p->SetTime(CTime(2010, 5, 6, 0, 0, 0)));
    EXPECT_EQ(p->GetTime(kept), static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(kept, CTime(2010, 5, 6, 0, 0, 0));
    EXPECT_TRUE(dlg.notes.empty());  // calls report nothing
}

TEST_F(DateTimeCtrlTest, RangeBoundsTheValueAndRefusesTimesOutsideIt) {
    CDateTimeCtrl* p = dlg.Ctl(IDC_DATE);
    // Lies below the coming lower bound of 1978, so SetRange has a value to move.
    ASSERT_TRUE(p->SetTime(CTime(1975, 6, 1, 12, 0, 0)));
    const CTime lo(1978, 1, 1, 0, 0, 0), hi(2038, 1, 1, 0, 0, 0);
    ASSERT_TRUE(p->SetRange(&lo, &hi));
    CTime a, b, v;
    EXPECT_EQ(p->GetRange(&a, &b), static_cast<DWORD>(GDTR_MIN | GDTR_MAX));
    EXPECT_EQ(a, lo);
    EXPECT_EQ(b, hi);
    ASSERT_EQ(p->GetTime(v), static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(v, lo);  // moved into the range
    // Unlike the value already held when the range is set, a new time outside it is refused and
    // not moved to the bound.
    EXPECT_FALSE(p->SetTime(CTime(2040, 1, 1, 0, 0, 0)));
    EXPECT_TRUE(p->SetTime(CTime(2000, 1, 1, 0, 0, 0)));

    ASSERT_TRUE(p->SetRange(nullptr, &hi));  // the lower bound goes
    EXPECT_EQ(p->GetRange(&a, &b), static_cast<DWORD>(GDTR_MAX));
    EXPECT_TRUE(p->SetTime(CTime(1970, 1, 2, 0, 0, 0)));
    EXPECT_FALSE(p->SetRange(&hi, &lo));  // reversed
    EXPECT_TRUE(dlg.notes.empty());
}

TEST_F(DateTimeCtrlTest, WindowTextFollowsTheFormat) {
    struct Case {
        UINT id;
        const char* format;  // null: the style's own
        SYSTEMTIME st;
        const char* text;
    } cases[] = {
        {IDC_DATE, nullptr, St(2024, 3, 5, 9, 7, 3), "2024/3/5"},
        {IDC_LONG, nullptr, St(2024, 3, 5, 9, 7, 3), "2024年3月5日"},
        {IDC_TIME, nullptr, St(2024, 3, 5, 9, 7, 3), "9:07:03"},
        {IDC_DATE, "yyyy年MM月dd日", St(2024, 3, 5), "2024年03月05日"},
        {IDC_DATE, "yyyy-MM-dd dddd", St(2024, 3, 5), "2024-03-05 星期二"},
        {IDC_DATE, "'day' d, yy", St(2024, 3, 5), "day 5, 24"},
        {IDC_TIME, "hh:mm tt", St(2024, 3, 5, 9, 7), "09:07 上午"},
        {IDC_TIME, "HH:mm:ss", St(2024, 3, 5, 21, 7, 3), "21:07:03"},
    };
    // Rows share one dialog, so a format stays on its picker until a later row replaces it. A null
    // format asks for the one of the picker's style.
    for (const Case& c : cases) {
        CDateTimeCtrl* p = dlg.Ctl(c.id);
        ASSERT_TRUE(p->SetFormat(c.format));
        // SetTime wants a pointer to a non-const structure, and the row is const.
        SYSTEMTIME st = c.st;
        ASSERT_TRUE(p->SetTime(&st));
        EXPECT_STREQ(Text(c.id).GetString(), c.text) << (c.format ? c.format : "(style)");
    }
}

TEST_F(DateTimeCtrlTest, KeysOfTheUserReachTheParentAsDateTimeChange) {
    CDateTimeCtrl* p = dlg.Ctl(IDC_DATE);
    SYSTEMTIME start = St(2024, 3, 5, 10, 30, 15);
    ASSERT_TRUE(p->SetTime(&start));
    p->SetFocus();
    SimulateKey(p, VK_UP);
    ProcessPendingEvents();
    ASSERT_EQ(dlg.notes.size(), 1u);
    // Refers into the vector, so it holds only while no further note is added.
    const PickerDlg::Note& n = dlg.notes[0];
    EXPECT_EQ(n.from, p->GetSafeHwnd());
    EXPECT_EQ(n.id, static_cast<UINT_PTR>(IDC_DATE));
    EXPECT_EQ(n.flags, static_cast<DWORD>(GDT_VALID));
    // Which field the key changes is left open; only a difference is required.
    EXPECT_FALSE(SameFields(n.st, start));
    EXPECT_EQ(n.st.wHour, 10);  // the hidden time stays
    EXPECT_EQ(n.st.wMinute, 30);
    SYSTEMTIME now{};
    p->GetTime(&now);
    EXPECT_TRUE(SameFields(now, n.st));
}

TEST_F(DateTimeCtrlTest, ParentMayResetThePickerInsideTheNotification) {
    CDateTimeCtrl* p = dlg.Ctl(IDC_DATE);
    SYSTEMTIME start = St(2024, 3, 5);
    ASSERT_TRUE(p->SetTime(&start));
    // Runs inside OnNotify. Were SetTime to notify the parent, this would call itself again; the
    // single note expected below shows that it does not.
    dlg.react = [&](const NMDATETIMECHANGE&) {
        SYSTEMTIME back = start;
        p->SetTime(&back);
    };
    p->SetFocus();
    SimulateKey(p, VK_UP);
    ProcessPendingEvents();
    EXPECT_EQ(dlg.notes.size(), 1u);
    SYSTEMTIME now{};
    p->GetTime(&now);
    // The handler's time must win: the picker may not write the key's new value back once the
    // notification returns.
    EXPECT_TRUE(SameFields(now, start));
    EXPECT_EQ(Text(IDC_DATE), "2024/3/5");
}

TEST_F(DateTimeCtrlTest, SpaceSwitchesAShowNonePickerAndReportsIt) {
    CDateTimeCtrl* p = dlg.Ctl(IDC_NONE);
    ASSERT_TRUE(p->SetTime(CTime(2012, 8, 9, 0, 0, 0)));
    p->SetFocus();
    SimulateKey(p, VK_SPACE, " ");
    ASSERT_EQ(dlg.notes.size(), 1u);
    EXPECT_EQ(dlg.notes[0].flags, static_cast<DWORD>(GDT_NONE));
    SimulateKey(p, VK_SPACE, " ");
    ASSERT_EQ(dlg.notes.size(), 2u);
    EXPECT_EQ(dlg.notes[1].flags, static_cast<DWORD>(GDT_VALID));
    // The date survives being switched off: the second space brings back 2012 and not today.
    EXPECT_EQ(dlg.notes[1].st.wYear, 2012);
}

TEST_F(DateTimeCtrlTest, DataExchangeLoadsAndSavesTheBoundTime) {
    CTime atInit;  // the dialog's initialisation loaded the bound zero time
    dlg.Ctl(IDC_DATE)->GetTime(atInit);
    EXPECT_EQ(atInit, CTime(0));
    dlg.bound = CTime(2015, 7, 8, 9, 10, 11);
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    CTime shown;
    ASSERT_EQ(dlg.Ctl(IDC_DATE)->GetTime(shown), static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(shown, dlg.bound);
    // Changes the control alone; bound keeps 2015 until UpdateData(TRUE) copies the new time over.
    ASSERT_TRUE(dlg.Ctl(IDC_DATE)->SetTime(CTime(2016, 1, 2, 3, 4, 5)));
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.bound, CTime(2016, 1, 2, 3, 4, 5));
}

}  // namespace
