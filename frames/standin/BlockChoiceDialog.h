// Picks one block for the scrolling ticker's block source until the block
// manager dialog exists: a list of the block files' names ("自选板块"
// first), OK takes the selected one.
#pragma once

#include <functional>

#include "controls/NuvBaseDialog.h"
#include "platform/ui/Controls.h"

class CBlockChoiceDialog : public CNuvBaseDialog {
public:
    enum : UINT { IDD = 19801, IDC_BLOCKS = 19802 };

    explicit CBlockChoiceDialog(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strBlock;  // the chosen block after OK

private:
    CListBox m_list;
};

// Runs the choice modally over owner; true with the name on OK. Tests
// replace the runner.
std::function<bool(CWnd* owner, CString* block)>& BlockChoiceRunner();
