// The block manager dialog in its least form until the block dialogs exist:
// the user's blocks to choose from, or a new name typed in. The mode (2 add
// to a block, 4 a system block, 8 the own block, 64 a stock's block) is
// kept for the caller; the chosen name is read after OK.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "pages/standin/DialogAnswer.h"

class CDlgBlockManager : public CNuvBaseDialog {
public:
    enum : UINT { IDD = 10311, IDC_BLOCK = 1000 };
    CDlgBlockManager(int mode, CWnd* parent = nullptr);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nMode = 0;
    CString m_strBlockName;
};
using BlockManagerAnswer = DialogAnswer<CDlgBlockManager>;
