/*
 * Registers the dialog's template during static initialisation, fills the list when the dialog
 * starts and hands the picked name to the caller through a replaceable runner. OnOK copies the
 * selected text into m_strBlock before calling the base handler, because the runner reads that
 * field once DoModal has returned. Callers go through the runner's reference, so assigning to it
 * changes the choice for all later calls.
 */
#include "frames/standin/BlockChoiceDialog.h"

#include <vector>

#include "app/Environment.h"
#include "platform/ui/Resources.h"

namespace {

ResourceRegistrar s_template([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CBlockChoiceDialog::IDD;
    t.caption = "选择板块";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 160, 170};
    t.items = {
        DialogItem("ListBox", CBlockChoiceDialog::IDC_BLOCKS, "",
                   kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, {8, 8, 144, 130}),
        DialogItem("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {24, 148, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {86, 148, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

CBlockChoiceDialog::CBlockChoiceDialog(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

BOOL CBlockChoiceDialog::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_BLOCKS, this);
    std::vector<CString> names;
    if (CEnvironment* env = GetEnvironment()) env->GetBlockNames(243, &names);
    for (const CString& name : names) m_list.AddString(name);
    // With no environment or no names the selection is -1, and OnOK then leaves m_strBlock empty.
    m_list.SetCurSel(names.empty() ? -1 : 0);
    return TRUE;
}

void CBlockChoiceDialog::OnOK() {
    const int selected = m_list.GetCurSel();
    if (selected >= 0) m_list.GetText(selected, m_strBlock);
    CNuvBaseDialog::OnOK();
}

std::function<bool(CWnd*, CString*)>& BlockChoiceRunner() {
    static std::function<bool(CWnd*, CString*)> runner = [](CWnd* owner, CString* block) {
        CBlockChoiceDialog dialog(owner);
        // OK without a selection counts as a cancel, and *block is written only on success.
        if (dialog.DoModal() != IDOK || dialog.m_strBlock.IsEmpty()) return false;
        *block = dialog.m_strBlock;
        return true;
    };
    return runner;
}
