/*
 * Asks for one line of text: m_name fills the edit box when the dialog opens and takes its
 * contents back on OK, so a cancelled dialog leaves the caller's m_name as it was.
 */
#include "dialogs/layout/NewTabDlg.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

ResourceRegistrar s_newTabDlgTemplate([] {
    DialogTemplate t;
    t.id = CNewTabDlg::IDD;
    t.caption = "输入";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 196, 38};
    t.items = {
        DialogItem("Edit", CNewTabDlg::IDC_NAME, "", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, {7, 12, 100, 13}),
        DialogItem("Button", IDOK, "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {114, 4, 36, 14}),
        DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {154, 4, 36, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

CNewTabDlg::CNewTabDlg(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

BOOL CNewTabDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    SetDlgItemText(IDC_NAME, m_name);
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_NAME))) {
        // Selecting the whole text lets the first keystroke replace a preset name.
        edit->SetSel(0, -1);
        edit->SetFocus();
    }
    // FALSE tells the dialog manager to keep the focus set above; TRUE would move it to the
    // default control.
    return FALSE;
}

void CNewTabDlg::OnOK() {
    GetDlgItemText(IDC_NAME, m_name);
    CNuvBaseDialog::OnOK();
}
