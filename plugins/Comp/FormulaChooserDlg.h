// CFormulaChooserDlg: picks one library formula of the offered types
// (modal): a filter over names and descriptions, the groups, the list
// (name, description, group) and the chosen formula's description and
// annotation below. Enter or a double click chooses.
#pragma once

#include <vector>

#include "plugins/Comp/FormulaHostLink.h"
#include "plugins/Comp/PluginDialog.h"
#include "platform/ui/ListCtrl.h"

class CFormulaChooserDlg : public CPluginDialog {
public:
    enum : UINT { IDC_FILTER = 3301, IDC_GROUP, IDC_LIST, IDC_ABOUT };

    // typeMask: the formula types offered (1, 2, 4, 8); group: only that
    // group (empty: all).
    CFormulaChooserDlg(CWnd* parent, const char* title, int typeMask, const char* group = "");

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The chosen library value after 确定 (null before and on cancel).
    void* Chosen() const { return m_chosen; }
    std::vector<CString> ListedNames() const;
    bool SelectFormula(const char* name);
    void SetFilter(const char* text);

private:
    void FillGroups();
    void FillList();
    void ShowAbout();
    void* Selected() const;

    DialogTemplate m_template;
    int m_typeMask;
    CString m_group;
    std::vector<void*> m_all;
    std::vector<void*> m_listed;
    void* m_chosen = nullptr;
};
