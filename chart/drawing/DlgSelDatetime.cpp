/*
 * Shows the dates, options and stock range of a task and writes the user's changes back. The dates
 * and the exact option wait for OnOK, while the other two check boxes go through SetFlag as soon
 * as they are clicked. The range is edited in m_copy, which travels to and from a chooser by
 * g_uMsgCompileData messages and replaces the caller's vector in OnOK. OnOK compares the dates,
 * the exact option and the range with the old values before overwriting them, and that comparison
 * decides between IDOK and IDCANCEL.
 */
#include "chart/drawing/DlgSelDatetime.h"

#include <algorithm>

#include "app/LargeSettings.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "platform/Time.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

// "Compile Data" codes between the dialog and the range chooser.
constexpr WPARAM kChooseRange = 2, kGiveRange = 3, kTakeRange = 1;

const ResourceRegistrar s_dlgSelDatetimeTemplate([] {
    using D = CDlgSelDatetime;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "设置更改";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 250, 170};
    const DWORD shown = WS_VISIBLE;
    const DWORD check = shown | WS_TABSTOP | BS_AUTOCHECKBOX;
    t.items = {
        DialogItem("Button", 0xFFFF, "时间设置", shown | BS_GROUPBOX, {7, 4, 236, 36}),
        DialogItem("Static", D::IDC_FROM, "从", shown | SS_LEFT, {14, 20, 12, 10}),
        DialogItem(DATETIMEPICK_CLASS, D::IDC_START, "", shown | WS_TABSTOP, {28, 18, 80, 13}),
        DialogItem("Static", D::IDC_TO, "到", shown | SS_LEFT, {114, 20, 12, 10}),
        DialogItem(DATETIMEPICK_CLASS, D::IDC_END, "", shown | WS_TABSTOP, {128, 18, 80, 13}),
        DialogItem("Static", D::IDC_CALC, "计算", shown | SS_LEFT, {214, 20, 24, 10}),
        DialogItem("Button", 0xFFFF, "股票设置", shown | BS_GROUPBOX, {7, 44, 236, 44}),
        DialogItem("Static", D::IDC_RANGE, "", shown | SS_LEFT, {14, 58, 170, 24}),
        DialogItem("Button", D::IDC_CHOOSE, "选择", shown | WS_TABSTOP | BS_PUSHBUTTON, {190, 56, 46, 14}),
        DialogItem("Button", D::IDC_ALL_MATCHES, "历史时段中，所有符合条件的全部选出。", check, {7, 94, 236, 10}),
        DialogItem("Button", D::IDC_TOGETHER, "当组合选股或排序时，条件必须同时成立。", check, {7, 108, 236, 10}),
        DialogItem("Button", D::IDC_EXACT, "精确除权", check, {7, 122, 100, 10}),
        DialogItem("Button", IDOK, "确定", shown | WS_TABSTOP | BS_DEFPUSHBUTTON, {136, 148, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", shown | WS_TABSTOP | BS_PUSHBUTTON, {193, 148, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Splits a yyyymmdd number: 20240315 gives year 2024, month 202403 % 100 = 3 and day 15. A year
// outside 1978 to 2037, the span the pickers are given, returns false and leaves the picker as it
// was.
bool SetPickerDate(CDateTimeCtrl& picker, LONG date) {
    const int year = static_cast<int>(date / 10000), month = static_cast<int>(date / 100 % 100),
              day = static_cast<int>(date % 100);
    if (year < 1978 || year > 2037 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    return picker.SetTime(CTime(year, month, day, 0, 0, 0));
}

}  // namespace

CDlgSelDatetime::CDlgSelDatetime(CWnd* parent, CLargeSettings* task, std::vector<RangeEntry>* range)
    : AnswerableDialog(IDD, parent), m_pRange(range), m_pTask(task) {
    if (range) m_copy = *range;
}

CString CDlgSelDatetime::RangeText(const std::vector<RangeEntry>& range) {
    CString text;
    for (size_t i = 0; i < range.size(); ++i) {
        if (i) text += ",";
        text += range[i].m_strText;
    }
    return text;
}

BOOL CDlgSelDatetime::OnInitDialog() {
    m_end.SubclassDlgItem(IDC_END, this);
    m_start.SubclassDlgItem(IDC_START, this);
    CNuvBaseDialog::OnInitDialog();
    const CTime first(1978, 1, 1, 0, 0, 0), last(2038, 1, 1, 0, 0, 0);
    m_end.SetRange(&first, &last);
    m_start.SetRange(&first, &last);
    if (m_pTask) {
        // A zero date means none is set, and the picker keeps its own default.
        if (m_pTask->m_lEndDate) SetPickerDate(m_end, m_pTask->m_lEndDate);
        if (m_pTask->m_lStartDate) {
            SetPickerDate(m_start, m_pTask->m_lStartDate);
        } else {
            // One date only: the end picker stands where "从" stood.
            CRect from;
            if (CWnd* label = GetDlgItem(IDC_FROM)) {
                label->GetWindowRect(&from);
                ScreenToClient(&from);
            }
            CRect own;
            m_end.GetWindowRect(&own);
            // The label sits a little lower than the pickers in the template (20 against 18),
            // hence the shift upwards. The rectangle in own is still in screen coordinates, which
            // does no harm as just its size is used.
            m_end.MoveWindow(from.left, from.top - 3, own.Width(), own.Height());
            for (UINT id : {static_cast<UINT>(IDC_FROM), static_cast<UINT>(IDC_TO)})
                if (CWnd* label = GetDlgItem(id)) label->ShowWindow(SW_HIDE);
            m_start.ShowWindow(SW_HIDE);
        }
        CheckDlgButton(IDC_ALL_MATCHES, (m_pTask->m_wKind & kAllMatches) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_TOGETHER, (m_pTask->m_wKind & kTogether) ? BST_CHECKED : BST_UNCHECKED);
    }
    ShowRange();
    // Checked whatever the task holds, so OK on a task without kExactExRights counts as a change
    // even if nothing was touched.
    CheckDlgButton(IDC_EXACT, BST_CHECKED);
    return TRUE;
}

void CDlgSelDatetime::ShowRange() { SetDlgItemText(IDC_RANGE, RangeText(m_copy)); }

// Example: a kind of 0x0820 with 0x0800 switched off becomes 0x0020. The cast is needed because |
// and & work on int.
void CDlgSelDatetime::SetFlag(WORD flag, bool on) {
    if (!m_pTask) return;
    m_pTask->m_wKind = static_cast<WORD>(on ? (m_pTask->m_wKind | flag) : (m_pTask->m_wKind & ~flag));
}

BOOL CDlgSelDatetime::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        // An auto check box has already flipped when BN_CLICKED arrives, so the state read here is
        // the new one.
        case IDC_ALL_MATCHES: SetFlag(kAllMatches, IsDlgButtonChecked(IDC_ALL_MATCHES) == BST_CHECKED); return TRUE;
        case IDC_TOGETHER: SetFlag(kTogether, IsDlgButtonChecked(IDC_TOGETHER) == BST_CHECKED); return TRUE;
        case IDC_CHOOSE:
            // The dialog's handle goes with the request so that the answer can come back to
            // WindowProc.
            if (CPageHostFrame* frame = GetActivePageHost())
                frame->SendMessage(g_uMsgCompileData, kChooseRange, reinterpret_cast<LPARAM>(GetSafeHwnd()));
            return TRUE;
        default: break;
        }
    }
    return AnswerableDialog::OnCommand(wParam, lParam);
}

LRESULT CDlgSelDatetime::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != g_uMsgCompileData) return AnswerableDialog::WindowProc(message, wParam, lParam);
    if (!m_pRange) return 0;
    // Hands out the address of the member itself, which is valid just as long as this dialog
    // object lives.
    if (wParam == kGiveRange) return reinterpret_cast<LRESULT>(&m_copy);
    if (wParam == kTakeRange && lParam) {
        m_copy = *reinterpret_cast<const std::vector<RangeEntry>*>(lParam);
        ShowRange();
    }
    return 0;
}

