/*
 * Asks what to do with an imported formula whose name is already taken. The template is built in
 * the constructor, the name is put into the question once the controls exist, and the id of the
 * pressed button becomes the result of the modal dialog.
 */
#include "plugins/Comp/ImportChoiceDlg.h"

#include "plugins/Comp/DialogLayout.h"

CImportChoiceDlg::CImportChoiceDlg(CWnd* parent, const CString& name) : m_name(name) {
    using namespace layout;
    m_template = Dialog("导入公式", 220, 62);
    Static(m_template, "", 7, 8, 206, 20, IDC_QUESTION);
    Button(m_template, IDC_REPLACE, "覆盖", 22, 40, 50, 14, BS_DEFPUSHBUTTON);
    Button(m_template, IDC_SKIP, "跳过", 85, 40);
    Button(m_template, IDC_REPLACE_ALL, "全部覆盖", 148, 40);
    m_pParentWnd = parent;
    m_lpDialogTemplate = &m_template;
}

BOOL CImportChoiceDlg::OnInitDialog() {
    CPluginDialog::OnInitDialog();
    SetDlgItemText(IDC_QUESTION, CString::Formatted("公式“%s”已经存在，是否覆盖？", m_name.GetString()));
    return TRUE;
}

BOOL CImportChoiceDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id == IDC_REPLACE || id == IDC_SKIP || id == IDC_REPLACE_ALL) {
        EndDialog(static_cast<int>(id));
        return TRUE;
    }
    if (id == IDCANCEL) {
        // Esc and the close box count as skipping, so the caller gets one of the three button ids
        // and the existing formula is not replaced by accident.
        EndDialog(IDC_SKIP);
        return TRUE;
    }
    return CPluginDialog::OnCommand(wParam, lParam);
}
