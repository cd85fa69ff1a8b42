// The block wizard in its least form: the user's blocks to choose from, or
// a new name typed in; the chosen name is read after OK.
#pragma once

#include "controls/NuvBaseDialog.h"

class CDlgBlockWizard : public CNuvBaseDialog {
public:
    enum : UINT { IDD = 10263, IDC_BLOCK = 1000 };
    explicit CDlgBlockWizard(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_blockName;
};