// Returns 0 when the picker holds no valid date, else yyyymmdd. In that form a later date is a
// larger number, which the check of start against end in OnOK relies on.
LONG CDlgSelDatetime::PickerDate(const CDateTimeCtrl& picker) const {
    CTime time;
    if (picker.GetTime(time) != GDT_VALID) return 0;
    return static_cast<LONG>(time.GetYear() * 10000 + time.GetMonth() * 100 + time.GetDay());
}

// Needs a non-null m_pRange, which OnOK checks first. Sizes are compared before names because the
// loop looks for the old names in the copy and would miss an added entry.
bool CDlgSelDatetime::RangeChanged() const {
    if (m_pRange->size() != m_copy.size()) return true;
    // The same names in another order are the same range.
    for (const RangeEntry& entry : *m_pRange) {
        const bool kept = std::any_of(m_copy.begin(), m_copy.end(),
                                      [&](const RangeEntry& mine) { return mine.m_strText == entry.m_strText; });
        if (!kept) return true;
    }
    return false;
}

void CDlgSelDatetime::OnOK() {
    if (!m_pTask) {
        EndDialog(IDCANCEL);
        return;
    }
    const LONG end = PickerDate(m_end);
    const LONG start = PickerDate(m_start);
    // The task decides, not the picker: a hidden start picker still returns a date.
    const bool hasStart = m_pTask->m_lStartDate > 0;
    // Equal dates are refused too. The dialog stays open and neither date has been written yet.
    if (hasStart && start >= end) {
        ::MessageBox(GetSafeHwnd(), "起始时间设置错误。", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    bool changed = end != m_pTask->m_lEndDate;
    m_pTask->m_lEndDate = end;
    if (hasStart) {
        changed = changed || start != m_pTask->m_lStartDate;
        m_pTask->m_lStartDate = start;
    }
    const bool exact = IsDlgButtonChecked(IDC_EXACT) == BST_CHECKED;
    // Has to come before SetFlag, which overwrites the bit being compared.
    changed = changed || exact != ((m_pTask->m_wKind & kExactExRights) != 0);
    SetFlag(kExactExRights, exact);
    if (m_pRange) {
        // Must run before the move below, which takes the content out of m_copy.
        changed = changed || RangeChanged();
        *m_pRange = std::move(m_copy);
        m_copy.clear();
    }
    m_bChanged = changed ? 1 : 0;
    EndDialog(changed ? IDOK : IDCANCEL);
}
