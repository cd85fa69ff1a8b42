/*
 * Runs a modal picker over the library values the host link lists. OnInitDialog gathers the values
 * that fit the type mask and group into m_all once; FillGroups builds the group box from them, and
 * FillList filters them into the list control and m_listed side by side. Row i of the control is
 * therefore m_listed[i], which is how Selected turns a row back into a library value. Edits to the
 * filter and group changes come back through OnCommand to FillList, and OnOK keeps the selected
 * value in m_chosen.
 */
#include "plugins/Comp/FormulaChooserDlg.h"

#include <algorithm>

#include "plugins/Comp/DialogLayout.h"

namespace {

constexpr const char* kAllGroups = "全部";

DialogTemplate ChooserTemplate(const char* title) {
    using namespace layout;
    DialogTemplate t = Dialog(title && *title ? title : "选择指标", 300, 236);
    Static(t, "查找", 7, 9, 20);
    Edit(t, CFormulaChooserDlg::IDC_FILTER, 30, 7, 120);
    Static(t, "分组", 160, 9, 20);
    Combo(t, CFormulaChooserDlg::IDC_GROUP, 183, 7, 110);
    List(t, CFormulaChooserDlg::IDC_LIST, 7, 24, 286, 140);
    Edit(t, CFormulaChooserDlg::IDC_ABOUT, 7, 168, 286, 40, ES_MULTILINE | ES_READONLY | WS_VSCROLL);
    Button(t, IDOK, "确定", 187, 215, 50, 14, BS_DEFPUSHBUTTON);
    Button(t, IDCANCEL, "取消", 243, 215);
    return t;
}

// upperText must already be in capitals, as FillList makes it; field is a copy, so the formula's
// own text is not changed. A filter typed as "ma" arrives as "MA" and is found in "Macd".
bool Contains(CString field, const CString& upperText) {
    field.MakeUpper();
    return field.Find(upperText) >= 0;
}

}  // namespace

CFormulaChooserDlg::CFormulaChooserDlg(CWnd* parent, const char* title, int typeMask, const char* group)
    : m_template(ChooserTemplate(title)), m_typeMask(typeMask), m_group(group ? group : "") {
    m_pParentWnd = parent;
    m_lpDialogTemplate = &m_template;
}

BOOL CFormulaChooserDlg::OnInitDialog() {
    CPluginDialog::OnInitDialog();
    FormulaHostLink& link = FormulaHostLink::Get();
    for (void* value : link.List(m_typeMask)) {
        CExpression* formula = link.FormulaOf(value);
        // Values without a formula are kept out here because the later loops over m_all and
        // m_listed use FormulaOf's result without testing it.
        if (formula && (m_group.IsEmpty() || formula->m_strExtra == m_group)) m_all.push_back(value);
    }
    if (auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_LIST))) {
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        list->InsertColumn(0, "名称", LVCFMT_LEFT, 90);
        list->InsertColumn(1, "描述", LVCFMT_LEFT, 260);
        list->InsertColumn(2, "分组", LVCFMT_LEFT, 80);
    }
    FillGroups();
    FillList();
    if (CWnd* filter = GetDlgItem(IDC_FILTER)) filter->SetFocus();
    // FALSE keeps the focus just set on the filter; TRUE would let the dialog manager place it.
    return FALSE;
}

void CFormulaChooserDlg::FillGroups() {
    auto* groups = dynamic_cast<CComboBox*>(GetDlgItem(IDC_GROUP));
    if (!groups) return;
    // Has to be added first: FillList takes index 0 to mean no group restriction.
    groups->AddString(kAllGroups);
    std::vector<CString> seen;
    FormulaHostLink& link = FormulaHostLink::Get();
    for (void* value : m_all) {
        const CString group = link.FormulaOf(value)->m_strExtra;
        if (group.IsEmpty() || std::find(seen.begin(), seen.end(), group) != seen.end()) continue;
        seen.push_back(group);
        groups->AddString(group);
    }
    groups->SetCurSel(0);
}

