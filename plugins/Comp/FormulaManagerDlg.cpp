/*
 * Shows the formula library as a tree of types and groups beside a list of the chosen node's
 * formulas, and changes the library through its buttons. FillTree rebuilds the tree and ends in
 * FillList; a selection change in the tree runs FillList alone. Two vectors tie the controls to
 * the data: m_nodes, reached through the number stored in each tree item, and m_listed, which runs
 * parallel to the list rows. Editing, copying and deleting start from the selected row. After a
 * change both controls are filled anew, so node pointers and row numbers do not outlive it.
 */
#include "plugins/Comp/FormulaManagerDlg.h"

#include <algorithm>

#include "plugins/Comp/DialogLayout.h"
#include "plugins/Comp/FormulaEditorDlg.h"
#include "plugins/Comp/FormulaFileTransfer.h"
#include "platform/ui/MessageBox.h"

namespace {

DialogTemplate ManagerTemplate() {
    using namespace layout;
    DialogTemplate t = Dialog("公式管理", 400, 236);
    Tree(t, CFormulaManagerDlg::IDC_TREE, 7, 7, 110, 222);
    // Several rows may be chosen for 导出.
    List(t, CFormulaManagerDlg::IDC_LIST, 122, 7, 212, 222);
    // Has to follow List directly, because back() is the item added last.
    t.items.back().style &= ~static_cast<DWORD>(LVS_SINGLESEL);
    const UINT ids[] = {CFormulaManagerDlg::IDC_NEW,    CFormulaManagerDlg::IDC_EDIT,
                        CFormulaManagerDlg::IDC_COPY,   CFormulaManagerDlg::IDC_DELETE,
                        CFormulaManagerDlg::IDC_IMPORT, CFormulaManagerDlg::IDC_EXPORT};
    const char* const texts[] = {"新建", "修改", "复制", "删除", "导入", "导出"};
    // Ids and texts pair up by index; the buttons stand 20 units apart, from y 7 for 新建 to y 107
    // for 导出.
    for (int i = 0; i < 6; ++i) Button(t, ids[i], texts[i], 342, 7 + i * 20);
    Button(t, IDCANCEL, "关闭", 342, 215);
    return t;
}

}  // namespace

CFormulaManagerDlg::CFormulaManagerDlg(CWnd* parent) : m_template(ManagerTemplate()) {
    m_pParentWnd = parent;
    // The base class gets a pointer, so the template is a member and lives as long as the dialog.
    m_lpDialogTemplate = &m_template;
}

BOOL CFormulaManagerDlg::OnInitDialog() {
    CPluginDialog::OnInitDialog();
    m_pTree = dynamic_cast<CTreeCtrl*>(GetDlgItem(IDC_TREE));
    m_pList = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_LIST));
    if (m_pList) {
        m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        m_pList->InsertColumn(0, "名称", LVCFMT_LEFT, 100);
        m_pList->InsertColumn(1, "描述", LVCFMT_LEFT, 210);
    }
    FillTree(1, CString(), nullptr);
    return TRUE;
}

// Rebuilds the tree from the library, chooses the node of the type and group (an empty group means
// the type node itself) and selects the given formula in the list. m_nodes is emptied first, so a
// selection notice sent while items are deleted finds no node.
void CFormulaManagerDlg::FillTree(int type, const CString& group, void* select) {
    if (!m_pTree) return;
    m_nodes.clear();
    m_pTree->DeleteAllItems();
    FormulaHostLink& link = FormulaHostLink::Get();
    HTREEITEM chosen = nullptr;
    for (const FormulaTypeName& each : kFormulaTypes) {
        m_nodes.push_back({each.type, CString(), true});
        HTREEITEM parent = m_pTree->InsertItem(each.name);
        // The size after the push is the node's index plus one, which leaves 0 for "no node". If
        // the first type has two groups, it gets 1, its groups 2 and 3, and the second type 4.
        m_pTree->SetItemData(parent, m_nodes.size());
        if (each.type == type && group.IsEmpty()) chosen = parent;
        std::vector<CString> groups;
        for (void* value : link.List(each.type)) {
            CExpression* formula = link.FormulaOf(value);
            if (!formula || formula->m_strExtra.IsEmpty()) continue;
            // A group appears once, at the place where the library first uses it.
            if (std::find(groups.begin(), groups.end(), formula->m_strExtra) == groups.end())
                groups.push_back(formula->m_strExtra);
        }
        for (const CString& name : groups) {
            m_nodes.push_back({each.type, name, false});
            HTREEITEM child = m_pTree->InsertItem(name, parent);
            m_pTree->SetItemData(child, m_nodes.size());
            if (each.type == type && name == group) chosen = child;
        }
        m_pTree->Expand(parent, TVE_EXPAND);
    }
    // A group that is no longer there, for example after its last formula was deleted, leaves
    // nothing chosen; the first type's node then takes its place.
    if (!chosen) chosen = m_pTree->GetRootItem();
    m_pTree->SelectItem(chosen);
    // The notice from SelectItem fills the list without knowing which formula to select, so it is
    // filled again here with that choice.
    FillList(select);
}

