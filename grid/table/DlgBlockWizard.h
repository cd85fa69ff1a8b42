// The block wizard in its least form: the user's blocks to choose from, or
// a new name typed in; the chosen name is read after OK.
#pragma once

#include "pages/standin/BlockNameDialog.h"

class CDlgBlockWizard : public CBlockNameDialog {
public:
    enum : UINT { IDD = 10263 };
    explicit CDlgBlockWizard(CWnd* parent = nullptr);
};