void CFormulaChooserDlg::FillList() {
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_LIST));
    if (!list) return;
    CString filter;
    GetDlgItemText(IDC_FILTER, filter);
    filter.Trim();
    filter.MakeUpper();
    CString group;
    // With index 0, or -1 for no selection, group stays empty and the group test below is off.
    if (auto* groups = dynamic_cast<CComboBox*>(GetDlgItem(IDC_GROUP)); groups && groups->GetCurSel() > 0)
        groups->GetLBText(groups->GetCurSel(), group);
    // The control and m_listed are emptied together and then filled in the same order. Sorting or
    // removing rows in only one of them would make Selected return the wrong formula.
    list->DeleteAllItems();
    m_listed.clear();
    FormulaHostLink& link = FormulaHostLink::Get();
    for (void* value : m_all) {
        CExpression* formula = link.FormulaOf(value);
        if (!group.IsEmpty() && formula->m_strExtra != group) continue;
        if (!filter.IsEmpty() && !Contains(formula->m_strName, filter) && !Contains(formula->m_strDescribe, filter))
            continue;
        const int row = list->InsertItem(list->GetItemCount(), formula->m_strName);
        list->SetItemText(row, 1, formula->m_strDescribe);
        list->SetItemText(row, 2, formula->m_strExtra);
        m_listed.push_back(value);
    }
    // Preselecting the first match lets Enter choose it straight after typing.
    if (!m_listed.empty()) list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Needed for an empty result too: no row gets selected then, and this call clears the text of
    // the previous formula.
    ShowAbout();
}

void* CFormulaChooserDlg::Selected() const {
    const auto* list = dynamic_cast<const CListCtrl*>(GetDlgItem(IDC_LIST));
    const int row = list ? list->GetNextItem(-1, LVNI_SELECTED) : -1;
    // A row beyond m_listed counts as no selection.
    return row >= 0 && row < static_cast<int>(m_listed.size()) ? m_listed[static_cast<size_t>(row)] : nullptr;
}

void CFormulaChooserDlg::ShowAbout() {
    CExpression* formula = FormulaHostLink::Get().FormulaOf(Selected());
    CString about;
    if (formula) {
        about = formula->m_strName + "  " + formula->m_strDescribe;
        if (!formula->m_strNote.IsEmpty()) about += "\r\n" + formula->m_strNote;
    }
    SetDlgItemText(IDC_ABOUT, about);
}

std::vector<CString> CFormulaChooserDlg::ListedNames() const {
    std::vector<CString> names;
    FormulaHostLink& link = FormulaHostLink::Get();
    for (void* value : m_listed) names.push_back(link.FormulaOf(value)->m_strName);
    return names;
}

// Searches only the rows now listed, ignoring case; a formula hidden by the filter or group gives
// false and leaves the selection alone.
bool CFormulaChooserDlg::SelectFormula(const char* name) {
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_LIST));
    for (int i = 0; list && i < list->GetItemCount(); ++i) {
        if (list->GetItemText(i, 0).CompareNoCase(name) != 0) continue;
        list->SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list->EnsureVisible(i, FALSE);
        ShowAbout();
        return true;
    }
    return false;
}

// Refills directly, so the list is up to date on return whether or not setting the text also
// raises EN_CHANGE.
void CFormulaChooserDlg::SetFilter(const char* text) {
    SetDlgItemText(IDC_FILTER, text);
    FillList();
}

// Without a selected row the dialog stays open, so Enter on an empty list does nothing.
void CFormulaChooserDlg::OnOK() {
    m_chosen = Selected();
    if (!m_chosen) return;
    EndDialog(IDOK);
}

BOOL CFormulaChooserDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_FILTER && code == EN_CHANGE) {
        FillList();
        return TRUE;
    }
    if (id == IDC_GROUP && code == CBN_SELCHANGE) {
        FillList();
        return TRUE;
    }
    return CPluginDialog::OnCommand(wParam, lParam);
}

BOOL CFormulaChooserDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_LIST) {
        if (header->code == NM_DBLCLK) {
            OnOK();
            return TRUE;
        }
        // This also arrives when a row loses its selection or focus, so ShowAbout reads the
        // current selection instead of relying on the notification's row.
        if (header->code == LVN_ITEMCHANGED) ShowAbout();
    }
    return CPluginDialog::OnNotify(wParam, lParam, pResult);
}
