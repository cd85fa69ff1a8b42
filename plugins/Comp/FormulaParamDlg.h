// CFormulaParamDlg (调整指标参数): a formula's parameter values, each within
// its limits; 确定 sets them, saves the library once and tells the pages.
#pragma once

#include <vector>

#include "plugins/Comp/FormulaHostLink.h"
#include "plugins/Comp/PluginDialog.h"

class CFormulaParamDlg : public CPluginDialog {
public:
    enum : UINT { IDC_MESSAGE = 3701, IDC_VALUE_FIRST = 3710 };
    CFormulaParamDlg(CWnd* parent, void* value);
    BOOL OnInitDialog() override;
    void OnOK() override;
    const CString& Message() const { return m_message; }

private:
    DialogTemplate m_dialog;
    void* m_value;
    FormulaFields m_fields;
    CString m_message;
};
