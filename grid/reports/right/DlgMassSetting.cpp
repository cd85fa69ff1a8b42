/*
 * Lets the user type a new size class and copies it to the caller's record only after it has
 * passed the check. The constructor copies the caller's class into m_nBegin and m_nEnd,
 * OnInitDialog shows them, and OnOK reads the edits back into them and calls TakeClass, which
 * writes the record. ReadMassEdit and ShowMassRangeError serve the CDlgMassData window as well.
 */
#include "grid/reports/right/DlgMassSetting.h"

#include <cerrno>
#include <cstdlib>

#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

const ResourceRegistrar s_dlgMassSettingTemplate([] {
    DialogTemplate t;
    t.id = CDlgMassSetting::IDD;
    t.caption = "大单级别设置";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 228, 78};
    const DWORD edit = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL;
    t.items = {
        DialogItem("Button", 0xFFFF, "大单级别(单位:百手)", WS_VISIBLE | BS_GROUPBOX, {7, 6, 214, 42}),
        DialogItem("Static", 0xFFFF, "大于等于", WS_VISIBLE, {14, 24, 34, 10}),
        DialogItem("Edit", CDlgMassSetting::IDC_BEGIN, "", edit, {48, 22, 36, 13}),
        DialogItem("Static", 0xFFFF, "百手且小于", WS_VISIBLE, {88, 24, 42, 10}),
        DialogItem("Edit", CDlgMassSetting::IDC_END, "", edit, {130, 22, 36, 13}),
        DialogItem("Static", 0xFFFF, "百手的所有大单", WS_VISIBLE, {168, 24, 52, 10}),
        DialogItem("Button", IDOK, "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {112, 56, 50, 15}),
        DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {170, 56, 50, 15}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

bool ReadMassEdit(CWnd* dialog, int id, int& value) {
    CWnd* edit = dialog ? dialog->GetDlgItem(id) : nullptr;
    if (!edit) return false;
    CString text;
    edit->GetWindowText(text);
    text.Trim();
    if (text.IsEmpty()) return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.GetString(), &end, 10);
    // The whole text must be a number: "12a" stops at the a and is refused. errno catches values
    // beyond long, and the two bounds matter where long is wider than int. A refusal leaves value
    // untouched.
    if (errno || !end || *end || parsed < -2147483647L || parsed > 2147483647L) return false;
    value = static_cast<int>(parsed);
    return true;
}

void ShowMassRangeError(CWnd* owner, const char* message) {
    ::MessageBox(owner ? owner->GetSafeHwnd() : nullptr, message, "错误", MB_OK | MB_ICONERROR);
}

CDlgMassSetting::CDlgMassSetting(MassSetting* range, CWnd* parent) : AnswerableDialog(IDD, parent), m_pRange(range) {
    // A null range leaves both numbers at 0, and TakeClass then has no record to write.
    if (range) {
        m_nBegin = range->classBegin;
        m_nEnd = range->classEnd;
    }
}

BOOL CDlgMassSetting::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    if (CWnd* begin = GetDlgItem(IDC_BEGIN)) begin->SetWindowText(CString::Formatted("%d", m_nBegin));
    if (CWnd* end = GetDlgItem(IDC_END)) end->SetWindowText(CString::Formatted("%d", m_nEnd));
    return TRUE;
}

BOOL CDlgMassSetting::TakeClass() {
    // The check sees the full ints before they are narrowed to int16_t; unchecked, 65546 would end
    // up as 10.
    if (const char* error = MassRangeError(m_nBegin, m_nEnd)) {
        ShowMassRangeError(this, error);
        return FALSE;
    }
    if (m_pRange) {
        m_pRange->classBegin = static_cast<int16_t>(m_nBegin);
        m_pRange->classEnd = static_cast<int16_t>(m_nEnd);
    }
    return TRUE;
}

void CDlgMassSetting::OnOK() {
    int begin = 0, end = 0;
    if (!ReadMassEdit(this, IDC_BEGIN, begin) || !ReadMassEdit(this, IDC_END, end)) {
        ShowMassRangeError(this, "请输入一个整数。");
        return;
    }
    // The members take the typed numbers even if TakeClass then refuses them; the caller's record
    // is still unchanged at that point.
    m_nBegin = begin;
    m_nEnd = end;
    if (TakeClass()) CNuvBaseDialog::OnOK();
}
