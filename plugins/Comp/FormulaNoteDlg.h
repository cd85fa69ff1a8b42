// CFormulaNoteDlg: a formula's description and annotation (and its
// parameter help), read only.
#pragma once

#include "plugins/Comp/PluginDialog.h"

class CFormulaNoteDlg : public CPluginDialog {
public:
    enum : UINT { IDC_NOTE = 3601 };
    CFormulaNoteDlg(CWnd* parent, void* value);
    BOOL OnInitDialog() override;

private:
    DialogTemplate m_dialog;
    void* m_value;
};
