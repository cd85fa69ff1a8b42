// "输入" (10282): the name of a new tab set.
#pragma once

#include "controls/NuvBaseDialog.h"

class CNewTabDlg : public CNuvBaseDialog {
public:
    enum : UINT { IDD = 10282, IDC_NAME = 10419 };
    explicit CNewTabDlg(CWnd* parent);

    CString m_name;

    BOOL OnInitDialog() override;
    void OnOK() override;
};
