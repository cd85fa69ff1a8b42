/*
 * Shows one formula's texts in a read-only box, read from the library when the window opens.
 */
#include "plugins/Comp/FormulaNoteDlg.h"

#include "plugins/Comp/DialogLayout.h"
#include "plugins/Comp/FormulaHostLink.h"

CFormulaNoteDlg::CFormulaNoteDlg(CWnd* parent, void* value) : m_value(value) {
    using namespace layout;
    m_dialog = Dialog("公式注释", 260, 170);
    Edit(m_dialog, IDC_NOTE, 7, 7, 246, 136, ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL);
    Button(m_dialog, IDCANCEL, "关闭", 203, 150);
    m_pParentWnd = parent;
    m_lpDialogTemplate = &m_dialog;
}

BOOL CFormulaNoteDlg::OnInitDialog() {
    CPluginDialog::OnInitDialog();
    const FormulaFields fields = FormulaHostLink::Get().Read(m_value);
    SetWindowText(CString::Formatted("公式注释 - %s", fields.name.GetString()));
    // An empty annotation is shown as （无）, while empty parameter help is left out with its
    // heading. Lines end in \r\n because a multiline edit control breaks lines there.
    CString text = "描述：" + fields.description + "\r\n\r\n注释：\r\n" +
                   (fields.note.IsEmpty() ? CString("（无）") : fields.note);
    if (!fields.paramHelp.IsEmpty()) text += "\r\n\r\n参数精灵：\r\n" + fields.paramHelp;
    SetDlgItemText(IDC_NOTE, text);
    return TRUE;
}
