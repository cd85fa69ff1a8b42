// CFormulaFindDlg (公式查找): finds a text in the library's formulas, in the
// chosen fields (name, description, annotation, parameter help, text);
// 修改 opens the found formula's editor, 应用 shows it on the active page.
#pragma once

#include <vector>

#include "plugins/Comp/PluginDialog.h"

class CFormulaFindDlg : public CPluginDialog {
public:
    enum : UINT { IDC_TEXT = 3501, IDC_FIND, IDC_LIST, IDC_EDIT, IDC_APPLY, IDC_FIELD_FIRST = 3510 };
    // The fields of CExpression::FindText, in the order of their boxes.
    static constexpr DWORD kFields[5] = {0x200, 0x400, 0x800, 0x1000, 0x2000};

    explicit CFormulaFindDlg(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Searches the text in the checked fields and lists what it finds.
    void Find();

private:
    DialogTemplate m_dialog;
    void* Selected() const;
    std::vector<void*> m_found;
};