// Turns the stored number back into a node; 0 or a number past the end gives null. The pointer
// leads into m_nodes and is invalid once FillTree clears it.
const CFormulaManagerDlg::Node* CFormulaManagerDlg::SelectedNode() const {
    HTREEITEM item = m_pTree ? m_pTree->GetSelectedItem() : nullptr;
    const size_t index = item ? static_cast<size_t>(m_pTree->GetItemData(item)) : 0;
    return index >= 1 && index <= m_nodes.size() ? &m_nodes[index - 1] : nullptr;
}

int CFormulaManagerDlg::SelectedType() const {
    const Node* node = SelectedNode();
    return node ? node->type : 1;
}

void CFormulaManagerDlg::FillList(void* select) {
    if (!m_pList) return;
    m_pList->DeleteAllItems();
    m_listed.clear();
    const Node* node = SelectedNode();
    if (!node) return;
    FormulaHostLink& link = FormulaHostLink::Get();
    for (void* value : link.List(node->type)) {
        CExpression* formula = link.FormulaOf(value);
        // A type node lists every formula of its type, grouped ones included; a group node lists
        // exact matches of the group text.
        if (!formula || (!node->typeNode && formula->m_strExtra != node->group)) continue;
        const int row = m_pList->InsertItem(m_pList->GetItemCount(), formula->m_strName);
        m_pList->SetItemText(row, 1, formula->m_strDescribe);
        // Pushed together with the row and after the same filter, so that a row number is also an
        // index into m_listed.
        m_listed.push_back(value);
        if (value == select) {
            m_pList->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_pList->EnsureVisible(row, FALSE);
        }
    }
    // The first row is the default when no formula was asked for. One that was asked for but is
    // not under this node leaves the list without a selection.
    if (!select && !m_listed.empty()) m_pList->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

std::vector<CString> CFormulaManagerDlg::TreeLines() const {
    std::vector<CString> lines;
    for (const Node& node : m_nodes) lines.push_back(node.typeNode ? CString(FormulaTypeText(node.type)) : "  " + node.group);
    return lines;
}

std::vector<CString> CFormulaManagerDlg::ListedNames() const {
    std::vector<CString> names;
    for (int i = 0; m_pList && i < m_pList->GetItemCount(); ++i) names.push_back(m_pList->GetItemText(i, 0));
    return names;
}

bool CFormulaManagerDlg::SelectNode(int type, const char* group) {
    const CString wanted = group ? group : "";
    FillTree(type, wanted, nullptr);
    const Node* node = SelectedNode();
    // FillTree may have fallen back to another node, so the result is checked against what was
    // wanted.
    return node && node->type == type && node->group == wanted;
}

bool CFormulaManagerDlg::SelectFormula(const char* name) {
    bool found = false;
    for (int i = 0; m_pList && i < m_pList->GetItemCount(); ++i) {
        const bool match = !found && m_pList->GetItemText(i, 0).CompareNoCase(name) == 0;
        // Rows that do not match are deselected too, so a single row stays selected, or none when
        // the name is missing. The first match wins, ignoring case.
        m_pList->SetItemState(i, match ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
        found = found || match;
    }
    return found;
}

// With several rows selected this is the topmost one; 修改, 复制 and 删除 work on that one.
void* CFormulaManagerDlg::SelectedFormula() const {
    const int row = m_pList ? m_pList->GetNextItem(-1, LVNI_SELECTED) : -1;
    return row >= 0 && row < static_cast<int>(m_listed.size()) ? m_listed[static_cast<size_t>(row)] : nullptr;
}

void CFormulaManagerDlg::NewFormula() {
    CFormulaEditorDlg editor(this, nullptr, SelectedType());
    if (editor.DoModal() != IDOK) return;
    CExpression* formula = FormulaHostLink::Get().FormulaOf(editor.Result());
    // The place comes from the finished formula and not from the node that was open, so the tree
    // opens where the new formula stands.
    FillTree(formula ? formula->m_byType : 1, formula ? formula->m_strExtra : CString(), editor.Result());
}

void CFormulaManagerDlg::EditFormula() {
    void* value = SelectedFormula();
    if (!value) {
        ::MessageBox(GetSafeHwnd(), "请先在列表中选择一个公式。", "公式管理", MB_OK | MB_ICONINFORMATION);
        return;
    }
    CFormulaEditorDlg editor(this, value);
    if (editor.DoModal() != IDOK) return;
    const Node* node = SelectedNode();
    // The conditional makes a copy of the group, which FillTree needs: it clears m_nodes, and the
    // node with it, before it compares the group.
    FillTree(node ? node->type : 1, node ? node->group : CString(), value);
}

void CFormulaManagerDlg::CopyFormula() {
    void* value = SelectedFormula();
    if (!value) {
        ::MessageBox(GetSafeHwnd(), "请先在列表中选择一个公式。", "公式管理", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const FormulaFields source = FormulaHostLink::Get().Read(value);
    // The editor gets no library value, just the source's fields; source is a local that outlives
    // the modal editor.
    CFormulaEditorDlg editor(this, nullptr, source.type, &source);
    if (editor.DoModal() != IDOK) return;
    FillTree(source.type, source.group, editor.Result());
}

void CFormulaManagerDlg::DeleteFormula() {
    void* value = SelectedFormula();
    FormulaHostLink& link = FormulaHostLink::Get();
    CExpression* formula = link.FormulaOf(value);
    if (!formula || !link.Host()) return;
    // Name, type and group are copied while the formula still exists; the last two are needed
    // after its removal to return to the same node.
    const CString name = formula->m_strName;
    const CString question = CString::Formatted("确定要删除公式“%s”吗？", name.GetString());
    if (::MessageBox(GetSafeHwnd(), question, "公式管理", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    const int type = formula->m_byType;
    const CString group = formula->m_strExtra;
    // A common indicator leaves the program's list first, while its library value is still valid.
    if (formula->m_dwFlags & 1) link.Announce(value, false);
    if (!link.Host()->removeFormula(value)) return;
    link.SaveLibrary(this);
    link.SendAllChanged();
    FillTree(type, group, nullptr);
}

void CFormulaManagerDlg::ImportFormulas() {
    // A result of 0 or less leaves the tree, the list and their selection as they are.
    if (ImportFormulaFile(this) > 0) {
        const Node* node = SelectedNode();
        FillTree(node ? node->type : 1, node ? node->group : CString(), nullptr);
    }
}

void CFormulaManagerDlg::ExportFormulas() { ExportFormulaFile(this, SelectedFormulas()); }

std::vector<void*> CFormulaManagerDlg::SelectedFormulas() const {
    std::vector<void*> values;
    // Starting from -1 finds the first selected row, and each further call continues after the row
    // before it, so the values come in list order.
    for (int row = m_pList ? m_pList->GetNextItem(-1, LVNI_SELECTED) : -1; row >= 0;
         row = m_pList->GetNextItem(row, LVNI_SELECTED))
        if (row < static_cast<int>(m_listed.size())) values.push_back(m_listed[static_cast<size_t>(row)]);
    return values;
}

BOOL CFormulaManagerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDC_NEW: NewFormula(); return TRUE;
    case IDC_EDIT: EditFormula(); return TRUE;
    case IDC_COPY: CopyFormula(); return TRUE;
    case IDC_DELETE: DeleteFormula(); return TRUE;
    case IDC_IMPORT: ImportFormulas(); return TRUE;
    case IDC_EXPORT: ExportFormulas(); return TRUE;
    default: return CPluginDialog::OnCommand(wParam, lParam);
    }
}

BOOL CFormulaManagerDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_TREE && header->code == TVN_SELCHANGED) {
        // Also runs when FillTree itself selects a node, not just on a click.
        FillList(nullptr);
        return TRUE;
    }
    if (header && header->idFrom == IDC_LIST && header->code == NM_DBLCLK) {
        // Works from the selection, not the clicked spot, so a double click with nothing selected
        // brings up the request to choose a formula.
        EditFormula();
        return TRUE;
    }
    return CPluginDialog::OnNotify(wParam, lParam, pResult);
}
