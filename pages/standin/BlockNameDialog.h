// The least form of the dialogs that ask for a block: the user's blocks to
// choose from in a combo box, or a new name typed in; the chosen name
// (trimmed) is read after OK. The block wizard and the block manager are
// this dialog under their own templates until their full forms exist.
#pragma once

#include "controls/NuvBaseDialog.h"

class CBlockNameDialog : public CNuvBaseDialog {
public:
    enum : UINT { IDC_BLOCK = 1000 };
    CBlockNameDialog(UINT templateId, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Registers the dialog's template under the id with the caption.
    static void RegisterTemplate(UINT templateId, const char* caption);

    CString m_strBlockName;
};
