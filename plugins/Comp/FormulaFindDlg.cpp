/*
 * Searches the library's formulas for a text and acts on the row chosen from the results. A search
 * fills the visible list and a parallel vector of library values in the same order, and the row
 * number is the only tie between them. Editing and applying both go through that lookup, and a
 * double click simply runs the edit command. After an accepted edit the search runs again, so the
 * rows show the changed formulas.
 */
#include "plugins/Comp/FormulaFindDlg.h"

#include "plugins/Comp/DialogLayout.h"
#include "plugins/Comp/FormulaEditorDlg.h"
#include "plugins/Comp/FormulaHostLink.h"

namespace {

constexpr WPARAM kShowFormula = 4098;

DialogTemplate FinderTemplate() {
    using namespace layout;
    DialogTemplate t = Dialog("公式查找", 300, 220);
    Static(t, "查找", 7, 9, 20);
    Edit(t, CFormulaFindDlg::IDC_TEXT, 30, 7, 200);
    Button(t, CFormulaFindDlg::IDC_FIND, "查找", 240, 6, 50, 14, BS_DEFPUSHBUTTON);
    const char* const names[5] = {"名称", "描述", "注释", "参数精灵", "公式内容"};
    // The boxes start at 30, 82, 134, 186 and 238. Their order must match kFields, because the box
    // number is used as the index there.
    for (int i = 0; i < 5; ++i) Check(t, CFormulaFindDlg::IDC_FIELD_FIRST + static_cast<UINT>(i), names[i], 30 + i * 52, 24, 50);
    List(t, CFormulaFindDlg::IDC_LIST, 7, 38, 286, 154);
    Button(t, CFormulaFindDlg::IDC_EDIT, "修改", 131, 199);
    Button(t, CFormulaFindDlg::IDC_APPLY, "应用", 187, 199);
    Button(t, IDCANCEL, "关闭", 243, 199);
    return t;
}

UINT CompileDragMessage() {
    static const UINT id = RegisterWindowMessage("Compile Drag Data");
    return id;
}

}  // namespace

CFormulaFindDlg::CFormulaFindDlg(CWnd* parent) {
    m_dialog = FinderTemplate();
    m_pParentWnd = parent;
    // Points into this object, so the template lives as long as the dialog that uses it.
    m_lpDialogTemplate = &m_dialog;
}

BOOL CFormulaFindDlg::OnInitDialog() {
    CPluginDialog::OnInitDialog();
    for (int i = 0; i < 5; ++i) CheckDlgButton(static_cast<int>(IDC_FIELD_FIRST) + i, BST_CHECKED);
    if (auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_LIST))) {
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        list->InsertColumn(0, "名称", LVCFMT_LEFT, 90);
        list->InsertColumn(1, "类型", LVCFMT_LEFT, 70);
        list->InsertColumn(2, "描述", LVCFMT_LEFT, 260);
    }
    if (CWnd* text = GetDlgItem(IDC_TEXT)) text->SetFocus();
    // FALSE keeps the focus set above; TRUE would let the dialog manager move it to its own first
    // control.
    return FALSE;
}

void CFormulaFindDlg::Find() {
    FormulaHostLink& link = FormulaHostLink::Get();
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_LIST));
    if (!list || !link.Host()) return;
    CString text;
    GetDlgItemText(IDC_TEXT, text);
    text.Trim();
    text.MakeUpper();  // the fields are compared in upper case
    // Each checked box adds its bit: the first and third alone give 0x200 | 0x800 = 0xA00, all
    // five give 0x3E00.
    DWORD fields = 0;
    for (int i = 0; i < 5; ++i)
        if (IsDlgButtonChecked(static_cast<int>(IDC_FIELD_FIRST) + i) == BST_CHECKED) fields |= kFields[i];
    // List and vector are emptied together, and before the early return, so searching for an empty
    // text clears the old results.
    list->DeleteAllItems();
    m_found.clear();
    if (text.IsEmpty() || !fields) return;
    for (void* value : link.List(0xF)) {
        if (!link.Host()->findText(value, text, fields)) continue;
        CExpression* formula = link.FormulaOf(value);
        // Rows are appended in the order of m_found; sorting or inserting elsewhere would make a
        // row stand for the wrong formula.
        const int row = list->InsertItem(list->GetItemCount(), formula->m_strName);
        list->SetItemText(row, 1, FormulaTypeText(formula->m_byType));
        list->SetItemText(row, 2, formula->m_strDescribe);
        m_found.push_back(value);
    }
    if (!m_found.empty()) list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void* CFormulaFindDlg::Selected() const {
    const auto* list = dynamic_cast<const CListCtrl*>(GetDlgItem(IDC_LIST));
    const int row = list ? list->GetNextItem(-1, LVNI_SELECTED) : -1;
    // With no row selected, or a row beyond the vector, the result is null and the commands do
    // nothing.
    return row >= 0 && row < static_cast<int>(m_found.size()) ? m_found[static_cast<size_t>(row)] : nullptr;
}

// Does not call the base class, so confirming the dialog searches and leaves it open.
void CFormulaFindDlg::OnOK() { Find(); }

BOOL CFormulaFindDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDC_FIND: Find(); return TRUE;
    case IDC_EDIT:
        if (void* value = Selected()) {
            CFormulaEditorDlg editor(this, value);
            if (editor.DoModal() == IDOK) Find();
        }
        return TRUE;
    case IDC_APPLY:
        // Passes the library value itself, and SendMessage returns only after the main window has
        // handled it.
        if (void* value = Selected(); value && FormulaHostLink::Get().MainWindow())
            ::SendMessage(FormulaHostLink::Get().MainWindow(), CompileDragMessage(), kShowFormula,
                          reinterpret_cast<LPARAM>(value));
        return TRUE;
    default: return CPluginDialog::OnCommand(wParam, lParam);
    }
}

BOOL CFormulaFindDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_LIST && header->code == NM_DBLCLK) {
        OnCommand(IDC_EDIT, 0);
        return TRUE;
    }
    return CPluginDialog::OnNotify(wParam, lParam, pResult);
}
