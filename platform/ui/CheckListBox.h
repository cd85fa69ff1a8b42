// CCheckListBox: a list box whose every line carries a check box. The user
// ticks a line with a click on its box or with the space bar; the program
// reads and sets the state by line. Lines are added as in a plain list box
// (LBS_SORT keeps them sorted) and start unchecked.
#pragma once

#include "platform/ui/Controls.h"

class CCheckListBox : public CListBox {
    DECLARE_DYNAMIC(CCheckListBox)
public:
    CCheckListBox();
    ~CCheckListBox() override;

    // 1 checked, 0 not; 0 for a line that does not exist.
    int GetCheck(int nIndex) const;
    // FALSE for a line that does not exist.
    BOOL SetCheck(int nIndex, int nCheck);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
