/*
 * Registers the dialog's template and moves two folder paths and five switches between the members
 * and the controls. OnInitDialog copies the members into the controls, the browse buttons change
 * only the text of an edit, and OnOK copies the controls back into the members before it ends the
 * dialog. Because OnOK is the one place here that writes the members, a cancelled run leaves the
 * opener's values as they were.
 */
#include "dialogs/data/DataDownPath.h"

#include "chart/framework/FrameLookup.h"
#include "platform/ui/Resources.h"

namespace {

const ResourceRegistrar s_dataDownPathTemplate([] {
    using D = CDataDownPath;
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD kCheck = kShown | WS_TABSTOP | BS_AUTOCHECKBOX;
    // Read-only edits still accept SetDlgItemText, so the paths can be selected and copied but
    // change only through OnBrowse, never by typing.
    constexpr DWORD kPath = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "数据路径";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 246, 180};
    t.items = {
        DialogItem("Button", IDOK, "确定", kButton | BS_DEFPUSHBUTTON, {71, 123, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", kButton, {125, 123, 50, 14}),
        DialogItem("Static", 0xFFFF, "当日数据：", kShown | SS_LEFT, {10, 16, 42, 10}),
        DialogItem("Edit", D::IDC_TODAY, "", kPath, {54, 14, 131, 14}),
        DialogItem("Button", D::IDC_BROWSE_TODAY, "选择", kButton, {190, 14, 46, 14}),
        DialogItem("Static", 0xFFFF, "盘后数据：", kShown | SS_LEFT, {10, 34, 42, 10}),
        DialogItem("Edit", D::IDC_AFTER_HOURS, "", kPath, {54, 32, 132, 14}),
        DialogItem("Button", D::IDC_BROWSE_AFTER_HOURS, "选择", kButton, {190, 32, 46, 14}),
        DialogItem("Button", D::IDC_FORWARD, "同时将数据转发到另一台服务器", kCheck, {54, 52, 138, 10}),
        DialogItem("Button", D::IDC_NO_TODAY_FILL, "不补充当日数据", kCheck, {54, 63, 138, 10}),
        DialogItem("Button", D::IDC_LARGE_INTRADAY, "历史分时数据使用大结构", kCheck, {54, 74, 138, 10}),
        DialogItem("Button", D::IDC_OTHER_LAYOUT, "转换到 SUN-Linux 数据结构", kCheck, {54, 85, 138, 10}),
        DialogItem("Button", D::IDC_TICKS, "下载分笔数据", kCheck, {54, 96, 83, 10}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

CDataDownPath::CDataDownPath(CWnd* parent) : AnswerableDialog(IDD, parent) {}

BOOL CDataDownPath::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    SetDlgItemText(IDC_TODAY, m_strTodayPath);
    SetDlgItemText(IDC_AFTER_HOURS, m_strAfterHoursPath);
    // Any non-zero member shows as a tick, while OnOK stores exactly 1 or 0, so a 5 put in by the
    // opener comes back as 1.
    CheckDlgButton(IDC_NO_TODAY_FILL, m_nNoTodayFill ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_OTHER_LAYOUT, m_nOtherLayout ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_LARGE_INTRADAY, m_nLargeIntraday ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_TICKS, m_nTicks ? BST_CHECKED : BST_UNCHECKED);
    // Forwarding is chosen anew each time.
    CheckDlgButton(IDC_FORWARD, BST_UNCHECKED);
    return TRUE;
}

BOOL CDataDownPath::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Edits send their own notifications through WM_COMMAND too; the test on the high word lets
    // only clicks through. 确定 and 取消 fall to the base class.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_BROWSE_TODAY: OnBrowse(IDC_TODAY); return TRUE;
        case IDC_BROWSE_AFTER_HOURS: OnBrowse(IDC_AFTER_HOURS); return TRUE;
        default: break;
        }
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

// Only the control's text changes here. The member keeps its old path until OnOK reads the edit,
// so a folder picked before 取消 is dropped.
void CDataDownPath::OnBrowse(UINT edit) {
    // 0x50: the browser's edit box and its newer look.
    const CString folder = BrowseForFolder("请选择目录。", 0x50);
    if (!folder.IsEmpty()) SetDlgItemText(edit, folder);
}

void CDataDownPath::OnOK() {
    GetDlgItemText(IDC_TODAY, m_strTodayPath);
    GetDlgItemText(IDC_AFTER_HOURS, m_strAfterHoursPath);
    // OnInitDialog does not show this member, so after 确定 it reflects this run's tick alone,
    // whatever the opener had stored.
    m_nForward = IsDlgButtonChecked(IDC_FORWARD) ? 1 : 0;
    m_nNoTodayFill = IsDlgButtonChecked(IDC_NO_TODAY_FILL) ? 1 : 0;
    m_nTicks = IsDlgButtonChecked(IDC_TICKS) ? 1 : 0;
    m_nOtherLayout = IsDlgButtonChecked(IDC_OTHER_LAYOUT) ? 1 : 0;
    m_nLargeIntraday = IsDlgButtonChecked(IDC_LARGE_INTRADAY) ? 1 : 0;
    EndDialog(IDOK);
}
