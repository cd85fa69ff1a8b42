// CDlgGannSquareParam ("江恩正方参数设置", dialog 10144): the Gann square's
// start price, step, grid size, algorithm, arrangement and whether cells
// show numbers. OK writes the fields into the caller's block in that order
// and stops at the first one that is not valid with a message ("提示");
// the dialog then stays open with the fields before it already written.
// Grid sizes outside 1..25 are refused.
#pragma once

#include "controls/NuvBaseDialog.h"

struct GannSquareParams;

class CDlgGannSquareParam : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CDlgGannSquareParam)
public:
    enum : UINT {
        IDD = 10144,
        IDC_START = 10295,
        IDC_STEP = 10296,
        IDC_GRID = 10297,
        IDC_ALGORITHM = 10042,
        IDC_ARRANGEMENT = 10043,
        IDC_SHOW_NUMBERS = 10131,
    };

    CDlgGannSquareParam(CWnd* parent, GannSquareParams* block);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // What the controls hold, taken into the block; the message of the
    // first field refused, or null when all passed.
    struct Inputs {
        CString step, grid, start;
        int algorithm = 0, arrangement = 0, showNumbers = 0;
    };
    static const char* TakeInputs(const Inputs& in, GannSquareParams& block);
    Inputs ReadControls() const;

private:
    GannSquareParams* m_pBlock;
};
