// CFormulaManagerDlg (公式管理): the formula library as a tree of the four
// types with their groups (a formula's group is its extra text; formulas
// without one stand under the type) and a list of the chosen node's
// formulas (name, description). 新建, 修改 and 复制 open the editor; 删除
// asks, takes a common indicator off the list and removes the formula;
// 导入 and 导出 move formulas through formula files. Every change saves the
// library once and tells the pages.
#pragma once

#include <vector>

#include "plugins/Comp/FormulaHostLink.h"
#include "plugins/Comp/PluginDialog.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TreeCtrl.h"

class CFormulaManagerDlg : public CPluginDialog {
public:
    enum : UINT {
        IDC_TREE = 3201,
        IDC_LIST,
        IDC_NEW,
        IDC_EDIT,
        IDC_COPY,
        IDC_DELETE,
        IDC_IMPORT,
        IDC_EXPORT,
    };

    explicit CFormulaManagerDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The tree's text lines ("技术指标", "  均线" for a group ...) and the
    // list's formula names, as shown.
    std::vector<CString> TreeLines() const;
    std::vector<CString> ListedNames() const;
    // Chooses the tree node of a type (and group) and fills the list.
    bool SelectNode(int type, const char* group = nullptr);
    // Selects a listed formula by name; false when it is not listed.
    bool SelectFormula(const char* name);
    void* SelectedFormula() const;
    std::vector<void*> SelectedFormulas() const;

    void NewFormula();
    void EditFormula();
    void CopyFormula();
    void DeleteFormula();
    void ImportFormulas();
    void ExportFormulas();

private:
    struct Node {
        int type;
        CString group;
        bool typeNode;
    };
    void FillTree(int type, const CString& group, void* select);
    void FillList(void* select);
    const Node* SelectedNode() const;
    int SelectedType() const;

    DialogTemplate m_template;
    CTreeCtrl* m_pTree = nullptr;
    CListCtrl* m_pList = nullptr;
    std::vector<Node> m_nodes;
    std::vector<void*> m_listed;
};
