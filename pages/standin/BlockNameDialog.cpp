/*
 * Builds the block-choosing dialog's template in code and carries the chosen name from its combo
 * box to m_strBlockName. RegisterTemplate must have run for an id before a dialog with that id
 * opens. OnInitDialog then fills the list, and OnOK copies the text out.
 */
#include "pages/standin/BlockNameDialog.h"

#include <vector>

#include "app/Environment.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

CBlockNameDialog::CBlockNameDialog(UINT templateId, CWnd* parent) : CNuvBaseDialog(templateId, parent) {}

void CBlockNameDialog::RegisterTemplate(UINT templateId, const char* caption) {
    DialogTemplate t;
    t.id = templateId;
    t.caption = caption;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 200, 64};
    t.items = {
        DialogItem("Static", 0xFFFF, "板块名称：", WS_VISIBLE | SS_LEFT, {7, 9, 50, 10}),
        DialogItem("ComboBox", IDC_BLOCK, "", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, {60, 7, 133, 80}),
        DialogItem("Button", IDOK, "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {86, 42, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {143, 42, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
}

BOOL CBlockNameDialog::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    auto* blocks = static_cast<CComboBox*>(GetDlgItem(IDC_BLOCK));
    if (!blocks) return TRUE;
    std::vector<CString> names;
    // Without an environment the list stays empty, but a name can still be typed because the box
    // is CBS_DROPDOWN.
    if (CEnvironment* environment = GetEnvironment()) environment->GetBlockNames(241, &names);
    for (const CString& name : names) blocks->AddString(name);
    if (!names.empty()) blocks->SetCurSel(0);
    return TRUE;
}

void CBlockNameDialog::OnOK() {
    // Read before the base class ends the dialog; blank input gives an empty name, which is
    // accepted here.
    GetDlgItemText(IDC_BLOCK, m_strBlockName);
    m_strBlockName.Trim();
    CNuvBaseDialog::OnOK();
}
